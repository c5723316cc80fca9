/*
 * Checks the signals the chart widget sends to its host: requests for older candles, the candle
 * under the crosshair and changes of the drawing state. The fixture records what arrives in
 * vectors and a counter, and the tests drive the mouse recognizer, Qt events or the controller and
 * then read those records. Time comes from a counter the test advances itself, so drag speeds do
 * not depend on the machine.
 */
#include "lumo_kline/src/view/lumo_kline_widget.h"

#include "lumo_kline/src/view/mouse_gesture_recognizer.h"
#include "lumo_kline/tests/support/widget_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;
using testing::WidgetFixture;

// A shown chart of 1000 candles with two receivers of its signals.
class LumoKlineWidgetSignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.start();
        f.show(1000);
        early = std::make_unique<QObject>();
        for (QObject* receiver : { early.get(), &late }) {
            auto* asked = receiver == &late ? &lateAsked : &earlyAsked;
            // The receiver is the connection's context object, so destroying it also drops the
            // connection. Each lambda holds a pointer to its own vector, which shows who heard
            // what.
            QObject::connect(f.view.get(), &LumoKlineWidget::loadMoreRequested, receiver,
                [asked](const CandleReq& req) { asked->push_back(req); });
        }
        QObject::connect(f.view.get(), &LumoKlineWidget::crossCandleChanged, &late,
            [this](const CandlePtr& candle) { crossed.push_back(candle); });
        QObject::connect(
            f.view.get(), &LumoKlineWidget::drawStateChanged, &late, [this] { ++drawStateChanges; });
    }

    // A slow mouse drag by `dx` (no glide afterwards).
    void drag(double dx)
    {
        MouseGestureRecognizer& mouse = *f.canvas().mouseRecognizer();
        mouse.press({ 100, 100 });
        for (int i = 1; i <= 10; ++i) {
            f.clockMs += 50;
            mouse.move({ 100 + dx * i / 10, 100 });
        }
        // The long pause before release leaves no recent movement, so the drag ends without speed
        // and the final offset depends on `dx` alone.
        f.clockMs += 1000;
        mouse.release({ 100 + dx, 100 });
        QApplication::processEvents();
    }

    // Declared first and so destroyed last. By then both receivers are gone with their
    // connections, and nothing the view emits while closing can reach the destroyed vectors.
    WidgetFixture f;
    std::unique_ptr<QObject> early;
    QObject late;
    std::vector<CandleReq> earlyAsked;
    std::vector<CandleReq> lateAsked;
    std::vector<CandlePtr> crossed;
    int drawStateChanges = 0;
};

TEST_F(LumoKlineWidgetSignalsTest, APanToTheOldestCandleAsksOnceAndOnlyLiveReceiversHear)
{
    std::vector<CandleReq> hooked;
    f.chart->onLoadMoreCandles = [&hooked](const CandleReq& req) { hooked.push_back(req); };
    early.reset();

    // Starts 50 px short of the limit, so the 200 px drag overruns it and the offset must stop at
    // the maximum.
    f.chart->setPaintDxOffset(f.chart->maxPaintDxOffset() - 50);
    drag(200);
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), f.chart->maxPaintDxOffset());
    ASSERT_EQ(lateAsked.size(), 1u);
    EXPECT_EQ(lateAsked[0].instId, "AAA");
    EXPECT_EQ(lateAsked[0].bar, "1m");
    EXPECT_EQ(lateAsked[0].state, RequestState::loadingMore);
    // The 1000 candles are one minute apart, so the oldest is 999 minutes before the newest. The
    // request continues from there.
    EXPECT_EQ(lateAsked[0].after, ControllerFixture::kNewestTs - 999 * ControllerFixture::kMinuteMs);
    EXPECT_TRUE(earlyAsked.empty());
    // The host's hook is still called with the same request.
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0], lateAsked[0]);

    // While that load is outstanding another pan asks nothing.
    drag(-100);
    // Moves back to the limit after the drag away from it, which would ask again if no load were
    // pending.
    drag(300);
    EXPECT_EQ(lateAsked.size(), 1u);
    f.chart->stopLoading(lateAsked[0]);
    drag(50);
    EXPECT_EQ(lateAsked.size(), 2u);
}

TEST_F(LumoKlineWidgetSignalsTest, TheCrossedCandleIsToldOnChangeAndNoneWhenTheCrosshairGoes)
{
    QEnterEvent enter(QPointF(105, 100), QPointF(105, 100), f.canvas().mapToGlobal(QPointF(105, 100)));
    QApplication::sendEvent(&f.canvas(), &enter);
    ASSERT_TRUE(f.chart->isCrossing());
    (void)f.canvas().grab();
    (void)f.canvas().grab();
    // Two frames were rendered with the crosshair at rest, yet only the first reports a candle.
    ASSERT_EQ(crossed.size(), 1u);
    ASSERT_NE(crossed[0], nullptr);
    EXPECT_EQ(crossed[0], f.chart->dxToCandle(105));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.canvas(), &leave);
    ASSERT_EQ(crossed.size(), 2u);
    // The null candle arrives on leaving, without another grab.
    EXPECT_EQ(crossed[1], nullptr);
}

TEST_F(LumoKlineWidgetSignalsTest, DrawStateChangesAreSignalled)
{
    f.chart->drawBinding().prepareDraw();
    EXPECT_EQ(drawStateChanges, 1);
    f.chart->drawBinding().prepareDraw();
    // The second prepareDraw leaves the state as it was, so no signal follows.
    EXPECT_EQ(drawStateChanges, 1);
    f.chart->drawBinding().exitDraw();
    EXPECT_EQ(drawStateChanges, 2);
}

TEST(LumoKlineWidgetSignalsLifetimeTest, ADestroyedViewLeavesTheControllerWithoutItsListener)
{
    WidgetFixture f;
    f.start();
    f.show(1000);
    f.view.reset();
    // The controller outlives the view here, so an observer left behind would point at a destroyed
    // widget.
    EXPECT_EQ(f.chart->hookObserver(), nullptr);
}

} // namespace
} // namespace lumo_kline
