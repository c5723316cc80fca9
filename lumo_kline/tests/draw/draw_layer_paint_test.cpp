/*
 * Drives the drawing layer with the gestures a user makes, paints it with DrawPainter onto a
 * recording device and checks the recorded operations. The binding takes geometry, candles, scroll
 * and configuration from the FakeDrawContext it was built on, so tests change that shared context
 * between passes and paint again. A two-point drawing needs a start, a confirm for the first
 * point, an update that moves the pointer and a second confirm; it then stays selected until a tap
 * elsewhere deselects it. Expected prices follow the fake scale, price = 200 - y / 2, so y 100
 * reads 150.00.
 */
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/view/draw_painter.h"

#include "lumo_kline/tests/support/fake_draw_context.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakeDrawContext;
using testing::fakeDrawConfig;
using testing::PaintOp;
using testing::RecordingPaintDevice;

GestureData drawLayerTap(QPointF at)
{
    return GestureData(GestureType::tap, at);
}

class DrawLayerPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        binding.init(nullptr, nullptr);
        binding.initState();
        // The tests count on a finished drawing staying selected for editing, so continuous
        // drawing is turned off before a tool is started.
        binding.setDrawContinuous(false);
    }

    // One painting pass of the layer.
    std::unique_ptr<RecordingPaintDevice> paint()
    {
        auto device = std::make_unique<RecordingPaintDevice>(QSize(400, 320));
        QPainter painter(device.get());
        DrawPainter(binding).paint(painter, QSizeF(400, 320));
        // Painting has to end before the device is handed over, because callers read the recording
        // at once.
        painter.end();
        return device;
    }

    // Runs the whole gesture sequence for a trend line and returns it still selected. A previous
    // drawing that is still selected is deselected first, so that the confirms below place points
    // of the new one.
    DrawObjectPtr drawLine(QPointF a, QPointF b)
    {
        if (binding.drawState().isEditing()) {
            binding.onDrawConfirm(drawLayerTap({ 0, 0 })); // deselect
        }
        binding.startDraw(drawTypeOf(DrawType::trendLine));
        // Fetched while the state still holds the drawing, so the caller can reach it after a
        // deselect.
        const DrawObjectPtr object = binding.drawState().object();
        binding.onDrawConfirm(drawLayerTap(a));
        binding.onDrawUpdate(drawLayerTap(b));
        binding.onDrawConfirm(drawLayerTap(b));
        return object;
    }

    // The expected label of a time at x. The conversion result is dereferenced unchecked, so the
    // context must still have candles when this is called.
    QString timeText(double x) const
    {
        return formatDateTimeByTimeBar(*context.dxToTimestamp(x), context.shownKlineData().timeBar());
    }

    // Counts outlines only: a path that is also filled is left out, and handles are recorded as
    // ellipses, not paths. One painted trend line therefore counts as 1.
    static std::size_t strokedPaths(const std::unique_ptr<RecordingPaintDevice>& device)
    {
        std::size_t count = 0;
        for (const auto& op : device->ops(PaintOp::Kind::path)) {
            count += op.stroked() && !op.filled() ? 1 : 0;
        }
        return count;
    }

    // Must be declared before the binding, which is constructed on it: members are built in this
    // order and destroyed in reverse.
    FakeDrawContext context;
    DrawBinding binding{ context };
};

// Offsets are derived again from the stored time and price on each pass. A slot is 10 px wide, so
// a scroll of 30 takes x 105 to 135 and x 305 to 335, while both y values stay.
TEST_F(DrawLayerPaintTest, PositionsComeFromTimeAndPriceOnEveryPass)
{
    const DrawObjectPtr line = drawLine({ 105, 100 }, { 305, 150 });
    binding.onDrawConfirm(drawLayerTap({ 0, 0 }));
    ASSERT_TRUE(binding.drawState().isPrepared());

    context.scroll = 30; // three slots into history: everything moves right
    const auto device = paint();
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(135, 100));
    EXPECT_EQ(line->overlay().points()[1]->offset, QPointF(335, 150));
    EXPECT_EQ(strokedPaths(device), 1u);
    EXPECT_TRUE(device->ops(PaintOp::Kind::ellipse).empty()) << "no handles on a drawing that is not selected";

    for (const auto& op : device->ops()) {
        EXPECT_TRUE(op.clipped);
        EXPECT_EQ(op.clipPath.boundingRect(), context.main);
    }
}

