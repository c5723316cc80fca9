/*
 * Clock backed by the system time and Qt timers. A ticker owns its timer, so it ticks for as long
 * as it lives.
 */
#include "lumo_kline/src/utils/kline_clock.h"

#include <QTimer>

namespace lumo_kline {
namespace {

class SystemKlineTicker : public KlineTicker {
public:
    SystemKlineTicker(int intervalMs, std::function<void()> tick)
    {
        m_timer.setInterval(intervalMs);
        // The timer repeats, with the first tick after one full interval, and needs a running
        // event loop in its thread.
        QObject::connect(&m_timer, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class SystemKlineClock : public KlineClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<KlineTicker> startPeriodic(int intervalMs, std::function<void()> tick) override
    {
        return std::make_unique<SystemKlineTicker>(intervalMs, std::move(tick));
    }
};

} // namespace

KlineClock& KlineClock::system()
{
    // Created on the first call and shared by later callers.
    static SystemKlineClock clock;
    return clock;
}

} // namespace lumo_kline
