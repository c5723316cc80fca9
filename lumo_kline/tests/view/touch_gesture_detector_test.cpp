/*
 * Checks the touch layer, partly by sending touch events to the canvas and partly by calling the
 * detector's handlers. Fingers turn into a tap, a long press, a one-finger pan or a two-finger
 * zoom, seen through the detector's tap, long and pan-scale records and through the chart. Events
 * are handled before the send returns, so results are read straight after. The fixture's clock
 * supplies the time for holds and release speeds and moves only when a test adds to it.
 */
#include "lumo_kline/src/view/touch_gesture_detector.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/widget_fixture.h"
#include "testing/test_main/manual_animation_driver.h"
#include "testing/test_main/wait_past_qt_timers.h"
#include "testing/test_main/wait_until.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <vector>

namespace lumo_kline {
namespace {

using veldrun::testing::ManualAnimationDriver;
using testing::WidgetFixture;

QPointingDevice* touchTestDevice()
{
    // Made once, on first use, and shared by all the tests. By then the application exists, which
    // would not be certain for a global built at load time.
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// A view with the touch layer on a chart of 1000 candles scrolled into history.
class TouchGestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.start();
        f.show(1000);
        f.chart->setPaintDxOffset(500);
        f.prepareMainChart();
    }

    // Valid only because the fixture below is built with the touch layer; in that mode it is the
    // mouse detector that is null.
    TouchGestureDetector& touch() { return *f.canvas().touchDetector(); }
    LumoKlineController& chart() { return *f.chart; }

    // A touch point at a canvas position (the application maps points from
    // their global position).
    QEventPoint at(int id, QEventPoint::State state, QPointF position)
    {
        return QEventPoint(id, state, position, f.canvas().mapToGlobal(position));
    }
    void send(QEvent::Type type, const QList<QEventPoint>& points)
    {
        // The event lives on the stack, which works because sendEvent delivers it directly and
        // does not queue it.
        QTouchEvent event(type, touchTestDevice(), Qt::NoModifier, points);
        QApplication::sendEvent(&f.canvas(), &event);
    }
    // TouchBegin is for the first finger only. A second finger joins in a TouchUpdate that lists
    // the first as stationary, as the zoom tests do.
    void press(int id, QPointF p) { send(QEvent::TouchBegin, { at(id, QEventPoint::Pressed, p) }); }
    void move(int id, QPointF p) { send(QEvent::TouchUpdate, { at(id, QEventPoint::Updated, p) }); }
    // TouchEnd means that the last finger is up. Lifting one of two is sent as a TouchUpdate with
    // a released point.
    void release(int id, QPointF p) { send(QEvent::TouchEnd, { at(id, QEventPoint::Released, p) }); }
    void tap(QPointF p)
    {
        // The clock stands still between press and release, so a tap can never grow into a long
        // press.
        press(1, p);
        release(1, p);
    }

