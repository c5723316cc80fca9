#pragma once
// The wait of a test that proves a Qt timer (not a page clock's) does
// nothing: it lets every such timer of a known interval fire first.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>

namespace veldrun::testing {

// Runs the event loop until a precise timer of `interval`, started now with
// room for a coarse timer's 5 % slack, has fired. Qt fires the timers of a
// thread in the order they fall due, so by then every Qt timer of
// `interval` or less that runs now has fired once, however loaded the
// machine; what it sent is on its way. False after `timeoutMs` more.
inline bool waitPastQtTimers(std::chrono::milliseconds interval, int timeoutMs = 5000)
{
    using std::chrono::milliseconds;
    bool fired = false;
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
    const milliseconds wait = interval + interval / 20 + milliseconds(1);
    sentinel.start(wait);
    const QDeadlineTimer deadline(wait + milliseconds(timeoutMs));
    while (!fired && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return fired;
}

} // namespace veldrun::testing
