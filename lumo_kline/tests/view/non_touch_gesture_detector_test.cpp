/*
 * Checks the desktop gesture path from both ends. Most tests call the detector's pan, hover, long
 * press, pinch and tap handlers directly, then read its pan, hover, long and scale records
 * together with the chart's offset, crosshair, candle width and drawing state. The last tests feed
 * presses and moves to the mouse recogniser, which sorts them into taps, long presses and pans by
 * distance and by the fixture's clock. A record lives from its start handler to its end, or
 * through the glide that follows a pan, so most checks are about when a record exists.
 */
#include "lumo_kline/src/view/non_touch_gesture_detector.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/view/mouse_gesture_recognizer.h"
#include "lumo_kline/src/view/velocity_tracker.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/widget_fixture.h"
#include "testing/test_main/manual_animation_driver.h"
#include "testing/test_main/wait_past_qt_timers.h"
#include "testing/test_main/wait_until.h"

#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <cmath>

namespace lumo_kline {
namespace {

using veldrun::testing::ManualAnimationDriver;
using testing::WidgetFixture;

// A shown chart of 1000 candles scrolled into history, with the view's own
// mouse detector.
class NonTouchGestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.start();
        f.show(1000);
        // An offset of 500 lies between the scroll limits, so glides in both directions have room.
        // The limit test below moves to the ends itself.
        chart().setPaintDxOffset(500);
        f.prepareMainChart();
    }

    LumoKlineController& chart() { return *f.chart; }
    NonTouchGestureDetector& detector() { return *f.canvas().nonTouchDetector(); }
    DrawBinding& draw() { return f.chart->drawBinding(); }

    // A horizontal line at y, placed and left selected.
    DrawObjectPtr placeHorizontalLine(double y)
    {
        // With continuous drawing off, the finished line stays selected for editing. The callers
        // exit and prepare again first, so that a new drawing can start.
        draw().setDrawContinuous(false);
        draw().startDraw(drawTypeOf(DrawType::horizontalLine));
        // One confirm completes a horizontal line, while the trend lines in these tests need two.
        // Only y matters to the callers; the x of 200 is just a spot on the canvas.
        draw().onDrawConfirm(GestureData(GestureType::tap, { 200, y }));
        return draw().drawState().object();
    }

    WidgetFixture f;
};

// The expected durations match 100 * ln|v| and stop at 1000: ln 1000 = 6.908 gives 691, ln 100 =
// 4.605 gives 461, and ln 30000 = 10.31 would give 1031 but is capped. The distances are 0.3 * v
// with the sign of v and have no such cap in these rows. At speeds of 1 and below nothing glides.
TEST_F(NonTouchGestureTest, AReleasedPanGlidesByVelocityWithTheConfiguredTolerance)
{
    const struct {
        double velocity;
        bool glides;
        int duration;
        double distance;
    } cases[] = {
        { 1000, true, 691, 300 },
        { -1000, true, 691, -300 },
        { 100, true, 461, 30 },
        { 30000, true, 1000, 9000 },
        { 1, false, 0, 0 },
        { -1, false, 0, 0 },
        { 0, false, 0, 0 },
    };
    for (const auto& c : cases) {
        // Each case gets its own detector, because a glide still running from the case before
        // would make the next pan start be ignored.
        NonTouchGestureDetector fresh(chart());
        fresh.onPanStart({ 200, 100 });
        // The drag goes 10 px to the left in each case, yet the first row glides right: the
        // release velocity alone sets the direction.
        fresh.onPanUpdate({ 190, 100 });
        fresh.onPanEnd(c.velocity);
        const QVariantAnimation* glide = fresh.glide().animation();
        EXPECT_EQ(glide != nullptr, c.glides) << c.velocity;
        // Without a glide the record is dropped at release. With one it stays, because the running
        // glide still needs it.
        EXPECT_EQ(fresh.panData().has_value(), c.glides) << "the record lives through the glide only";
        if (glide) {
            EXPECT_EQ(glide->duration(), c.duration) << c.velocity;
            EXPECT_DOUBLE_EQ(glide->endValue().toDouble(), c.distance);
            EXPECT_EQ(glide->easingCurve(), chart().gestureConfig().tolerance().curve());
        }
    }
}

