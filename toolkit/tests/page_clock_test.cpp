/*
 * Checks timers on a clock that moves when told to, then the system clock's timers on the real Qt
 * event loop. In most manual tests a callback notes its name and the clock's time, advance() runs
 * what falls due, and the notes are compared as strings such as "tick@100". The tests keep the
 * handles they get from starting a timer, since dropping one cancels its timer; startHeldBy() ties
 * that life to a QObject instead.
 */
#include "toolkit/src/page_clock.h"

#include "testing/test_main/expect_qt_warning.h"
#include "testing/test_main/wait_past_qt_timers.h"
#include "testing/test_main/wait_until.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace page_clock_test {

using namespace std::chrono_literals;
using toolkit::ManualPageClock;
using toolkit::PageClock;
using toolkit::PageTimer;

struct ClockFiring {
    QString name;
    qint64 at; // ms after the start
};

class ManualPageClockTest : public ::testing::Test {
protected:
    // The time is read when the callback runs, not when it is made, so a note holds the moment the
    // clock showed at the firing. The callback points back at the fixture.
    std::function<void()> record(const QString& name)
    {
        return [this, name] { fired.push_back({name, start.msecsTo(clock.now())}); };
    }

    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const ClockFiring& f : fired) {
            out << QStringLiteral("%1@%2").arg(f.name).arg(f.at);
        }
        return out;
    }

    QDateTime start{QDate(2024, 3, 1), QTime(10, 0)};
    ManualPageClock clock{start};
    std::vector<ClockFiring> fired;
};

TEST_F(ManualPageClockTest, FiresPeriodicAndOneShotTimersInTimeOrder)
{
    const auto tick = clock.startPeriodic(100ms, record(QStringLiteral("tick")));
    const auto late = clock.startOnce(250ms, record(QStringLiteral("late")));
    const auto same = clock.startOnce(200ms, record(QStringLiteral("same")));
    EXPECT_EQ(clock.now(), start);

    clock.advance(99ms);
    EXPECT_TRUE(fired.empty());

    // 99 + 251 puts the clock at 350 ms: the periodic timer has come due three times and its next
    // turn, at 400, is still ahead.
    clock.advance(251ms);
    // The tick was started first, so it goes first at 200 ms.
    EXPECT_EQ(names(), (QStringList{"tick@100", "tick@200", "same@200", "late@250", "tick@300"}));
    EXPECT_EQ(clock.now(), start.addMSecs(350));
    EXPECT_TRUE(tick->isActive());
    EXPECT_FALSE(late->isActive());
    EXPECT_EQ(clock.activeTimers(), 1);
}

TEST_F(ManualPageClockTest, StoppedOrDestroyedTimersNeverFire)
{
    auto stopped = clock.startPeriodic(10ms, record(QStringLiteral("stopped")));
    auto dropped = clock.startOnce(10ms, record(QStringLiteral("dropped")));
    const auto kept = clock.startOnce(10ms, record(QStringLiteral("kept")));
    stopped->stop();
    dropped.reset();
    EXPECT_FALSE(stopped->isActive());

    clock.advance(1s);
    EXPECT_EQ(names(), QStringList{"kept@10"});
}

TEST_F(ManualPageClockTest, TimerStoppedByAnEarlierCallbackDoesNotFire)
{
    std::unique_ptr<PageTimer> second;
    // second is captured by reference because it is still null here; it is filled before advance()
    // can run this callback.
    const auto first = clock.startOnce(50ms, [&] {
        fired.push_back({QStringLiteral("first"), 50});
        second->stop();
    });
    second = clock.startOnce(50ms, record(QStringLiteral("second")));
    clock.advance(100ms);
    EXPECT_EQ(names(), QStringList{"first@50"});
}

TEST_F(ManualPageClockTest, CallbacksMayStopThemselvesAndStartNewTimers)
{
    std::unique_ptr<PageTimer> tick;
    std::unique_ptr<PageTimer> follow;
    int ticks = 0;
    tick = clock.startPeriodic(10ms, [&] {
        ++ticks;
        if (ticks == 3) {
            // The clock has to keep the running callback alive past this point, as the next line
            // still reads its captures.
            tick.reset(); // destroys the running timer's handle
            follow = clock.startOnce(5ms, record(QStringLiteral("follow")));
        }
    });
    clock.advance(100ms);
    EXPECT_EQ(ticks, 3);
    // The third tick comes at 30 ms and 5 ms more gives 35, so a timer started inside a callback
    // still fires within the same advance().
    EXPECT_EQ(names(), QStringList{"follow@35"});
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(ManualPageClockTest, ZeroAndNegativeTimesAreClamped)
{
    const auto now = clock.startOnce(0ms, record(QStringLiteral("now")));
    const auto busy = clock.startPeriodic(0ms, record(QStringLiteral("busy")));
    // A negative step leaves the time at 0 but still runs the one-shot that is already due. The
    // periodic timer's zero interval counts as 1 ms, or it would fire without end at one moment.
    clock.advance(-5ms);
    EXPECT_EQ(names(), QStringList{"now@0"});
    clock.advance(2ms);
    EXPECT_EQ(names(), (QStringList{"now@0", "busy@1", "busy@2"}));
}

TEST_F(ManualPageClockTest, TimersOutlivingTheClockAreHarmless)
{
    std::unique_ptr<PageTimer> timer;
    {
        ManualPageClock shortLived;
        timer = shortLived.startPeriodic(10ms, [] {});
    }
    EXPECT_FALSE(timer->isActive());
    timer->stop();
}

// A held timer fires whoever started it, once, and goes with its holder;
// one whose holder went first never fires.
TEST_F(ManualPageClockTest, AHeldTimerFiresOnceAndNeverAfterItsHolder)
{
    auto holder = std::make_unique<QObject>();
    toolkit::startHeldBy(*holder, clock, 100ms, record(QStringLiteral("kept")));
    toolkit::startHeldBy(*holder, clock, 50ms, [] { throw std::runtime_error("broken"); });
    EXPECT_EQ(holder->children().size(), 2);
    {
        // The 50 ms callback throws first. Its exception must end as this warning and not leave
        // advance(), or the 100 ms timer would miss its turn.
        veldrun::testing::ExpectQtWarning thrown(QStringLiteral("held timer: broken"));
        clock.advance(200ms);
    }
    EXPECT_EQ(names(), QStringList{"kept@100"});
    // No event loop runs here, so the deferred deletion of the finished timers' objects is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(holder->children().isEmpty());
    EXPECT_EQ(clock.activeTimers(), 0);

    toolkit::startHeldBy(*holder, clock, 100ms, record(QStringLiteral("orphan")));
    holder.reset();
    clock.advance(200ms);
    EXPECT_EQ(names(), QStringList{"kept@100"});
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(SystemPageClockTest, FiresOnTheEventLoopAndStops)
{
    PageClock& clock = PageClock::system();
    EXPECT_LE(qAbs(clock.now().msecsTo(QDateTime::currentDateTime())), 1000);

    int once = 0;
    int ticks = 0;
    const auto single = clock.startOnce(1ms, [&] { ++once; });
    const auto tick = clock.startPeriodic(1ms, [&] { ++ticks; });
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return once == 1; }, 5000)) << "once is not 1";
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return ticks >= 2; }, 5000));
    EXPECT_FALSE(single->isActive());

    tick->stop();
    // Read after the stop, because ticks may have gone past 2 during the waits.
    const int stoppedAt = ticks;
    // Its next turn has passed.
    ASSERT_TRUE(veldrun::testing::waitPastQtTimers(1ms));
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_EQ(once, 1);
}

} // namespace page_clock_test
