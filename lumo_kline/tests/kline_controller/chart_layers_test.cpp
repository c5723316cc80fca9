// The grid and indicator layers: the pass over the sub rows, the pending
// reset, the grid lines, the countdown tick and the guarded painters.

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/view/grid_background_painter.h"
#include "lumo_kline/src/view/indicator_chart_painter.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/manual_kline_clock.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <nlohmann/json.hpp>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;
using testing::ManualKlineClock;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// Changes each configuration the host hands out through its JSON.
using testing::jsonPatch;

// Runs one complete pass of the indicator layer, with the canvas size taken from the device, so a
// test picks the canvas by the image or recorder it passes. The painter ends with the function,
// before the caller looks at the result.
void paintChartLayer(LumoKlineController& chart, QPaintDevice& device)
{
    QPainter painter(&device);
    IndicatorChartPainter(chart).paint(painter, QSizeF(device.width(), device.height()));
}

TEST(ChartLayersTest, PassGivesTheMainChartSlotMinusOneThenTheRowsInOrder)
{
    // Placed in the "middle", the time row comes directly under the main chart and ahead of the
    // rows added below, so it is expected at index 0 although it is not added by hand.
    ControllerFixture f(jsonPatch([](Json& json) { json["indicators"]["time"]["position"] = "middle"; }));
    f.chart->addIndicatorInSub(IndicatorType::macd);
    f.chart->addIndicatorInSub(IndicatorType::kdj);
    f.show(100);
    // The height is read after the rows were added, so the image is tall enough for the main chart
    // and all three rows.
    QImage image(400, static_cast<int>(f.chart->canvasHeight()), QImage::Format_ARGB32_Premultiplied);
    paintChartLayer(*f.chart, image);

    // The checks follow the pass because it is the pass that gives the indicators their paint
    // objects and slots.
    ASSERT_NE(f.chart->mainPaintObject(), nullptr);
    EXPECT_EQ(f.chart->mainPaintObject()->slot(), -1);
    const auto rows = f.chart->subRectIndicators();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->key(), IndicatorKey(IndicatorType::time));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(rows[i]->paintObject(), nullptr);
        EXPECT_EQ(rows[i]->paintObject()->slot(), i);
    }
    // Each row starts where the one before it ends: 300 for the main chart plus the height of the
    // time row.
    EXPECT_DOUBLE_EQ(rows[1]->paintObject()->drawableRect().top(), 300 + rows[0]->height());
}

TEST(ChartLayersTest, WithoutCandlesNothingIsDrawnAndTheResetWaits)
{
    ControllerFixture f;
    // The request arrives before there are candles. Were it cleared by the empty pass, the first
    // pass with data would run without the reset it was asked for.
    f.chart->markRepaintChart(true);
    RecordingPaintDevice device(QSize(400, 400));
    paintChartLayer(*f.chart, device);
    EXPECT_TRUE(device.ops().empty());
    EXPECT_TRUE(f.chart->pendingReset());

    f.show(100);
    device.clear();
    paintChartLayer(*f.chart, device);
    EXPECT_FALSE(device.ops().empty());
    EXPECT_FALSE(f.chart->pendingReset());
}

TEST(ChartLayersTest, ResetRequestsOfOneFrameAddUp)
{
    ControllerFixture f;
    f.show(100);
    RecordingPaintDevice device(QSize(400, 400));
    paintChartLayer(*f.chart, device);
    // The first pass uses up whatever loading the candles had requested, so the flag seen
    // afterwards can come just from the two calls below.
    ASSERT_FALSE(f.chart->pendingReset());

    f.chart->markRepaintChart(true);
    // A later request without a reset must not cancel the earlier one with it; the flag stays up
    // until a pass has used it.
    f.chart->markRepaintChart(false);
    EXPECT_TRUE(f.chart->pendingReset());
    paintChartLayer(*f.chart, device);
    EXPECT_FALSE(f.chart->pendingReset());
}

