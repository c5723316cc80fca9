#pragma once
// Waiting for a task at most a while on the pages' clock: what the user
// waits for under a cover (a sign-out, the window's close) has an end.
//
//   const std::optional<SignOutOutcome> ended =
//       co_await withinBound(std::move(signOut), context_.clock(), kSignOutBound);

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace veldrun {

// Says once that a bounded wait is over: its task ended, or its time ran out.
class BoundedWaitEnd : public QObject {
    Q_OBJECT
public:
    // Ends the wait, once; the waiter wakes on the next turn of the event
    // loop, not inside whatever ended it.
    void end()
    {
        if (ended_) {
            return;
        }
        ended_ = true;
        QMetaObject::invokeMethod(this, [this] { emit ended(); }, Qt::QueuedConnection);
    }
    [[nodiscard]] bool isOver() const { return ended_; }

signals:
    void ended();

private:
    bool ended_ = false;
};

namespace bounded_wait_detail {

template <class T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, std::shared_ptr<BoundedWaitEnd> end,
                       std::shared_ptr<std::optional<T>> value)
{
    std::optional<T> got = co_await toolkit::guarded(std::move(task), toolkit::Dropped{"a bounded wait"});
    if (!end->isOver()) {
        *value = std::move(got);
        end->end();
    }
}

} // namespace bounded_wait_detail

// Awaits `task` for at most `bound` on `clock`: its value, or nothing once
// the bound passed first or the task threw (logged). Past the bound the task
// runs on, unawaited; what it answers then is dropped.
template <class T>
QCoro::Task<std::optional<T>> withinBound(QCoro::Task<T> task, toolkit::PageClock& clock,
                                          std::chrono::milliseconds bound)
{
    auto end = std::make_shared<BoundedWaitEnd>();
    auto value = std::make_shared<std::optional<T>>();
    (void)bounded_wait_detail::runToEnd(std::move(task), end, value);
    if (!end->isOver()) {
        const std::unique_ptr<toolkit::PageTimer> timer = clock.startOnce(bound, [end] { end->end(); });
        co_await qCoro(end.get(), &BoundedWaitEnd::ended);
    }
    co_return std::move(*value);
}

} // namespace veldrun