TEST_F(DrawLayerPaintTest, DrawingWithAPointThatCannotBePlacedIsSkipped)
{
    const DrawObjectPtr kept = drawLine({ 105, 100 }, { 305, 150 });
    const DrawObjectPtr broken = drawLine({ 105, 200 }, { 305, 250 });
    binding.onDrawConfirm(drawLayerTap({ 0, 0 }));
    // With its second point gone this drawing cannot be outlined, yet the pass goes on and still
    // strokes the other one.
    broken->overlay().points()[1].reset();
    EXPECT_EQ(strokedPaths(paint()), 1u);

    context.setCandles("ABC", {}); // no candles: no time converts
    EXPECT_EQ(strokedPaths(paint()), 0u);
}

// The labels come as two times and then two prices, and within each pair the one belonging to the
// pointer is last, whichever side it is on.
TEST_F(DrawLayerPaintTest, SelectedDrawingShowsHandlesAndAxisLabelsWithThePointersLast)
{
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    binding.onDrawConfirm(drawLayerTap({ 100, 100 }));
    binding.onDrawUpdate(drawLayerTap({ 300, 150 }));
    // Pointer at the right and bottom: those labels come last anyway.
    EXPECT_EQ(paint()->texts(), (QStringList{ timeText(100), timeText(300), "150.00", "125.00" }));

    binding.onDrawUpdate(drawLayerTap({ 50, 50 }));
    // Pointer at the left and top: the right and bottom labels go first.
    EXPECT_EQ(paint()->texts(), (QStringList{ timeText(100), timeText(50), "150.00", "175.00" }));

    binding.onDrawConfirm(drawLayerTap({ 50, 50 }));
    ASSERT_TRUE(binding.drawState().isEditing());
    const auto device = paint();
    EXPECT_EQ(device->ops(PaintOp::Kind::ellipse).size(), 2u * 2u) << "two handles, each a dot and a ring";
}

// Both points at y 100 give the same price, so a single value label is enough, whereas the two
// different times keep a label each.
TEST_F(DrawLayerPaintTest, FlatExtentsShowOneLabelAndAZeroGapOpacityOnlyTheLeftTime)
{
    binding.startDraw(drawTypeOf(DrawType::horizontalTrendLine));
    binding.onDrawConfirm(drawLayerTap({ 100, 100 }));
    binding.onDrawUpdate(drawLayerTap({ 300, 100 }));
    EXPECT_EQ(paint()->texts(), (QStringList{ timeText(100), timeText(300), "150.00" }));

    binding.startDraw(drawTypeOf(DrawType::horizontalTrendLine));
    DrawConfig::Fields fields = context.config().fields();
    fields.ticksGapBgOpacity = 0;
    // The configuration is replaced before the next drawing is started. With opacity 0 the time at
    // x 300 has no label, while both prices are still shown.
    context.config() = fakeDrawConfig(fields);
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    binding.onDrawConfirm(drawLayerTap({ 100, 100 }));
    binding.onDrawUpdate(drawLayerTap({ 300, 150 }));
    EXPECT_EQ(paint()->texts(), (QStringList{ timeText(100), "150.00", "125.00" }));
}