    // The true chooses the touch layer; a fixture built without it gets the mouse detector.
    WidgetFixture f{ true };
};

TEST_F(TouchGestureTest, TheViewUsesTheTouchLayerWhenChosen)
{
    EXPECT_TRUE(f.canvas().usesTouchGestures());
    EXPECT_EQ(f.canvas().nonTouchDetector(), nullptr);
    WidgetFixture mouse;
    EXPECT_FALSE(mouse.canvas().usesTouchGestures());
}

// Taps toggle the crosshair: the second hides it even though it lands 100 px away, rather than
// moving it there.
TEST_F(TouchGestureTest, ASecondTapHidesTheCrosshairOfTheFirst)
{
    tap({ 100, 100 });
    EXPECT_TRUE(chart().isCrossing());
    tap({ 200, 100 });
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(touch().tapData().has_value());
}

TEST_F(TouchGestureTest, AFingerDraggedAfterATapMovesTheCrosshairByItsMovement)
{
    tap({ 100, 100 });
    ASSERT_TRUE(chart().isCrossing());
    const double offset = chart().paintDxOffset();
    // The finger lands elsewhere; the crosshair moves by the finger's
    // movement from the tapped point, not to the finger.
    press(1, QPointF(300, 200));
    move(1, QPointF(330, 210));
    EXPECT_TRUE(touch().gestureResolved());
    EXPECT_EQ(touch().tapData()->offset(), QPointF(130, 110));
    EXPECT_NEAR(chart().crossOffset()->x(), 130, 5);
    EXPECT_DOUBLE_EQ(chart().paintDxOffset(), offset) << "no pan";

    // It stops at the canvas edges.
    move(1, QPointF(30, -2000));
    EXPECT_EQ(touch().tapData()->offset(), QPointF(0, 0));
    release(1, QPointF(30, -2000));
    // The drag claimed the gesture, so the release is not also read as a tap, which would have
    // hidden the crosshair.
    EXPECT_FALSE(touch().gestureResolved());
    EXPECT_TRUE(chart().isCrossing()) << "a drag is no tap";
}

// The anchor follows the thirds of the canvas as with a mouse pinch, the border itself counting as
// middle. It is chosen when the zoom starts.
TEST_F(TouchGestureTest, TwoFingersZoomAroundTheAnchorChosenAtTheStart)
{
    const double w = chart().canvasRect().width();
    const struct {
        double focalX;
        ScalePosition anchor;
    } cases[] = {
        { w * 2 / 3, ScalePosition::middle },
        { w * 2 / 3 + 0.5, ScalePosition::right },
        { w / 3 - 0.5, ScalePosition::left },
    };
    for (const auto& c : cases) {
        touch().onScaleStart({ c.focalX, 100 }, 2);
        ASSERT_TRUE(touch().panScaleData().has_value());
        EXPECT_EQ(touch().panScaleData()->scalePosition(), c.anchor) << c.focalX;
        // Ending clears the record. Without it the next start would be ignored, as the end of this
        // test shows.
        touch().onScaleEnd(0, 0);
        EXPECT_FALSE(touch().panScaleData().has_value());
    }

    // Through events: fingers 100 px apart spreading to 200 px.
    const double width = chart().candleWidth();
    press(1, QPointF(150, 100));
    // The second finger arrives in an update, which turns the single touch into a zoom with a
    // starting distance of 100 px.
    send(QEvent::TouchUpdate, { at(1, QEventPoint::Stationary, { 150, 100 }), at(2, QEventPoint::Pressed, { 250, 100 }) });
    ASSERT_TRUE(touch().panScaleData().has_value());
    EXPECT_EQ(touch().panScaleData()->type(), GestureType::scale);
    // Both fingers move 50 px outwards, so the distance doubles to 200 px and the candles get
    // wider.
    send(QEvent::TouchUpdate, { at(1, QEventPoint::Updated, { 100, 100 }), at(2, QEventPoint::Updated, { 300, 100 }) });
    EXPECT_GT(chart().candleWidth(), width);

    // Lifting one finger keeps the zoom; new starts are ignored until the
    // last finger is up.
    send(QEvent::TouchUpdate, { at(1, QEventPoint::Stationary, { 100, 100 }), at(2, QEventPoint::Released, { 300, 100 }) });
    ASSERT_TRUE(touch().panScaleData().has_value());
    EXPECT_EQ(touch().panScaleData()->type(), GestureType::scale);
    // A start with one finger would be a pan. The type staying scale shows that the finger left
    // over from a zoom cannot drag the chart.
    touch().onScaleStart({ 10, 10 }, 1);
    EXPECT_EQ(touch().panScaleData()->type(), GestureType::scale);
    release(1, QPointF(100, 100));
    EXPECT_FALSE(touch().panScaleData().has_value());
}

TEST_F(TouchGestureTest, OneFingerPansAndGlidesLikeAMouseDrag)
{
    ManualAnimationDriver time;
    const double before = chart().paintDxOffset();
    press(1, QPointF(300, 100));
    // Six steps of 10 px, 10 ms apart, give 1000 px/s to the right, the speed of the first row in
    // the mouse detector's glide table.
    for (int i = 1; i <= 6; ++i) {
        f.clockMs += 10;
        move(1, QPointF(300 + 10 * i, 100));
    }
    EXPECT_EQ(touch().panScaleData()->type(), GestureType::pan);
    EXPECT_NE(chart().paintDxOffset(), before);
    release(1, QPointF(360, 100));
    const QVariantAnimation* glide = touch().glide().animation();
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->duration(), calcuInertialPanDuration(1000, 1000));
    // 0.3 of the velocity of 1000, the same distance as after a mouse drag.
    EXPECT_NEAR(glide->endValue().toDouble(), 300, 1e-6);
    // As with the mouse, the record outlives the release and goes when the glide is over. The 1000
    // ms given next cover the 691 ms it takes.
    EXPECT_TRUE(touch().panScaleData().has_value());
    time.advanceBy(1000);
    EXPECT_FALSE(touch().panScaleData().has_value());

