#pragma once
// The tests' one wait until a condition holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace veldrun::testing {

// Runs the event loop until `done` holds, checking it first and after each
// pass of the loop; false once `timeoutMs` have passed without it. Posted
// deletions run on each pass. While an animation runs the loop never runs
// dry, so a wait that handed it the whole time would miss the moment
// between two polls; a wake every few milliseconds checks a condition no
// event announces (another thread's) and ends the wait on time.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setInterval(10);
    wake.start();
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace veldrun::testing
