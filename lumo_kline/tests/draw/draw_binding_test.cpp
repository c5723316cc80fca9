/*
 * These tests drive the drawing controller with taps, hovers and drags, against a fake chart
 * context that supplies the time and price scales. A tool goes from exited or prepared to drawing.
 * Its last point then leads to editing, or straight to the next drawing in continuous mode.
 * Finished drawings are kept in a list ordered from bottom to top, while the current state holds
 * the one being placed or edited. The checks read the state, the list, the point positions and the
 * counts of repaints and state notifications, which show when the controller must stay quiet.
 */
#include "lumo_kline/src/kline_controller/draw_binding.h"

#include "lumo_kline/tests/support/fake_draw_context.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakeDrawContext;

// Also serves as the hover passed to onDrawUpdate, so a hover and a tap differ only in the method
// called.
GestureData drawTap(QPointF at)
{
    return GestureData(GestureType::tap, at);
}

// A host tool type no factory knows.
class DrawBindingHostType final : public IDrawType {
public:
    std::string_view id() const override { return "hostTool"; }
    int steps() const override { return 2; }
};

// Gives each test a fresh controller that has been initialised once; a second init throws. The
// listener is added after initState, so the notification count covers only what the test itself
// triggers.
class DrawBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        binding.init(nullptr, nullptr);
        binding.initState();
        binding.drawStateNotifier().addListener([this] { ++stateNotifications; });
    }

    int repaints() { return binding.drawRepaintCounter().value(); }
    DrawState::Kind kind() const { return binding.drawState().kind(); }
    // Refers to the drawing in the current state. A test that goes on past a state change copies
    // the pointer first, because the state may then hold another drawing or none.
    const DrawObjectPtr& held() const { return binding.drawState().object(); }
    const std::vector<DrawObjectPtr>& listed() const { return binding.drawObjectManager()->overlayObjectList(); }

    // Places a complete trend line from `a` to `b` with taps and a hover,
    // going on with a trend line already being placed.
    DrawObjectPtr drawTrendLine(QPointF a, QPointF b)
    {
        const auto& trendLine = drawTypeOf(DrawType::trendLine);
        // Starting the tool that is already running would stop it, so startDraw is skipped when a
        // trend line is in progress. Types are compared by address, because drawTypeOf hands out
        // one shared object per tool.
        if (!binding.drawState().isDrawing() || &held()->overlay().type() != &trendLine) {
            if (binding.drawState().isEditing()) {
                binding.onDrawConfirm(drawTap({ 0, 0 })); // deselect
            }
            binding.startDraw(trendLine);
        }
        // Copied before the last tap, since in continuous mode the state then already holds the
        // following line.
        const DrawObjectPtr object = held();
        // A fresh line has no floating point, so the first tap itself sets the start. A line
        // continued from the previous one already floats at that line's end and must first be
        // moved to `a`, because a tap fixes the floating point where it is, not where the tap
        // lands.
        if (!object->pointer()) {
            binding.onDrawConfirm(drawTap(a));
        } else {
            binding.onDrawUpdate(drawTap(a));
            binding.onDrawConfirm(drawTap(a));
        }
        // The hover brings the floating point to `b`; the tap after it only fixes it there.
        binding.onDrawUpdate(drawTap(b));
        binding.onDrawConfirm(drawTap(b));
        return object;
    }

    // Declared before the controller, which is constructed with it. Members are destroyed in
    // reverse order, so the context also outlives the controller.
    FakeDrawContext context;
    DrawBinding binding{ context };
    int stateNotifications = 0;
};

TEST_F(DrawBindingTest, StartsExitedAndEntersThePreparedStateOnlyFromExited)
{
    EXPECT_EQ(kind(), DrawState::Kind::exited);
    EXPECT_TRUE(binding.isDrawVisibility());
    EXPECT_EQ(binding.drawMagnet(), MagnetMode::normal);
    EXPECT_TRUE(binding.isDrawContinuous());
    EXPECT_EQ(binding.supportDrawTypes().size(), 16u);
    EXPECT_THROW(binding.init(nullptr, nullptr), std::logic_error);

    binding.prepareDraw();
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    EXPECT_EQ(repaints(), 1);
    // A repeated call changes no state, so the repaint count stays at 1.
    binding.prepareDraw();
    EXPECT_EQ(repaints(), 1);

    binding.startDraw(drawTypeOf(DrawType::rectangle));
    binding.prepareDraw();
    EXPECT_EQ(kind(), DrawState::Kind::drawing) << "prepareDraw leaves a running tool alone";
}