// At a scroll limit, a velocity that points past it must start no animation, although the same
// speed of 1000 glides for 691 ms from the middle of the chart.
TEST_F(NonTouchGestureTest, NoGlideTowardsALimitOfTheScroll)
{
    chart().setPaintDxOffset(chart().maxPaintDxOffset());
    detector().onPanStart({ 200, 100 });
    detector().onPanEnd(1000); // moving right, already at the oldest end
    EXPECT_EQ(detector().glide().animation(), nullptr);
    // With no glide to wait for, the record goes at release, so the next pan can start at once.
    EXPECT_FALSE(detector().panData().has_value());

    // The mirrored case: at the smallest offset a negative velocity has nowhere to go.
    chart().setPaintDxOffset(chart().minPaintDxOffset());
    detector().onPanStart({ 200, 100 });
    detector().onPanEnd(-1000);
    EXPECT_EQ(detector().glide().animation(), nullptr);
}

TEST_F(NonTouchGestureTest, TheGlideMovesTheChartUntilItEndsAndBlocksNewPans)
{
    // Set up before the pan ends, so that the glide started by onPanEnd runs on the steps given to
    // advanceBy below.
    ManualAnimationDriver time;
    const double before = chart().paintDxOffset();
    detector().onPanStart({ 200, 100 });
    detector().onPanEnd(1000);
    ASSERT_TRUE(detector().panData().has_value());

    // A velocity of 1000 glides for 691 ms, so after 100 ms the chart is under way but not yet
    // there.
    time.advanceBy(100);
    const double midway = chart().paintDxOffset();
    EXPECT_NE(midway, before);
    // A drag during the glide is ignored.
    detector().onPanStart({ 50, 50 });
    // The record still holds y = 100 from the first pan. Had the second start been accepted it
    // would read 50.
    EXPECT_DOUBLE_EQ(detector().panData()->offset().y(), 100);

    // 100 + 700 = 800 ms is past the 691 ms of the glide, so the record is gone and the chart has
    // covered the full 300 px.
    time.advanceBy(700);
    EXPECT_FALSE(detector().panData().has_value());
    EXPECT_NEAR(std::abs(chart().paintDxOffset() - before), 300, 1e-6);
    const double done = chart().paintDxOffset();
    // More time after the end must not move the chart any further.
    time.advanceBy(100);
    EXPECT_DOUBLE_EQ(chart().paintDxOffset(), done);
}

TEST_F(NonTouchGestureTest, APanIsClampedIntoTheCanvas)
{
    const QRectF canvas = chart().canvasRect();
    detector().onPanStart({ 200, 100 });
    // Both axes leave the canvas here: x = -50 is pulled back to 0 and y, 80 px too low, to the
    // bottom edge.
    detector().onPanUpdate({ -50, canvas.bottom() + 80 });
    EXPECT_EQ(detector().panData()->offset(), QPointF(0, canvas.bottom()));
    // Ending at zero velocity starts no glide and clears the record, which sets up the calls
    // without a start below.
    detector().onPanEnd(0);
    // Updates and ends without a start only log.
    detector().onPanUpdate({ 10, 10 });
    // A velocity of 500 would be enough for a glide, so the empty record shows that the missing
    // start is what stops it.
    detector().onPanEnd(500);
    EXPECT_FALSE(detector().panData().has_value());
}

