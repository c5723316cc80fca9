#pragma once

// A stand-in for the chart controller as paint objects see it: every value
// is a plain member that a test sets.
//
//   FakePaintController chart;
//   chart.setMainRect({0, 0, 400, 300});
//   chart.subHeights = {60, 80};
//   indicator->ensurePaintObject(chart);

#include "lumo_kline/src/chart_part_config/cross_config.h"
#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"

#include <QRectF>

#include <memory>
#include <numeric>
#include <vector>

namespace lumo_kline::testing {

class FakePaintController : public IPaintController {
public:
    FakePaintController()
        : setting(SettingConfig::Fields{ .mainRect = QRectF(0, 0, 400, 300), .candleWidth = 9 })
        , data(KlineData::empty())
    {
    }

    void setMainRect(const QRectF& rect)
    {
        SettingConfig::Fields f = setting.fields();
        f.mainRect = rect;
        setting = SettingConfig(f);
    }

    std::shared_ptr<ILogger> logger() const override { return log; }
    const SettingConfig& settingConfig() const override { return setting; }
    const CrossConfig& crossConfig() const override { return cross; }
    KlineData& klineData() const override { return *data; }
    double paintDxOffset() const override { return dxOffset; }
    double candleActualWidth() const override { return actualWidth; }
    double candleWidthHalf() const override { return actualWidth / 2; }
    double startCandleDx() const override { return startDx; }
    // Below the main rectangle, as wide as it, as high as the rows.
    QRectF subRect() const override
    {
        const QRectF& main = setting.mainRect();
        const double height = std::accumulate(subHeights.begin(), subHeights.end(), 0.0);
        return QRectF(main.left(), main.bottom(), main.width(), height);
    }
    double calculateIndicatorTop(int slot) const override
    {
        if (slot < 0 || slot >= static_cast<int>(subHeights.size())) {
            return 0;
        }
        return std::accumulate(subHeights.begin(), subHeights.begin() + slot, 0.0);
    }
    bool isCrossing() const override { return crossing; }
    const GridConfig& gridConfig() const override { return grid; }
    const KlineClock& clock() const override { return testClock ? *testClock : KlineClock::system(); }

    SettingConfig setting;
    CrossConfig cross{ CrossConfig::Fields{} };
    std::shared_ptr<KlineData> data;
    std::shared_ptr<ILogger> log;
    double dxOffset = 0;
    double actualWidth = 10;
    double startDx = 400;
    // Heights of the sub rows, top to bottom.
    std::vector<double> subHeights;
    bool crossing = false;
    GridConfig grid;
    // Null: the system clock.
    std::shared_ptr<KlineClock> testClock;
};

} // namespace lumo_kline::testing
