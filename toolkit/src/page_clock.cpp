/*
 * Runs callbacks after a delay or at a steady interval on one of two clocks: one backed by QTimer
 * and the system time, the other standing still until advance() moves it. Both hand out a timer
 * object, and destroying it cancels the callback. The manual clock and its timers meet in a shared
 * State listing the pending calls, which the clock owns and the timers refer to weakly.
 */
#include "toolkit/src/page_clock.h"

#include "toolkit/src/guard.h"

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace toolkit {
namespace {

using std::chrono::milliseconds;

// Periodic timers use a floor of 1, since in the manual clock an interval of 0 marks a timer that
// fires once.
milliseconds clampedMs(milliseconds value, milliseconds floor)
{
    return std::max(value, floor);
}

class SystemPageTimer : public PageTimer {
public:
    SystemPageTimer(milliseconds interval, bool once, std::function<void()> call)
    {
        timer_.setSingleShot(once);
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, [call = std::move(call)] {
            guard(call, [](const QString& text) { qWarning("page timer: %s", qUtf8Printable(text)); });
        });
        timer_.start();
    }

    void stop() override { timer_.stop(); }
    [[nodiscard]] bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

class SystemPageClock : public PageClock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
    [[nodiscard]] std::unique_ptr<PageTimer> startPeriodic(milliseconds interval,
                                                           std::function<void()> tick) override
    {
        return std::make_unique<SystemPageTimer>(clampedMs(interval, milliseconds(1)), false, std::move(tick));
    }
    [[nodiscard]] std::unique_ptr<PageTimer> startOnce(milliseconds delay, std::function<void()> fire) override
    {
        return std::make_unique<SystemPageTimer>(clampedMs(delay, milliseconds(0)), true, std::move(fire));
    }
};

// A timer kept by its holder (a child of it) until it has fired.
class HeldTimer : public QObject {
public:
    using QObject::QObject;

    std::unique_ptr<PageTimer> timer;
};

} // namespace

void startHeldBy(QObject& holder, PageClock& clock, milliseconds delay, std::function<void()> fire)
{
    auto* held = new HeldTimer(&holder);
    // The raw pointer stays valid because held owns the timer: deleting the holder deletes held
    // and so cancels the call.
    held->timer = clock.startOnce(delay, [held, fire = std::move(fire)] {
        // Goes once this call has returned.
        held->deleteLater();
        // Nothing touches held after this, so fire may delete the holder.
        guard(fire, [](const QString& text) { qWarning("held timer: %s", qUtf8Printable(text)); });
    });
}

PageClock& PageClock::system()
{
    static SystemPageClock clock;
    return clock;
}

struct ManualPageClock::State {
    struct Entry {
        quint64 id = 0;
        qint64 due = 0;
        qint64 interval = 0; // 0: once
        // Shared so that a running callback outlives its entry, which it may itself erase by
        // stopping its timer.
        std::shared_ptr<std::function<void()>> call;
    };

    QDateTime start;
    qint64 elapsed = 0;
    // Ids are not reused, so a timer whose entry is gone cannot hit another one's.
    quint64 nextId = 1;
    std::vector<Entry> entries;

    [[nodiscard]] auto find(quint64 id)
    {
        return std::find_if(entries.begin(), entries.end(), [id](const Entry& entry) { return entry.id == id; });
    }
};

namespace {

class ManualPageTimer : public PageTimer {
public:
    ManualPageTimer(std::weak_ptr<ManualPageClock::State> state, quint64 id) : state_(std::move(state)), id_(id) {}
    ~ManualPageTimer() override { stop(); }
    // The destructor of a copy would cancel the entry of the original.
    ManualPageTimer(const ManualPageTimer&) = delete;
    ManualPageTimer& operator=(const ManualPageTimer&) = delete;

    void stop() override
    {
        if (auto state = state_.lock()) {
            if (auto it = state->find(id_); it != state->entries.end()) {
                state->entries.erase(it);
            }
        }
    }

    [[nodiscard]] bool isActive() const override
    {
        const auto state = state_.lock();
        return state && state->find(id_) != state->entries.end();
    }

private:
    std::weak_ptr<ManualPageClock::State> state_;
    quint64 id_;
};

std::unique_ptr<PageTimer> startManual(const std::shared_ptr<ManualPageClock::State>& state, qint64 delay,
                                       qint64 interval, std::function<void()> call)
{
    const quint64 id = state->nextId++;
    state->entries.push_back({id, state->elapsed + delay, interval,
                              std::make_shared<std::function<void()>>(std::move(call))});
    return std::make_unique<ManualPageTimer>(state, id);
}

} // namespace

ManualPageClock::ManualPageClock(QDateTime start) : state_(std::make_shared<State>())
{
    state_->start = std::move(start);
}

ManualPageClock::~ManualPageClock() = default;

QDateTime ManualPageClock::now() const
{
    return state_->start.addMSecs(state_->elapsed);
}

std::unique_ptr<PageTimer> ManualPageClock::startPeriodic(milliseconds interval, std::function<void()> tick)
{
    const qint64 step = clampedMs(interval, milliseconds(1)).count();
    return startManual(state_, step, step, std::move(tick));
}

std::unique_ptr<PageTimer> ManualPageClock::startOnce(milliseconds delay, std::function<void()> fire)
{
    return startManual(state_, clampedMs(delay, milliseconds(0)).count(), 0, std::move(fire));
}

// Fires the due calls one by one in order of time, with now() standing at the due time of each.
// Advancing a fresh clock by 250 with a periodic timer of 100 fires it at 100 and 200 and ends at
// 250, with 300 next.
void ManualPageClock::advance(milliseconds by)
{
    // Keeps the state alive should a callback destroy this clock.
    const std::shared_ptr<State> state = state_;
    const qint64 target = state->elapsed + clampedMs(by, milliseconds(0)).count();
    while (true) {
        // Searched anew each round, as a callback may add or erase entries and so invalidate
        // iterators. A timer it starts that is due by target still fires in this call.
        auto next = state->entries.end();
        for (auto it = state->entries.begin(); it != state->entries.end(); ++it) {
            // Of two entries due at the same time, the one started first has the lower id and goes
            // first.
            if (it->due <= target && (next == state->entries.end() || it->due < next->due
                                      || (it->due == next->due && it->id < next->id))) {
                next = it;
            }
        }
        if (next == state->entries.end()) {
            break;
        }
        state->elapsed = std::max(state->elapsed, next->due);
        const auto call = next->call;
        // Settled before the call, so that a callback can stop its own periodic timer for good and
        // a single one already counts as inactive. Stepping from due keeps the intervals even.
        if (next->interval > 0) {
            next->due += next->interval;
        } else {
            state->entries.erase(next);
        }
        (*call)();
    }
    // A callback may itself have advanced the clock past target, and time must not go back.
    state->elapsed = std::max(state->elapsed, target);
}

int ManualPageClock::activeTimers() const
{
    return static_cast<int>(state_->entries.size());
}

} // namespace toolkit