TEST_F(NonTouchGestureTest, HoverShowsAForcedCrosshairThatIgnoresLongPressesAndLeavingHidesIt)
{
    // Drops any hover record first, so that the check after the next call sees only what entering
    // outside the canvas did.
    detector().onExit();
    detector().onEnter({ chart().canvasRect().right() + 5, 10 });
    EXPECT_FALSE(detector().hoverData().has_value()) << "outside the canvas";

    detector().onEnter({ 100, 100 });
    EXPECT_TRUE(chart().isCrossing());
    detector().onHover({ 120, 110 });
    EXPECT_TRUE(chart().isCrossing()) << "a forced start never toggles";
    // While the pointer hovers, the crosshair is already shown, so a long press there leaves no
    // record of its own.
    detector().onLongPressStart({ 120, 110 });
    EXPECT_FALSE(detector().longData().has_value());

    detector().onExit();
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(detector().hoverData().has_value());
    // The hover record is made on entering, not on moving. A move after leaving therefore cannot
    // bring the crosshair back.
    detector().onHover({ 130, 110 });
    EXPECT_FALSE(chart().isCrossing()) << "no hover record after leaving";
}

// No onEnter comes first here, so there is no hover record and the long press is accepted, unlike
// in the test above.
TEST_F(NonTouchGestureTest, ALongPressShowsTheCrosshairWhileHeld)
{
    detector().onLongPressStart({ 100, 100 });
    ASSERT_TRUE(detector().longData().has_value());
    EXPECT_TRUE(chart().isCrossing());
    detector().onLongPressMoveUpdate({ 150, 100 });
    // The crosshair follows the held pointer from 100 to 150. The 5 px of tolerance allow it to
    // settle slightly beside the pointer.
    EXPECT_NEAR(chart().crossOffset()->x(), 150, 5);
    detector().onLongPressEnd();
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(detector().longData().has_value());
}

// The borders at one third and two thirds both belong to the middle. The cases sit exactly on each
// border and 0.01 px beyond it, which pins down the direction of both comparisons.
TEST_F(NonTouchGestureTest, APinchAnchorsByTheThirdOfTheCanvas)
{
    const double w = chart().canvasRect().width();
    const struct {
        double x;
        ScalePosition anchor;
    } cases[] = {
        { w / 3, ScalePosition::middle },
        { w / 3 - 0.01, ScalePosition::left },
        { w * 2 / 3, ScalePosition::middle },
        { w * 2 / 3 + 0.01, ScalePosition::right },
    };
    for (const auto& c : cases) {
        detector().onPointerPanZoomStart({ c.x, 50 });
        ASSERT_TRUE(detector().scaleData().has_value());
        EXPECT_EQ(detector().scaleData()->scalePosition(), c.anchor) << c.x;
        // Ending the pinch clears the record, so each case reads the anchor of its own start and
        // not a leftover one.
        detector().onPointerPanZoomEnd();
        EXPECT_FALSE(detector().scaleData().has_value());
    }
    detector().onPointerPanZoomStart({ -10, 50 });
    EXPECT_FALSE(detector().scaleData().has_value()) << "outside the canvas";
}

// A scale position set in the config must win over the position of the pinch. The fixture is built
// by hand because each anchor needs a controller with a different config.
TEST(NonTouchGestureConfigTest, AFixedAnchorIgnoresThePosition)
{
    for (const ScalePosition fixed : { ScalePosition::left, ScalePosition::middle, ScalePosition::right }) {
        WidgetFixture f;
        // The hook is set before the controller is created from this host, and the view is created
        // from that controller, so both work with the adjusted config.
        f.host.adjustConfig = [fixed](LumoKlineConfig& config) {
            GestureConfig::Fields gesture = config.gesture().fields();
            gesture.scalePosition = fixed;
            testing::replaceConfigRecords(config, std::nullopt, GestureConfig(gesture));
        };
        f.chart = std::make_shared<LumoKlineController>(f.host);
        f.view = std::make_unique<LumoKlineWidget>(f.chart, nullptr, nullptr);
        f.view->resize(400, 300);
        f.start();
        NonTouchGestureDetector detector(*f.chart);
        // On a view 400 px wide these positions lie in the left, middle and right thirds. An
        // anchor chosen by position would differ between them.
        for (const double x : { 5.0, 200.0, 395.0 }) {
            detector.onPointerPanZoomStart({ x, 50 });
            EXPECT_EQ(detector.scaleData()->scalePosition(), fixed) << x;
        }
    }
}

