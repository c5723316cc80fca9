#pragma once

// A started controller on a 400 x 300 main chart with unpadded edges and
// candle slots of 10 (width 7 + fixed spacing 3), showing nothing yet.
//
//   ControllerFixture f;
//   f.show(1000);                      // "AAA-1m", 1000 candles, newest first
//   f.chart->setPaintDxOffset(0);

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/recording_kline_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumo_kline::testing {

// A configuration adjustment for ControllerFixture that edits the stored
// JSON form of the configuration. The fixture hands the configuration over
// before the chart starts it, so it is started here to be written.
inline std::function<void(LumoKlineConfig&)> jsonPatch(std::function<void(Json&)> patch)
{
    return [patch = std::move(patch)](LumoKlineConfig& config) {
        if (!config.isInitialized()) {
            config.init();
        }
        Json json = config.toJson();
        patch(json);
        config = LumoKlineConfig::fromJson(json);
    };
}

struct ControllerFixture {
    static constexpr std::int64_t kMinuteMs = 60'000;
    static constexpr std::int64_t kNewestTs = 1'000'000 * kMinuteMs;

    RecordingKlineHost host;
    std::unique_ptr<LumoKlineController> chart;

    // `adjust` changes each configuration the host hands out.
    explicit ControllerFixture(std::function<void(LumoKlineConfig&)> adjust = {})
    {
        host.adjustConfig = std::move(adjust);
        chart = std::make_unique<LumoKlineController>(host);
        chart->initState();
        useSettings([](SettingConfig::Fields&) {});
    }

    // The fixture's settings, changed by `change`, installed whole.
    void useSettings(const std::function<void(SettingConfig::Fields&)>& change)
    {
        installTestSettings(*chart, change);
    }

    // 400 x 300 unpadded main chart, slots of 10, changed by `change`.
    static void installTestSettings(
        LumoKlineController& chart, const std::function<void(SettingConfig::Fields&)>& change)
    {
        SettingConfig::Fields f = chart.settingConfig().fields();
        setTestSettings(f);
        change(f);
        chart.setSettingConfig(SettingConfig(f));
    }

    static void setTestSettings(SettingConfig::Fields& f)
    {
        f.pixel = 1;
        f.mainRect = QRectF(0, 0, 400, 300);
        f.mainPadding = {};
        f.candleWidth = 7;
        f.candleFixedSpacing = 3;
        f.candleMaxWidth = 40;
        f.minPaintBlankRate = 0.5;
        f.firstCandleInitOffset = 80;
        f.alwaysCalculateScreenOfCandlesIfEnough = false;
        f.autoScrollToLatest = true;
    }

    static CandleReq req(const std::string& instId = "AAA")
    {
        return CandleReq{ .instId = instId, .bar = "1m", .precision = 2 };
    }

    // `count` one-minute candles, newest first, the newest at `newestTs`.
    static CandleList candles(int count, std::int64_t newestTs = kNewestTs)
    {
        CandleList out;
        out.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            out.push_back(flatCandle(newestTs - i * kMinuteMs, "10"));
        }
        return out;
    }

    void show(int count, const std::string& instId = "AAA")
    {
        chart->switchKlineData(req(instId));
        chart->updateKlineData(req(instId), candles(count));
    }
};

} // namespace lumo_kline::testing