    // A slow release ends at once.
    touch().onScaleStart({ 200, 100 }, 1);
    touch().onScaleUpdate({ 190, 100 }, 1);
    // At zero velocity there is no glide, so the record goes at once.
    touch().onScaleEnd(0, 0);
    EXPECT_FALSE(touch().panScaleData().has_value());
}

TEST_F(TouchGestureTest, ALongPressShowsTheCrosshairWhileHeld)
{
    press(1, QPointF(120, 100));
    // Moves the clock by exactly the delay and then runs the check by hand, so no real waiting is
    // needed.
    f.clockMs += TouchGestureDetector::kLongPressDelayMs;
    touch().checkLongPress();
    EXPECT_TRUE(chart().isCrossing());
    move(1, QPointF(160, 100));
    EXPECT_NEAR(chart().crossOffset()->x(), 160, 5);
    release(1, QPointF(160, 100));
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(touch().longData().has_value());
}

// A cancel carries no points and no release follows it, so the detector has to end whatever it
// held by itself.
TEST_F(TouchGestureTest, ACancelledTouchEndsTheLongPressOrZoomItHeld)
{
    press(1, QPointF(120, 100));
    f.clockMs += TouchGestureDetector::kLongPressDelayMs;
    touch().checkLongPress();
    ASSERT_TRUE(chart().isCrossing());
    send(QEvent::TouchCancel, {});
    EXPECT_FALSE(chart().isCrossing());
    EXPECT_FALSE(touch().longData().has_value());

    press(1, QPointF(150, 100));
    send(QEvent::TouchUpdate,
        { at(1, QEventPoint::Stationary, { 150, 100 }), at(2, QEventPoint::Pressed, { 250, 100 }) });
    ASSERT_TRUE(touch().panScaleData().has_value());
    send(QEvent::TouchCancel, {});
    EXPECT_FALSE(touch().panScaleData().has_value());

    // The fingers are forgotten: a lone tap is a tap again.
    tap({ 100, 100 });
    EXPECT_TRUE(chart().isCrossing());
}

TEST_F(TouchGestureTest, AHoldTimerThatFiresEarlyWaitsForTheRestOfTheHold)
{
    press(1, QPointF(120, 100));
    // The fixture's clock stops 20 ms short of the hold while the real timer runs its full time,
    // so the first firing must not count as a long press.
    f.clockMs += TouchGestureDetector::kLongPressDelayMs - 20;
    const std::chrono::milliseconds hold(TouchGestureDetector::kLongPressDelayMs);
    ASSERT_TRUE(veldrun::testing::waitPastQtTimers(hold));
    EXPECT_FALSE(chart().isCrossing());
    // The rest of the hold passes without any touch event. The detector has to check again on its
    // own.
    f.clockMs += 20;
    EXPECT_TRUE(veldrun::testing::waitUntil([&] { return chart().isCrossing(); }, 1000)) << "without moving the finger";
    release(1, QPointF(120, 100));
}

TEST_F(TouchGestureTest, WhilePlacingADrawingAFingerMovesItsPointer)
{
    DrawBinding& draw = chart().drawBinding();
    draw.setDrawContinuous(false);
    draw.startDraw(drawTypeOf(DrawType::trendLine));
    // A fresh drawing has no pointer, so this tap places no point and the state stays drawing.
    touch().onTapUp({ 100, 100 });
    EXPECT_TRUE(draw.drawState().isDrawing()) << "no pointer yet: nothing to confirm";
    // Confirms through the binding itself, which places the first point and gives the drawing the
    // pointer that the finger moves below.
    draw.onDrawConfirm(GestureData(GestureType::tap, { 100, 120 }));
    ASSERT_TRUE(draw.drawState().pointerOffset().has_value());
    // A copy, since the pointer is about to move and the check needs its old place.
    const QPointF start = *draw.drawState().pointerOffset();

    press(1, QPointF(300, 200));
    // The finger lands far from the pointer, which still moves only by the finger's 40 px and does
    // not jump to it.
    move(1, QPointF(340, 200));
    EXPECT_NEAR(draw.drawState().pointerOffset()->x(), start.x() + 40, 10);
    release(1, QPointF(340, 200));
    // The tap's own position (0, 0) does not matter here. The second point goes where the pointer
    // is and completes the trend line.
    touch().onTapUp({ 0, 0 });
    EXPECT_TRUE(draw.drawState().isEditing()) << "the tap confirms at the pointer";
}

} // namespace
} // namespace lumo_kline