// A small change of scale is held back so that a resting pinch does not make the candles jitter.
// 1.005 leaves the width and the start state as they were, while 1.02 takes effect.
TEST_F(NonTouchGestureTest, APinchZoomsOnlyPastTheThreshold)
{
    const double width = chart().candleWidth();
    detector().onPointerPanZoomStart({ 200, 50 });
    detector().onPointerPanZoomUpdate({ 200, 50 }, 1.005);
    EXPECT_DOUBLE_EQ(chart().candleWidth(), width);
    EXPECT_EQ(detector().scaleData()->state(), GestureState::start);

    detector().onPointerPanZoomUpdate({ 200, 50 }, 1.02);
    // The stored scale is damped by a logarithm: 1 + ln 1.02 is about 1.0198. For larger factors
    // the gap grows, so 1.5 would become about 1.405.
    EXPECT_DOUBLE_EQ(detector().scaleData()->scale(), 1 + std::log(1.02));
    EXPECT_GT(chart().candleWidth(), width);
    detector().onPointerPanZoomEnd();
    // A factor of 1.5 is far past the threshold, so only the ended pinch can be the reason that
    // nothing is recorded.
    detector().onPointerPanZoomUpdate({ 200, 50 }, 1.5);
    EXPECT_FALSE(detector().scaleData().has_value());
}

// Walks one chart through drawing, editing, prepared, exited and hidden. Each part starts from the
// state and the drawings the part before left behind, so the order of the blocks matters.
TEST_F(NonTouchGestureTest, TapsFollowTheDrawingState)
{
    // Drawing: the tap places the point and hides the crosshair while
    // placing goes on.
    draw().setDrawContinuous(false);
    draw().startDraw(drawTypeOf(DrawType::trendLine));
    detector().onEnter({ 10, 10 });
    // The crosshair is forced on so that the tap has something to hide. Without this the check
    // after the tap would prove nothing.
    chart().startCross(GestureData(GestureType::tap, { 10, 10 }), true);
    ASSERT_TRUE(chart().isCrossing());
    // The first of the two points of a trend line, so the state is still drawing afterwards.
    detector().onTapUp({ 100, 120 });
    const DrawObjectPtr trend = draw().drawState().object();
    ASSERT_TRUE(draw().drawState().isDrawing());
    EXPECT_FALSE(trend->overlay().points()[0] == nullptr);
    EXPECT_FALSE(chart().isCrossing());
    // The drawing pointer is moved to the second spot before the tap there, as happens with a real
    // mouse. The second point completes the line and the state turns to editing.
    detector().onHover({ 300, 120 });
    detector().onTapUp({ 300, 120 });
    ASSERT_TRUE(draw().drawState().isEditing());

    // Editing: a tap on another drawing switches to it; on empty space it
    // confirms and shows the crosshair there.
    draw().exitDraw();
    draw().prepareDraw();
    // At y = 200 this line is 80 px below the trend line at about y = 120, so a tap on one does
    // not hit the other.
    placeHorizontalLine(200);
    ASSERT_TRUE(draw().drawState().isEditing());
    // The middle of the two end points, about (200, 120), lies on the line and well away from both
    // ends.
    const QPointF onTrend = (trend->overlay().points()[0]->offset + trend->overlay().points()[1]->offset) / 2;
    detector().onTapUp(onTrend);
    EXPECT_EQ(draw().drawState().object(), trend) << "switched";
    // Clears the crosshair so that finding it after the next tap shows that this tap put it there.
    chart().cancelCross();
    // An empty spot: about 100 px above the trend line and 180 px above the horizontal one.
    detector().onTapUp({ 380, 20 });
    EXPECT_TRUE(draw().drawState().isPrepared());
    EXPECT_TRUE(chart().isCrossing());

    // Prepared and Exited select what is hit.
    detector().onTapUp({ 50, 200 });
    EXPECT_TRUE(draw().drawState().isEditing());
    draw().exitDraw();
    ASSERT_TRUE(draw().drawState().isExited());
    detector().onTapUp({ 50, 200 });
    EXPECT_TRUE(draw().drawState().isEditing()) << "allowSelectWhenExit is on by default";

    // Hidden drawings take no taps.
    draw().setDrawVisibility(false);
    detector().onTapUp({ 50, 200 });
    // The same tap selected the line a moment ago. Now that drawings are hidden, the state is
    // Exited and stays so.
    EXPECT_TRUE(draw().drawState().isExited());
}

