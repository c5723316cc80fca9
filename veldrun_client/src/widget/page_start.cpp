/*
 * Runs a page's start-up callbacks at three moments: from the event queue, at the page's first
 * Show event, and whenever a tracker reports the page visible. Each callback runs inside
 * toolkit::guard with a label saying what was dropped.
 */
#include "veldrun_client/src/widget/page_start.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/core/page_context.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace veldrun {

namespace {

// Watches its page for the first Show, runs the callback and goes.
class FirstShowWatch : public QObject {
public:
    FirstShowWatch(QWidget* page, std::function<void()> shown) : QObject(page), shown_(std::move(shown))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show && shown_) {
            watched->removeEventFilter(this);
            // Filter and callback are given up before the call, so a further Show raised while
            // `shown` runs cannot start it again. deleteLater is needed because this object is
            // still inside its own eventFilter.
            const std::function<void()> shown = std::move(shown_);
            // A moved-from std::function has an unspecified state; null makes the test above fail
            // reliably.
            shown_ = nullptr;
            deleteLater();
            toolkit::guard(shown, toolkit::Dropped{"a page's first show"});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

} // namespace

void startFirstLoad(QWidget* page, std::function<void()> load)
{
    // Queued even on the page's own thread; the page as context object cancels the call if it is
    // destroyed first.
    QMetaObject::invokeMethod(
        page, [load = std::move(load)] { toolkit::guard(load, toolkit::Dropped{"a page's first load"}); },
        Qt::QueuedConnection);
}

void onFirstShow(QWidget* page, std::function<void()> shown)
{
    new FirstShowWatch(page, std::move(shown));
}

toolkit::VisibilityTracker* reloadWhenVisible(const PageContext& context, QWidget* page, std::function<void()> reload)
{
    auto* tracker = new toolkit::VisibilityTracker(context.router(), &context.overlay(), page);
    tracker->watch(page, [reload = std::move(reload)](bool visible) {
        if (visible) {
            toolkit::guard(reload, toolkit::Dropped{"a page's reload"});
        }
    });
    return tracker;
}

} // namespace veldrun