// The stroked two-point lines drawn, as (x1, y1, x2, y2) rounded to 0.1 px.
std::vector<std::tuple<double, double, double, double>> gridLines(const RecordingPaintDevice& device)
{
    std::vector<std::tuple<double, double, double, double>> lines;
    // Rounding to a tenth of a pixel lets the tests compare whole lists for equality instead of
    // checking each coordinate with a tolerance.
    const auto round = [](double v) { return std::round(v * 10) / 10; };
    for (const PaintOp& op : device.ops()) {
        if (!op.stroked()) {
            continue;
        }
        // A stroke is recorded either as a path or as a plain line, and both are reduced to their
        // bounding box. That describes horizontal and vertical lines exactly, with zero height or
        // width; a slanted line would look like a box. Normalizing makes the drawing direction
        // irrelevant.
        const QRectF r = op.path.isEmpty() ? QRectF(op.line.p1(), op.line.p2()).normalized() : op.path.boundingRect();
        lines.emplace_back(round(r.left()), round(r.top()), round(r.right()), round(r.bottom()));
    }
    // Sorted, so the tests do not depend on the order in which the grid is painted.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(ChartLayersTest, GridLinesDivideTheMainChartAndMarkEachRow)
{
    ControllerFixture f(jsonPatch([](Json& json) {
        json["grid"]["horizontal"]["count"] = 5;
        json["grid"]["horizontal"]["type"] = "solid";
        json["grid"]["vertical"]["count"] = 4;
        json["grid"]["vertical"]["type"] = "solid";
        json["indicators"]["time"]["position"] = "middle";
        json["indicators"]["time"]["height"] = 20;
    }));
    f.chart->addIndicatorInSub(IndicatorType::macd);
    const double time = 20;
    // Read after the MACD row was added, since that row moves the bottom of the sub area.
    const double subBottom = f.chart->subRect().bottom();
    ASSERT_DOUBLE_EQ(f.chart->subRect().top(), 300);

    RecordingPaintDevice device(QSize(400, 500));
    {
        QPainter painter(&device);
        GridBackgroundPainter(*f.chart).paint(painter, QSizeF(400, 500));
    }
    std::vector<std::tuple<double, double, double, double>> expected;
    // Count 5 divides the main chart into steps of 300 / 5 = 60, which gives six lines with both
    // edges. Each sub row then adds one line at its bottom: 320 for the time row and subBottom for
    // MACD.
    for (const double y : { 0.0, 60.0, 120.0, 180.0, 240.0, 300.0, 300 + time, subBottom }) {
        expected.emplace_back(0, y, 400, y);
    }
    // The outer lines run unbroken from the top to the end of the sub area, passing the time row.
    expected.emplace_back(0, 0, 0, subBottom);
    expected.emplace_back(400, 0, 400, subBottom);
    // Count 4 gives inner lines every 400 / 4 = 100 px. Each is drawn in two pieces that leave out
    // 300..320, so no line crosses the time texts.
    for (const double x : { 100.0, 200.0, 300.0 }) {
        expected.emplace_back(x, 0, x, 300);
        expected.emplace_back(x, 300 + time, x, subBottom);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gridLines(device), expected);
}

TEST(ChartLayersTest, GridAxesKeepTheirOwnDashesAndCanBeHidden)
{
    ControllerFixture f(jsonPatch([](Json& json) {
        json["grid"]["horizontal"]["count"] = 1;
        json["grid"]["horizontal"]["type"] = "solid";
        json["grid"]["vertical"]["show"] = false;
    }));
    RecordingPaintDevice device(QSize(400, 500));
    {
        QPainter painter(&device);
        GridBackgroundPainter(*f.chart).paint(painter, QSizeF(400, 500));
    }
    // Count 1: the top and bottom lines, then one per row; no vertical line.
    const auto lines = gridLines(device);
    ASSERT_EQ(lines.size(), 2 + f.chart->subRectIndicators().size());
    for (const auto& [x1, y1, x2, y2] : lines) {
        // A stroke with equal y on both ends is horizontal, which proves that no vertical line
        // slipped in.
        EXPECT_EQ(y1, y2);
    }

    // Now the other way round: the horizontal axis is hidden, so the first stroke recorded is a
    // vertical one.
    ControllerFixture dashed(jsonPatch([](Json& json) {
        json["grid"]["horizontal"]["show"] = false;
        json["grid"]["vertical"]["count"] = 1;
        json["grid"]["vertical"]["type"] = "dashed";
        json["grid"]["vertical"]["dashes"] = { 10, 10 };
    }));
    device.clear();
    {
        QPainter painter(&device);
        GridBackgroundPainter(*dashed.chart).paint(painter, QSizeF(400, 500));
    }
    // The left line from 0 to the sub area's bottom in 10 px dashes.
    const auto strokes = device.calls();
    ASSERT_FALSE(strokes.empty());
    const QPainterPath& left = strokes.front().path;
    EXPECT_GE(left.elementCount(), 2 * static_cast<int>(dashed.chart->subRect().bottom() / 20));

    // The switch of the grid as a whole wins over the two axes, whose own settings are left as
    // they were.
    ControllerFixture hidden(jsonPatch([](Json& json) { json["grid"]["show"] = false; }));
    device.clear();
    {
        QPainter painter(&device);
        GridBackgroundPainter(*hidden.chart).paint(painter, QSizeF(400, 500));
    }
    EXPECT_TRUE(device.ops().empty());
}

TEST(ChartLayersTest, CountDownTickBumpsTheChartEverySecondUntilDisposed)
{
    testing::RecordingKlineHost host;
    LumoKlineController chart(host);
    auto clock = std::make_shared<ManualKlineClock>();
    // The clock has to be in place before initState, because that call already starts the tick.
    chart.setClock(clock);
    chart.initState();
    EXPECT_TRUE(chart.isCountDownTimerRunning());
    const int start = chart.repaintChartNotifier().value();
    // 999 ms is just short of the first tick. The next 2001 ms bring the total to 3000, so the
    // ticks at 1000, 2000 and 3000 raise the counter by three.
    clock->advance(999);
    EXPECT_EQ(chart.repaintChartNotifier().value(), start);
    clock->advance(2001);
    EXPECT_EQ(chart.repaintChartNotifier().value(), start + 3);

    // Starting again replaces the tick.
    chart.startLastPriceCountDownTimer();
    EXPECT_EQ(clock->runningTickers(), 1);

    chart.dispose();
    EXPECT_FALSE(chart.isCountDownTimerRunning());
    EXPECT_EQ(clock->runningTickers(), 0);
}

// A main child whose painting fails.
class LayersThrowingIndicator : public SinglePaintObjectIndicator {
public:
    LayersThrowingIndicator()
        : SinglePaintObjectIndicator(IndicatorKey(std::string("boom")), "boom", 0, {}, PaintMode::combine, 5)
    {
    }
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;
    Json toJson() const override { return Json::object(); }
    // Kept on the indicator because the test holds that by shared pointer and can read the count
    // after the pass; mutable so that it can also be raised through a const indicator.
    mutable int failures = 0;
};

class LayersThrowingPaintObject : public TypedPaintObjectBox<LayersThrowingIndicator> {
public:
    LayersThrowingPaintObject(LayersThrowingIndicator& indicator, IPaintController& controller)
        : TypedPaintObjectBox<LayersThrowingIndicator>(indicator, controller)
    {
    }
    void paintChart(QPainter& canvas) override
    {
        // Moves the painter before throwing, so that a pass which fails to restore it leaves a
        // visible trace in the transform.
        canvas.translate(1000, 1000);
        ++indicator().failures;
        throw std::runtime_error("paint failed");
    }
};

// Defined outside the class because it needs the complete paint object type, which in turn derives
// from a template on this indicator.
std::unique_ptr<PaintObjectBox> LayersThrowingIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<LayersThrowingPaintObject>(*this, controller);
}

TEST(ChartLayersTest, AFailingPassIsContainedAndThePainterRestored)
{
    ControllerFixture f;
    auto boom = std::make_shared<LayersThrowingIndicator>();
    // Registers the indicator under its key; the next line can then put it into the main chart by
    // that key alone.
    f.chart->addCustomMainIndicatorConfig(boom);
    f.chart->addIndicatorInMain(IndicatorKey(std::string("boom")));
    f.show(100);
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The painter belongs to the test and outlives the pass, so its state can be compared before
    // and after.
    const QTransform before = painter.transform();
    EXPECT_NO_THROW(IndicatorChartPainter(*f.chart).paint(painter, QSizeF(400, 400)));
    EXPECT_EQ(painter.transform(), before);
    EXPECT_FALSE(painter.hasClipping());
    // Shows that the failing paint was really reached. Without this check the test would also pass
    // if the indicator had never been painted.
    EXPECT_EQ(boom->failures, 1);
}

} // namespace
} // namespace lumo_kline