TEST_F(NonTouchGestureTest, DragsNeverPanWhilePlacingOrOnALockedDrawing)
{
    const double offset = chart().paintDxOffset();
    draw().setDrawContinuous(false);
    draw().startDraw(drawTypeOf(DrawType::trendLine));
    // Places the first point, so the drags that follow happen in the middle of a placement.
    detector().onTapUp({ 100, 120 });
    detector().onPanStart({ 200, 100 });
    detector().onPanUpdate({ 100, 100 });
    EXPECT_FALSE(detector().panData().has_value());
    EXPECT_DOUBLE_EQ(chart().paintDxOffset(), offset);

    // Hovering with a pointer moves it and hides the crosshair.
    detector().onEnter({ 150, 150 });
    chart().startCross(GestureData(GestureType::tap, { 150, 150 }), true);
    detector().onHover({ 160, 140 });
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_NEAR(draw().drawState().pointerOffset()->x(), 160, 10);

    draw().exitDraw();
    draw().prepareDraw();
    const DrawObjectPtr line = placeHorizontalLine(200);
    ASSERT_TRUE(draw().setDrawLockState(true));
    // The drag begins right on the locked line. It must neither move the line nor fall through to
    // a pan of the chart, so both offsets are checked.
    detector().onPanStart({ 50, 200 });
    detector().onPanUpdate({ 50, 250 });
    detector().onPanEnd(0);
    EXPECT_FALSE(detector().panData().has_value());
    EXPECT_DOUBLE_EQ(line->overlay().points()[0]->offset.y(), 200);
    EXPECT_DOUBLE_EQ(chart().paintDxOffset(), offset);

    // Unlocked, the drag moves the drawing.
    ASSERT_TRUE(draw().setDrawLockState(false));
    // The same drag of 50 px down, now unlocked: the line goes from 200 to about 250 while the
    // chart stays where it was.
    detector().onPanStart({ 50, 200 });
    detector().onPanUpdate({ 50, 250 });
    detector().onPanEnd(0);
    EXPECT_NEAR(line->overlay().points()[0]->offset.y(), 250, 1);
    EXPECT_DOUBLE_EQ(chart().paintDxOffset(), offset);
}

// The velocity is the slope of position over time, given in px/s for times in ms. 10 px every 10
// ms is 1 px/ms, or 1000 px/s. In the second case the sample at 0 ms is too old and the other
// three fall 100 px in 100 ms, giving -1000. In the last case 50 ms pass between the last sample
// and the release, which counts as resting.
TEST(VelocityTrackerTest, SlopeOfTheRecentSamples)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::int64_t, double>> samples;
        std::int64_t release;
        double expected;
    } cases[] = {
        { "steady 1000 px/s", { { 0, 0 }, { 10, 10 }, { 20, 20 }, { 30, 30 } }, 30, 1000 },
        { "only the last 100 ms count", { { 0, 500 }, { 200, 0 }, { 250, -50 }, { 300, -100 } }, 300, -1000 },
        { "one sample", { { 0, 0 } }, 0, 0 },
        { "rested before release", { { 0, 0 }, { 10, 10 } }, 60, 0 },
    };
    for (const auto& c : cases) {
        VelocityTracker tracker;
        for (const auto& [t, x] : c.samples) {
            tracker.addPosition(t, { x, 0 });
        }
        EXPECT_NEAR(tracker.velocity(c.release).x(), c.expected, 1e-6) << c.name;
    }
    // Speeds below the minimum of 50 become zero, and those above the maximum of 8000 are cut to
    // it with their direction kept.
    EXPECT_EQ(flingVelocity({ 30, 0 }, 50, 8000), QPointF(0, 0));
    EXPECT_EQ(flingVelocity({ 0, -9000 }, 50, 8000), QPointF(0, -8000));
}

