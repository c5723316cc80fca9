#pragma once
// Where pages read the time and get their timers, so that tests can move
// time by hand.

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace toolkit {

// A started timer; stop() or destroying it means it never fires again.
class PageTimer {
public:
    virtual ~PageTimer() = default;

    virtual void stop() = 0;
    // False once stopped, and for a one-shot timer once it has fired.
    [[nodiscard]] virtual bool isActive() const = 0;
};

class PageClock {
public:
    virtual ~PageClock() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    // Calls `tick` every `interval` on the UI thread until the timer stops.
    // An interval below 1 ms counts as 1 ms.
    [[nodiscard]] virtual std::unique_ptr<PageTimer> startPeriodic(std::chrono::milliseconds interval,
                                                                   std::function<void()> tick) = 0;
    // Calls `fire` once after `delay` unless the timer stops first.
    [[nodiscard]] virtual std::unique_ptr<PageTimer> startOnce(std::chrono::milliseconds delay,
                                                               std::function<void()> fire) = 0;

    // The wall clock with Qt timers.
    static PageClock& system();
};

// Calls `fire` once after `delay` on a timer that `holder` keeps, not the
// caller: for what must still happen once the page that started it has
// gone. Never fires once `holder` is gone; an exception from `fire` is
// logged.
void startHeldBy(QObject& holder, PageClock& clock, std::chrono::milliseconds delay, std::function<void()> fire);

// A clock that moves only when told: advance() fires the timers that fall
// due in time order (equal times in the order they were started), with now()
// at each timer's due time while it runs.
class ManualPageClock : public PageClock {
public:
    explicit ManualPageClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(9, 30)));
    ~ManualPageClock() override;
    ManualPageClock(const ManualPageClock&) = delete;
    ManualPageClock& operator=(const ManualPageClock&) = delete;

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<PageTimer> startPeriodic(std::chrono::milliseconds interval,
                                                           std::function<void()> tick) override;
    [[nodiscard]] std::unique_ptr<PageTimer> startOnce(std::chrono::milliseconds delay,
                                                       std::function<void()> fire) override;

    // Moves time forward by `by` (negative counts as zero), firing what falls due.
    void advance(std::chrono::milliseconds by);
    // Timers started and not yet stopped or fired.
    [[nodiscard]] int activeTimers() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace toolkit