TEST_F(DrawBindingTest, StartDrawTogglesAToolAndNeedsVisibleDrawings)
{
    binding.setDrawVisibility(false);
    EXPECT_EQ(kind(), DrawState::Kind::exited);
    const int before = repaints();
    // With drawings hidden the start is refused completely: no state change, no repaint, and the
    // cross is left alone.
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    EXPECT_EQ(kind(), DrawState::Kind::exited);
    EXPECT_EQ(repaints(), before);
    EXPECT_EQ(context.cancelCrossCount, 0);

    // Showing the drawings again leads to prepared, even though the state before was exited.
    binding.setDrawVisibility(true);
    EXPECT_EQ(kind(), DrawState::Kind::prepared);

    binding.startDraw(drawTypeOf(DrawType::trendLine));
    EXPECT_EQ(kind(), DrawState::Kind::drawing);
    EXPECT_FALSE(held()->pointer()) << "no floating point before the first tap";
    binding.onDrawConfirm(drawTap({ 100, 100 }));
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    EXPECT_EQ(kind(), DrawState::Kind::prepared) << "the same tool again stops it";
    EXPECT_TRUE(listed().empty()) << "the unfinished line is dropped";
    EXPECT_EQ(context.cancelCrossCount, 2);

    const DrawBindingHostType hostType;
    binding.startDraw(hostType);
    EXPECT_EQ(kind(), DrawState::Kind::prepared) << "a type without a factory";
}

TEST_F(DrawBindingTest, TwoPointPlacementFixesTheSecondPointWhereThePointerIs)
{
    // With continuous mode off, the second point ends in editing with the same line held, instead
    // of starting another.
    binding.setDrawContinuous(false);
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    const DrawObjectPtr line = held();

    int before = repaints();
    binding.onDrawUpdate(drawTap({ 50, 50 }));
    EXPECT_EQ(repaints(), before) << "nothing follows the mouse before the first point";

    binding.onDrawConfirm(drawTap({ 100, 100 }));
    ASSERT_TRUE(line->overlay().points()[0]);
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(100, 100));
    ASSERT_TRUE(line->pointer());
    // Once the first point is fixed, the floating point stands for index 1 and begins at the same
    // spot until a hover moves it.
    EXPECT_EQ(line->pointer()->index, 1);
    EXPECT_EQ(line->pointer()->offset, QPointF(100, 100));

    before = repaints();
    binding.onDrawUpdate(drawTap({ 300, 150 }));
    EXPECT_EQ(repaints(), before + 1);
    binding.onDrawUpdate(drawTap({ 300, 150 }));
    EXPECT_EQ(repaints(), before + 1) << "an unchanged position repaints nothing";

    // The tap is deliberately far from the last hover. The second point must take the hover
    // position, (300, 150), and not (10, 10).
    binding.onDrawConfirm(drawTap({ 10, 10 }));
    ASSERT_TRUE(line->overlay().points()[1]);
    EXPECT_EQ(line->overlay().points()[1]->offset, QPointF(300, 150));
    EXPECT_EQ(kind(), DrawState::Kind::editing);
    EXPECT_EQ(held(), line);
    EXPECT_EQ(listed(), std::vector<DrawObjectPtr>{ line });
    EXPECT_EQ(line->overlay().zIndex(), 1);
    EXPECT_EQ(line->overlay().line(), context.config().drawLine());

    // Time and price come from the positions: slot 10 px, price 200 - y / 2.
    const Point& second = *line->overlay().points()[1];
    // 200 - 150 / 2 gives 125.
    EXPECT_EQ(second.value, BagNum::fromNum(125));
    EXPECT_EQ(second.ts, context.dxToTimestamp(300));
}

