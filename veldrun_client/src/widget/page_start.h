#pragma once
// How a page starts: one rule for every page.
//  - What the page loads when it opens goes through `startFirstLoad` from the
//    constructor: queued, so it runs after the build and before the first
//    paint, and never once the page has gone.
//  - What needs the page on the router's stack or on screen (a pop guard, a
//    leave action) goes through `onFirstShow`. The keyboard needs nothing:
//    the router gives it to the page it shows (or the page's focus proxy).
//  - A page that must be fresh each time it comes fully into view (a shell
//    tab, a page others open pages over) uses `reloadWhenVisible` instead of
//    a first load.

#include <functional>

class QWidget;

namespace toolkit {
class VisibilityTracker;
}

namespace veldrun {

class PageContext;

// Runs `load` once, on the next turn of the event loop, while `page` lives.
void startFirstLoad(QWidget* page, std::function<void()> load);
// Runs `shown` once, as `page` is first shown (on the router's stack by
// then); never when it goes unshown.
void onFirstShow(QWidget* page, std::function<void()> shown);
// Runs `reload` each time `page` becomes fully visible: its first showing, a
// return to its tab, a page or dialog over it closing. The tracker is the
// page's child.
toolkit::VisibilityTracker* reloadWhenVisible(const PageContext& context, QWidget* page, std::function<void()> reload);

} // namespace veldrun
