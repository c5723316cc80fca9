// Every built-in indicator painted by the controller's chart pass over
// computed values: each row draws inside its own rectangle and the time
// row labels the candles.

#include "lumo_kline/src/view/indicator_chart_painter.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <nlohmann/json.hpp>

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// Shapes are counted by where the centre of their recorded rectangle falls, so a painter that
// draws into a neighbour's row leaves its own count at zero and fails. The five main-chart
// indicators share one count, which shows that something was drawn there but not which of them
// drew it.
TEST(IndicatorChartPassTest, EveryIndicatorDrawsInItsRow)
{
    // Six sub-charts are added below, so the limit is set to six to let them all stay beside the
    // time row.
    ControllerFixture f(testing::jsonPatch([](Json& json) { json["setting"]["subChartMaxCount"] = 6; }));
    for (const IndicatorType type : { IndicatorType::ma, IndicatorType::ema, IndicatorType::boll, IndicatorType::sar,
             IndicatorType::volume }) {
        f.chart->addIndicatorInMain(type);
    }
    for (const IndicatorType type : { IndicatorType::macd, IndicatorType::kdj, IndicatorType::rsi, IndicatorType::maVol,
             IndicatorType::subBoll, IndicatorType::subSar }) {
        f.chart->addIndicatorInSub(type);
    }
    const std::vector<CandleFields> walk = testing::randomWalkFields(300, 11, 0, ControllerFixture::kMinuteMs);
    f.chart->switchKlineData(ControllerFixture::req());
    f.chart->updateKlineData(ControllerFixture::req(), testing::newestFirst(walk, 0, walk.size()));

    // Read after the indicators are added, so that the device is as tall as the canvas with these
    // rows in place.
    const int height = static_cast<int>(f.chart->canvasHeight());
    RecordingPaintDevice device(QSize(400, height));
    {
        // The inner block destroys the painter, which ends painting before the recorded operations
        // are read.
        QPainter painter(&device);
        IndicatorChartPainter(*f.chart).paint(painter, QSizeF(400, height));
    }

    // Shapes by the row whose drawable rectangle holds their centre.
    const auto rows = f.chart->subRectIndicators();
    ASSERT_EQ(rows.size(), 7u); // the time row and six sub-charts
    std::map<std::string, int> shapesByRow;
    const QRectF main = f.chart->settingConfig().mainRect();
    for (const PaintOp& op : device.ops()) {
        // Axis labels are text too; counting them would let a row pass that drew labels and no
        // chart.
        if (op.kind == PaintOp::Kind::text) {
            continue;
        }
        const QPointF centre = op.rect.center();
        if (main.contains(centre)) {
            ++shapesByRow["main"];
        }
        for (const auto& row : rows) {
            if (row->paintObject() != nullptr && row->paintObject()->drawableRect().contains(centre)) {
                ++shapesByRow[row->key().toString()];

            }
        }
    }
    EXPECT_GT(shapesByRow["main"], 0);
    for (const auto& row : rows) {
        // The time row writes text, which was skipped above, so it is checked by its labels below
        // instead.
        if (row->key() != IndicatorKey(IndicatorType::time)) {
            // A row without shapes has no entry yet; operator[] adds one with 0, and the
            // comparison then fails with the row's key as the message.
            EXPECT_GT(shapesByRow[row->key().toString()], 0) << row->key().toString();
        }
    }

    // One-minute bars: the time row writes hours and minutes.
    const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d$"));
    int times = 0;
    for (const QString& text : device.texts()) {
        // The pattern is anchored at both ends: 09:31 counts, while 09:31:05 or a price does not.
        times += clock.match(text).hasMatch() ? 1 : 0;
    }
    EXPECT_GT(times, 0);
}

} // namespace
} // namespace lumo_kline
