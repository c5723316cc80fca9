#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace lumo_kline {

// A running periodic tick; destroying it stops it.
class KlineTicker {
public:
    virtual ~KlineTicker() = default;
};

// Where the chart reads the time and gets its periodic ticks, so that tests
// can move time by hand.
class KlineClock {
public:
    virtual ~KlineClock() = default;

    virtual QDateTime now() const = 0;
    // Calls `tick` every `intervalMs` milliseconds on the UI thread until the
    // returned ticker is destroyed.
    virtual std::unique_ptr<KlineTicker> startPeriodic(int intervalMs, std::function<void()> tick) = 0;

    // The wall clock with Qt timers.
    static KlineClock& system();
};

} // namespace lumo_kline