// Points 1 px from an edge leave no room for a label centred on them, so the label rectangles are
// checked against the time row with half a pixel of tolerance.
TEST_F(DrawLayerPaintTest, TimeLabelsOfPointsAtTheEdgesStayWithinTheRow)
{
    const struct {
        const char* name;
        QPointF a, b;
    } cases[] = {
        { "at the left edge", { 1, 100 }, { 200, 150 } },
        { "at the right edge", { 200, 100 }, { 399, 150 } },
        { "at both edges", { 1, 100 }, { 399, 150 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (binding.drawState().isEditing()) {
            binding.onDrawConfirm(drawLayerTap({ 0, 0 })); // deselect
        }
        binding.startDraw(drawTypeOf(DrawType::trendLine));
        binding.onDrawConfirm(drawLayerTap(c.a));
        binding.onDrawUpdate(drawLayerTap(c.b));
        const auto device = paint();
        int times = 0;
        for (const PaintOp& op : device->ops(PaintOp::Kind::text)) {
            // Value labels are recorded as text too; only the two times are of interest here.
            if (op.text != timeText(c.a.x()) && op.text != timeText(c.b.x())) {
                continue;
            }
            ++times;
            EXPECT_GE(op.rect.left(), context.time.left() - 0.5) << op.text.toStdString();
            EXPECT_LE(op.rect.right(), context.time.right() + 0.5) << op.text.toStdString();
        }
        EXPECT_EQ(times, 2);
        // Finishes the drawing, so that the next round finds it selected and can deselect it.
        binding.onDrawConfirm(drawLayerTap(c.b));
    }
}

// The remembered size is filled in by painting and does not grow: after the wider 1100.00 has been
// painted, the width is still the one from the first pass.
TEST_F(DrawLayerPaintTest, ValueLabelSizeKeepsTheNarrowestLabel)
{
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    const DrawObjectPtr object = binding.drawState().object();
    binding.onDrawConfirm(drawLayerTap({ 100, 290 }));  // price 55.00
    binding.onDrawUpdate(drawLayerTap({ 300, 150 }));   // price 125.00
    paint();
    ASSERT_TRUE(object->valueTicksSize());
    const double narrow = object->valueTicksSize()->width();
    EXPECT_GT(narrow, 0);

    binding.onDrawUpdate(drawLayerTap({ 300, -1800 })); // price 1100.00: wider
    paint();
    EXPECT_EQ(object->valueTicksSize()->width(), narrow);
}

TEST_F(DrawLayerPaintTest, HiddenDrawingsPaintNothingAndDisabledDrawingKeepsTheLabels)
{
    drawLine({ 105, 100 }, { 305, 150 });
    ASSERT_TRUE(binding.drawState().isEditing());
    binding.setDrawVisibility(false);
    EXPECT_TRUE(paint()->ops().empty());

    binding.setDrawVisibility(true);
    // Selected again before the configuration changes, since the labels checked below belong to a
    // selected drawing.
    binding.onDrawSelect(binding.drawObjectManager()->overlayObjectList().front());
    DrawConfig::Fields fields = context.config().fields();
    fields.enable = false;
    context.config() = fakeDrawConfig(fields);
    const auto device = paint();
    EXPECT_EQ(strokedPaths(device), 0u);
    // Two times and two prices; only the outline is gone.
    EXPECT_EQ(device->texts().size(), 4);
}

TEST_F(DrawLayerPaintTest, DrawingBeforeTheOldestCandleIsExtrapolated)
{
    // Ten candles fill x 300..400; the drawing lies further left.
    const DrawObjectPtr line = drawLine({ 105, 100 }, { 205, 150 });
    binding.onDrawConfirm(drawLayerTap({ 0, 0 }));
    const std::int64_t ts = line->overlay().points()[0]->ts;
    // Ten candles one minute apart put the oldest at nine minutes before the newest, so the time
    // stored for x 105 lies before it.
    EXPECT_LT(ts, testing::kFakeNewestTs - 9 * testing::kFakeMinute);
    context.scroll = 10;
    EXPECT_EQ(strokedPaths(paint()), 1u);
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(115, 100));
}

} // namespace
} // namespace lumo_kline