TEST_F(DrawBindingTest, ContinuousDrawingStartsTheNextLineAtTheLastPoint)
{
    binding.setDrawMagnetMode(MagnetMode::strong);
    const DrawObjectPtr first = drawTrendLine({ 100, 100 }, { 303, 150 });
    EXPECT_EQ(listed(), std::vector<DrawObjectPtr>{ first });
    // Candle centres lie at x = 395 - 10 * slot, so 303 snaps to 305 for slot 9. The y of 160
    // stands for a price of 200 - 160 / 2 = 120.
    EXPECT_EQ(first->overlay().points()[1]->offset, QPointF(305, 160)) << "snapped to slot 9's high";

    ASSERT_EQ(kind(), DrawState::Kind::drawing);
    const DrawObjectPtr next = held();
    EXPECT_NE(next, first);
    EXPECT_EQ(&next->overlay().type(), &drawTypeOf(DrawType::trendLine));
    ASSERT_TRUE(next->pointer());
    // The next line floats its first point at the end of the previous one. Nothing is fixed yet,
    // so a hover can still move it.
    EXPECT_EQ(next->pointer()->index, 0);
    EXPECT_EQ(next->pointer()->offset, QPointF(305, 160));

    // The helper finds this line already in progress and finishes it instead of starting a new
    // one, which is why the result is the object held above.
    const DrawObjectPtr second = drawTrendLine({ 200, 100 }, { 250, 100 });
    EXPECT_EQ(second, next);
    EXPECT_EQ(binding.drawObjectManager()->overlayObjectReversedList(), (std::vector<DrawObjectPtr>{ second, first }));
}

TEST_F(DrawBindingTest, EditingTapDeselectsAndSelectingAnotherRefreshesTheLeftOne)
{
    binding.setDrawContinuous(false);
    const DrawObjectPtr a = drawTrendLine({ 100, 100 }, { 200, 100 });
    const DrawObjectPtr b = drawTrendLine({ 100, 200 }, { 200, 200 });
    ASSERT_EQ(held(), b);

    // Line `a` runs along y = 100, so a tap 5 px below it still hits. The next point is 50 px from
    // both lines and hits neither.
    EXPECT_EQ(binding.hitTestDrawObject({ 150, 105 }), a);
    EXPECT_EQ(binding.hitTestDrawObject({ 150, 150 }), nullptr);

    // Writes the position directly, which leaves the stored price out of date. Selecting `a` makes
    // the controller recompute it for the drawing being left: 200 - 220 / 2 = 90.
    b->overlay().points()[0]->offset = { 120, 220 };
    binding.onDrawSelect(a);
    EXPECT_EQ(held(), a);
    EXPECT_EQ(kind(), DrawState::Kind::editing);
    EXPECT_EQ(b->overlay().points()[0]->value, BagNum::fromNum(90)) << "the left drawing's price follows its position";

    const int before = repaints();
    // Deselecting costs one repaint and leaves both lines in the list.
    binding.onDrawConfirm(drawTap({ 5, 5 }));
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    EXPECT_EQ(repaints(), before + 1);
    EXPECT_EQ(listed().size(), 2u);

    binding.onDrawConfirm(drawTap({ 5, 5 }));
    EXPECT_EQ(repaints(), before + 1) << "no held drawing: nothing at all";
}

TEST_F(DrawBindingTest, DragOfAPointSnapsAndDragOfTheBodyMovesAllPoints)
{
    binding.setDrawContinuous(false);
    const DrawObjectPtr line = drawTrendLine({ 395, 160 }, { 355, 200 });
    binding.setDrawMagnetMode(MagnetMode::strong);

    // A point: grabbed within the hit distance, moved with the magnet.
    GestureData drag(GestureType::pan, { 397, 163 });
    // The grab is 2 px right of and 3 px below the first point. That is close enough to take the
    // point itself, and not the body of the line.
    ASSERT_TRUE(binding.onDrawMoveStart(drag));
    EXPECT_EQ(line->pointer(), line->overlay().points()[0]);
    EXPECT_TRUE(line->moving());
    EXPECT_EQ(binding.drawPointerNotifier().value(), line->overlay().points()[0]);
    drag.update({ 383, 150 });
    binding.onDrawMoveUpdate(drag);
    // From (383, 150) the x goes to the nearest centre, 385, and the y to 160.
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(385, 160));
    binding.onDrawMoveEnd();
    EXPECT_FALSE(line->pointer());
    EXPECT_FALSE(line->moving());
    EXPECT_EQ(binding.drawPointerNotifier().value(), nullptr);
    // Ending the move brings the price in line with the new position: 200 - 160 / 2 = 120.
    EXPECT_EQ(line->overlay().points()[0]->value, BagNum::fromNum(120));

    // The body: every point by the delta without snapping; at the end a
    // magnetic drawing lands on candle centres again.
    GestureData body(GestureType::pan, { 370, 180 });
    // (370, 180) is the midpoint between (385, 160) and (355, 200), away from both ends, so the
    // body is grabbed and no single point becomes the pointer.
    ASSERT_TRUE(binding.onDrawMoveStart(body));
    EXPECT_FALSE(line->pointer());
    body.update({ 373, 185 });
    binding.onDrawMoveUpdate(body);
    // The drag moved by (3, 5), and both points shift by exactly that, off the candle centres for
    // now.
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(388, 165));
    EXPECT_EQ(line->overlay().points()[1]->offset, QPointF(358, 205));
    binding.onDrawMoveEnd();
    // On release only x returns to the centres, 388 to 385 and 358 to 355. The y values keep the 5
    // px of the drag.
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(385, 165));
    EXPECT_EQ(line->overlay().points()[1]->offset, QPointF(355, 205));

    // Off the drawing nothing starts; a locked drawing refuses to move.
    EXPECT_FALSE(binding.onDrawMoveStart(GestureData(GestureType::pan, { 10, 10 })));
    EXPECT_TRUE(binding.setDrawLockState(true));
    // This position is exactly on the first point, so the refusal comes from the lock and not from
    // a missed hit.
    EXPECT_FALSE(binding.onDrawMoveStart(GestureData(GestureType::pan, { 385, 165 })));
    EXPECT_FALSE(line->moving());
}

