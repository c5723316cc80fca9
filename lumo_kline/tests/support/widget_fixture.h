#pragma once

// A chart view on a fresh controller (400 x 300 main chart, unpadded, slots
// of 10, like ControllerFixture), shown at 400 px wide, with a 120 x 30
// toolbar and a background view, and a manual gesture clock.
//
//   WidgetFixture f;
//   f.show(1000);            // candles of "AAA-1m"
//   f.clockMs += 600;        // time seen by the recognisers

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/recording_kline_host.h"

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

namespace lumo_kline::testing {

// A host configuration (before init) with its drawing or gesture record replaced.
inline void replaceConfigRecords(
    LumoKlineConfig& config, std::optional<DrawConfig> draw, std::optional<GestureConfig> gesture = std::nullopt)
{
    LumoKlineConfig replaced({ .key = config.key(),
        .grid = config.grid(),
        .setting = config.setting(),
        .gesture = gesture.value_or(config.gesture()),
        .cross = config.cross(),
        .draw = draw.value_or(config.draw()),
        .tooltip = config.tooltip(),
        .indicators = config.indicators(),
        .main = config.main(),
        .sub = config.sub() });
    config = std::move(replaced);
}

struct WidgetFixture {
    RecordingKlineHost host;
    std::shared_ptr<LumoKlineController> chart;
    std::unique_ptr<LumoKlineWidget> view;
    QWidget* toolbar = nullptr;
    QWidget* background = nullptr;
    std::int64_t clockMs = 1'000'000;

    explicit WidgetFixture(bool useTouch = false,
        const std::function<void(SettingConfig::Fields&)>& change = [](SettingConfig::Fields&) {})
    {
        chart = std::make_shared<LumoKlineController>(host);
        ControllerFixture::installTestSettings(*chart, change);

        toolbar = new QWidget;
        toolbar->setFixedSize(120, 30);
        background = new QWidget;
        LumoKlineWidget::Options options;
        options.useTouchGestures = useTouch;
        options.clock = [this] { return clockMs; };
        view = std::make_unique<LumoKlineWidget>(chart, toolbar, background, options);
        view->resize(400, 300);
    }

    void start()
    {
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
        QApplication::processEvents();
    }

    // `count` one-minute random-walk candles; the main chart's value range
    // is computed so that prices map to the screen.
    void show(int count, const std::string& instId = "AAA")
    {
        const auto fields = randomWalkFields(count, 7, ControllerFixture::kNewestTs
                - (count - 1) * ControllerFixture::kMinuteMs, ControllerFixture::kMinuteMs);
        chart->switchKlineData(ControllerFixture::req(instId));
        chart->updateKlineData(ControllerFixture::req(instId), newestFirst(fields, 0, fields.size()));
        prepareMainChart();
        QApplication::processEvents();
    }

    void prepareMainChart()
    {
        chart->ensurePaintObjectInstance();
        chart->calculateCandleDrawIndex();
        chart->mainPaintObject()->doInitState(
            -1, chart->curKlineData().start(), chart->curKlineData().end(), true);
    }

    KlineCanvasView& canvas() const { return *view->canvasView(); }
};

} // namespace lumo_kline::testing