// Two clocks are in play: the hold timer runs on real time, while the recogniser measures the hold
// on the fixture's clock. When the timer fires too soon by that clock, the press must be checked
// again later and not be dropped.
TEST_F(NonTouchGestureTest, AHoldTimerThatFiresEarlyWaitsForTheRestOfTheHold)
{
    MouseGestureRecognizer& mouse = *f.canvas().mouseRecognizer();
    mouse.press({ 100, 100 });
    // The hold timer fires while the clock still reads less than the delay.
    f.clockMs += MouseGestureRecognizer::kLongPressDelayMs - 20;
    const std::chrono::milliseconds hold(MouseGestureRecognizer::kLongPressDelayMs);
    // Waits in real time until a timer of the full delay must have fired, while the fixture's
    // clock is still 20 ms short.
    ASSERT_TRUE(veldrun::testing::waitPastQtTimers(hold));
    EXPECT_FALSE(chart().isCrossing());
    // Completes the hold on the fixture's clock. No further mouse event follows, so the crosshair
    // can appear only if the recogniser looks again by itself.
    f.clockMs += 20;
    EXPECT_TRUE(veldrun::testing::waitUntil([&] { return chart().isCrossing(); }, 1000))
        << "without moving the pointer";
    mouse.release({ 100, 100 });
}

TEST_F(NonTouchGestureTest, TheMouseRecogniserTellsTapsLongPressesAndPansApart)
{
    MouseGestureRecognizer& mouse = *f.canvas().mouseRecognizer();
    // A tap that stays within the slop: nothing in Exited without drawings.
    mouse.press({ 100, 100 });
    // A step of 2 px across and 1 px down is small enough to stay a tap, and the clock does not
    // move, so it cannot become a long press either.
    mouse.move({ 102, 101 });
    mouse.release({ 102, 101 });
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(detector().panData().has_value());

    // Held still: a long press shows the crosshair until release.
    mouse.press({ 100, 100 });
    // Exactly the delay is enough. The check is called directly, so the test need not wait for the
    // real timer.
    f.clockMs += MouseGestureRecognizer::kLongPressDelayMs;
    mouse.checkLongPress();
    EXPECT_TRUE(chart().isCrossing());
    // Once the long press has begun, a move of 40 px drags the crosshair instead of starting a
    // pan.
    mouse.move({ 140, 100 });
    EXPECT_TRUE(detector().longData().has_value());
    mouse.release({ 140, 100 });
    EXPECT_FALSE(chart().isCrossing());

    // Leaving the slop pans; a quick release glides left.
    const double before = chart().paintDxOffset();
    mouse.press({ 300, 100 });
    // Five steps of 10 px to the left, 10 ms apart, give a steady -1000 px/s.
    for (int i = 1; i <= 5; ++i) {
        f.clockMs += 10;
        mouse.move({ 300.0 - 10 * i, 100 });
    }
    EXPECT_NE(chart().paintDxOffset(), before);
    // The clock has not moved since the last step, so the release does not count as rested and the
    // glide takes the full speed.
    mouse.release({ 250, 100 });
    ASSERT_NE(detector().glide().animation(), nullptr);
    EXPECT_EQ(detector().glide().animation()->duration(), calcuInertialPanDuration(1000, -1000));
    EXPECT_LT(detector().glide().animation()->endValue().toDouble(), 0);
}

} // namespace
} // namespace lumo_kline