TEST_F(DrawBindingTest, BodyDragOfAnUnsnappedDrawingStaysWhereDropped)
{
    binding.setDrawContinuous(false);
    // Neither x is a candle centre, in contrast to the preceding test, where the points began on
    // centres.
    const DrawObjectPtr line = drawTrendLine({ 391, 160 }, { 358, 200 });
    // The magnet is on during the drag, yet the drop must leave x at 392 and 359 and not pull them
    // to the centres at 395 and 355.
    binding.setDrawMagnetMode(MagnetMode::weak);
    GestureData body(GestureType::pan, { 375, 180 });
    ASSERT_TRUE(binding.onDrawMoveStart(body));
    body.update({ 376, 180 });
    binding.onDrawMoveUpdate(body);
    binding.onDrawMoveEnd();
    EXPECT_EQ(line->overlay().points()[0]->offset, QPointF(392, 160));
    EXPECT_EQ(line->overlay().points()[1]->offset, QPointF(359, 200));
}

TEST_F(DrawBindingTest, SelectionCommandsAnswerFalseWithoutASelectedDrawing)
{
    // With nothing selected each command reports false and has no side effect, which the two zero
    // counts below confirm.
    EXPECT_FALSE(binding.setDrawLockState(true));
    EXPECT_FALSE(binding.changeDrawLineStyle({ .strokeWidth = 3 }));
    EXPECT_FALSE(binding.moveDrawStateObjectToTop());
    EXPECT_FALSE(binding.isDrawOnTop());
    EXPECT_EQ(repaints(), 0);
    EXPECT_EQ(stateNotifications, 0);

    // Holding an unfinished drawing is not enough for restacking; it has to be in editing.
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    EXPECT_FALSE(binding.moveDrawStateObjectToTop()) << "only while editing";
    EXPECT_FALSE(binding.moveDrawStateObjectToBottom());
}

TEST_F(DrawBindingTest, SelectedDrawingCanBeRestyledRestackedAndDeleted)
{
    binding.setDrawContinuous(false);
    const DrawObjectPtr a = drawTrendLine({ 100, 100 }, { 200, 100 });
    const DrawObjectPtr b = drawTrendLine({ 100, 200 }, { 200, 200 });
    // The line drawn last is both selected and on top, so the commands below act on `b`.
    EXPECT_TRUE(binding.isDrawOnTop());

    int notifications = stateNotifications;
    // The same drawing stays in the same state, so listeners would miss the new colour unless they
    // were told explicitly.
    EXPECT_TRUE(binding.changeDrawLineStyle({ .color = QColor(Qt::blue) }));
    EXPECT_EQ(b->lineColor(), QColor(Qt::blue));
    EXPECT_EQ(stateNotifications, notifications + 1) << "notified without a change of state";

    EXPECT_TRUE(binding.moveDrawStateObjectToBottom());
    EXPECT_TRUE(binding.isDrawOnBottom());
    // The front of the list is the bottom of the stack and the back is the top.
    EXPECT_EQ(listed().front(), b);
    EXPECT_TRUE(binding.moveDrawStateObjectToTop());
    EXPECT_EQ(listed().back(), b);

    binding.deleteDrawObject();
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    EXPECT_EQ(listed(), std::vector<DrawObjectPtr>{ a });

    binding.deleteAllDrawObject();
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    EXPECT_TRUE(listed().empty());

    // Exits first, to show that clearing the list does not bring the state back to prepared.
    binding.exitDraw();
    binding.deleteAllDrawObject();
    EXPECT_EQ(kind(), DrawState::Kind::exited) << "nothing held: the state stays";
}

