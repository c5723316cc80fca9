/*
 * Works out which router page can really be seen and tells each watched widget when it starts or
 * stops being part of it. Router, overlay and window events all lead to update(), which computes
 * the page anew and compares it with the flag kept in each watch; tell() sets that flag and runs
 * the callback. Callbacks may navigate, watch or unwatch, so a nested update() only asks the
 * running one for another round, and watches are looked up by id.
 */
#include "toolkit/src/visibility_tracker.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"

#include <QEvent>
#include <QLoggingCategory>

#include <algorithm>

namespace toolkit {

Q_LOGGING_CATEGORY(lcVisibility, "toolkit.visibility")

namespace {

// Callbacks that keep navigating give up after this many rounds.
constexpr int kMaxRounds = 8;

// A null page shows nothing, so while no page is visible each watched widget counts as hidden.
bool shows(const QWidget* page, const QWidget* widget)
{
    return page != nullptr && widget != nullptr && (widget == page || page->isAncestorOf(widget));
}

} // namespace

VisibilityTracker::VisibilityTracker(Router& router, OverlayService* overlay, QObject* parent)
    : QObject(parent), router_(&router), routerObject_(&router), overlay_(overlay)
{
    connect(&router, &Router::pagesChanged, this, &VisibilityTracker::update);
    if (overlay != nullptr) {
        connect(overlay, &OverlayService::dialogsChanged, this, &VisibilityTracker::update);
    }
    // The window's events are not enough: only the router's own ParentChange tells that it may
    // have moved to another window.
    router.installEventFilter(this);
    followWindow();
    update();
}

VisibilityTracker::~VisibilityTracker() = default;

void VisibilityTracker::watch(QWidget* widget, std::function<void(bool visible)> changed)
{
    if (widget == nullptr || !changed) {
        return;
    }
    // The replaced callback gets no final changed(false); the new watch starts as not visible and
    // hears true below if the widget is showing.
    unwatch(widget);
    const quint64 id = nextId_++;
    watches_.push_back({widget, std::move(changed), false, id});
    if (shows(visiblePage_, widget)) {
        tell(id, true);
    }
}

void VisibilityTracker::unwatch(QWidget* widget)
{
    std::erase_if(watches_, [widget](const Watch& w) { return w.widget.isNull() || w.widget == widget; });
}

bool VisibilityTracker::isFullyVisible(const QWidget* widget) const
{
    return shows(visiblePage_, widget);
}

bool VisibilityTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == routerObject_ || watched == window_) {
        switch (event->type()) {
        case QEvent::ParentChange:
            followWindow();
            update();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void VisibilityTracker::followWindow()
{
    QWidget* window = router_ ? router_->window() : nullptr;
    if (window == window_) {
        return;
    }
    // The router can be its own window. The filter set on it in the constructor must then stay, or
    // its later ParentChange would be missed.
    if (window_ && window_ != router_) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (window_ && window_ != router_) {
        window_->installEventFilter(this);
    }
}

QWidget* VisibilityTracker::computeVisiblePage() const
{
    if (!router_ || !window_ || !window_->isVisible() || !router_->isVisibleTo(window_)) {
        return nullptr;
    }
    if (window_->windowState() & Qt::WindowMinimized) {
        return nullptr;
    }
    if (overlay_ && overlay_->coversWindow()) {
        return nullptr;
    }
    return router_->currentPage();
}

void VisibilityTracker::update()
{
    if (router_ && router_->isNavigating()) {
        return; // judged once the stacks settle: pagesChanged follows
    }
    if (updating_) {
        again_ = true; // a callback navigated: the running round starts over
        return;
    }
    updating_ = true;
    const QPointer<QWidget> before = visiblePage_;
    int rounds = 0;
    do {
        again_ = false;
        std::erase_if(watches_, [](const Watch& w) { return w.widget.isNull(); });
        visiblePage_ = computeVisiblePage();
        // Ids instead of iterators, because a callback may add or remove watches and so move the
        // vector's entries.
        std::vector<quint64> ids;
        ids.reserve(watches_.size());
        for (const Watch& w : watches_) {
            ids.push_back(w.id);
        }
        // Those that stop hear it before those that start.
        for (const bool visible : {false, true}) {
            for (const quint64 id : ids) {
                // The page this round was based on may be out of date, so the remaining watches
                // wait for the next round.
                if (again_) {
                    break;
                }
                auto it = std::find_if(watches_.begin(), watches_.end(), [id](const Watch& w) { return w.id == id; });
                // When page A gives way to page B, the first pass finds A flagged visible but no
                // longer shown and tells it false; the second finds B the other way round and
                // tells it true.
                if (it != watches_.end() && it->visible != visible && shows(visiblePage_, it->widget) == visible) {
                    tell(id, visible);
                }
            }
        }
    } while (again_ && ++rounds < kMaxRounds);
    // Cleared before the signal, so that a slot that navigates gets an update of its own.
    updating_ = false;
    // Compared with the page from before the first round: listeners hear one net change, however
    // many rounds ran.
    if (visiblePage_ != before) {
        emit visiblePageChanged(visiblePage_);
    }
}

void VisibilityTracker::tell(quint64 id, bool visible)
{
    auto it = std::find_if(watches_.begin(), watches_.end(), [id](const Watch& w) { return w.id == id; });
    if (it == watches_.end()) {
        return;
    }
    // Set before the callback runs, so that a later round compares with what the widget has
    // already been told.
    it->visible = visible;
    const auto changed = it->changed; // the callback may unwatch itself
    guard([&] { changed(visible); },
          [](const QString& text) { qCWarning(lcVisibility) << "visibility callback failed:" << text; });
}

} // namespace toolkit