TEST_F(DrawBindingTest, RepaintsOnlyWhenSomethingCanBeShown)
{
    // Nothing is held and the list is empty, so the request for a repaint is dropped.
    binding.markRepaintDraw();
    binding.setDrawContinuous(false);
    EXPECT_EQ(repaints(), 0);

    binding.startDraw(drawTypeOf(DrawType::horizontalLine));
    int before = repaints();
    binding.markRepaintDraw();
    EXPECT_EQ(repaints(), before + 1) << "a drawing is held";

    binding.onDrawConfirm(drawTap({ 10, 50 }));
    // The first tap completed the horizontal line, which needs a single point, and this one
    // deselects it. No drawing is held any more, so the repaint below rests on the list alone.
    binding.onDrawConfirm(drawTap({ 300, 290 }));
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    before = repaints();
    binding.markRepaintDraw();
    EXPECT_EQ(repaints(), before + 1) << "the list holds a drawing";

    binding.setDrawContinuous(true);
    // Switching continuous mode changes nothing visible and therefore repaints nothing.
    EXPECT_EQ(repaints(), before + 1);
}

TEST_F(DrawBindingTest, MagnetModeResnapsTheFloatingPoint)
{
    binding.startDraw(drawTypeOf(DrawType::trendLine));
    binding.onDrawConfirm(drawTap({ 100, 100 }));
    binding.onDrawUpdate(drawTap({ 397, 150 }));
    // No hover follows the switch, so the move from (397, 150) to (395, 160) is made by the mode
    // change itself.
    binding.setDrawMagnetMode(MagnetMode::weak);
    EXPECT_EQ(held()->pointer()->offset, QPointF(395, 160));
}

TEST_F(DrawBindingTest, AnotherInstrumentEndsTheHeldDrawingAndEmptiesTheList)
{
    binding.setDrawContinuous(false);
    drawTrendLine({ 100, 100 }, { 200, 100 });
    // Leaves one finished line in the list and a half-placed rectangle in the state, so the change
    // of instrument has to clear both.
    binding.startDraw(drawTypeOf(DrawType::rectangle));
    binding.onDrawConfirm(drawTap({ 50, 50 }));

    context.publish({ .instId = "ABC", .bar = "1D", .precision = 2 });
    EXPECT_EQ(kind(), DrawState::Kind::drawing) << "same instrument, other bar";
    EXPECT_EQ(listed().size(), 1u);

    const int before = repaints();
    context.publish({ .instId = "XYZ", .bar = "1D", .precision = 2 });
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(kind(), DrawState::Kind::prepared);
    EXPECT_GT(repaints(), before);
    // If the rectangle had only been hidden, this tap would complete it and add it to the new
    // instrument's list.
    binding.onDrawConfirm(drawTap({ 60, 60 }));
    EXPECT_TRUE(listed().empty()) << "nothing of the old instrument can be confirmed";
}

TEST_F(DrawBindingTest, DisposeSilencesTheObservablesAndEmptiesTheList)
{
    drawTrendLine({ 100, 100 }, { 200, 100 });
    binding.dispose();
    // Disposing twice must be harmless.
    binding.dispose();
    EXPECT_TRUE(listed().empty());

    const int before = repaints();
    const int notifications = stateNotifications;
    // After disposal these calls may neither repaint nor notify, although they would normally
    // change the state.
    binding.exitDraw();
    binding.prepareDraw();
    EXPECT_EQ(repaints(), before);
    EXPECT_EQ(stateNotifications, notifications);
    // The context outlives the controller, so a listener left on it could be called after the
    // controller is gone.
    EXPECT_FALSE(context.candleRequestNotifier().hasListeners());
}

} // namespace
} // namespace lumo_kline
