/*
 * Turns locations into changes of page stacks: root_ holds whole pages, and the shell, where there
 * is one, is its first entry, with one more stack per branch inside it. Navigation calls queue a
 * step in run; the step resolves redirects, matches the result against the configured routes,
 * builds the page and pushes or truncates the stacks. Once the queue is empty, settle brings the
 * visible widgets, the signals and the keyboard in line with the stacks.
 */
#include "toolkit/src/router.h"

#include "toolkit/src/back_keys.h"
#include "toolkit/src/focus_return.h"
#include "toolkit/src/guard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace toolkit {

Q_LOGGING_CATEGORY(lcRouter, "toolkit.router")

QWidget* messagePage(const QString& text)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text, page);
    // The text may carry a location or an error message; as plain text, markup characters in it
    // show as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}

namespace {

// Makes `next` the branch host `stack` shows. A stack that switches marks
// each widget of the one it shows dirty apart, and the opaque page of the
// host then paints on its own and again with the stacks around it; shown
// first, its area is dirty as a whole and it paints once. The stack still
// hides the host it showed and moves the focus as before.
void showIn(QStackedWidget& stack, QWidget* next)
{
    if (stack.currentWidget() != next) {
        next->show();
    }
    stack.setCurrentWidget(next);
}

// A page takes the keyboard when clicked, unless it says otherwise or hands
// the keyboard to a widget of its own.
void letTakeFocus(QWidget* page)
{
    if (page != nullptr && page->focusPolicy() == Qt::NoFocus && page->focusProxy() == nullptr) {
        page->setFocusPolicy(Qt::ClickFocus);
    }
}

// Hidden and detached at once but deleted later, since the navigation may have been started by a
// handler of this very widget, which still has to return.
void discard(QWidget* widget)
{
    if (widget != nullptr) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
}

} // namespace

Router::Router(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config))
{
    // Never the keyboard's holder itself: a click beside a page's widgets
    // leaves it where it is. Keys the page leaves reach keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
    // Alt+Left and the back key come here before the widget that holds the
    // keyboard in a page, which may take them for its own arrows (a scroll
    // area, a drop-down, a slider).
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    rootLayout_ = new QStackedLayout(this);
    // One stack per configured branch, made before the first navigation, which indexes branches_
    // by the branch's number.
    branches_.resize(config_.branches.size());
    // The first page is built inside the constructor, so a slot connected afterwards misses the
    // signals of this navigation.
    if (!config_.initialLocation.isEmpty()) {
        go(config_.initialLocation);
    }
}

Router::~Router()
{
    // Pages go while the stacks are still whole: a page's teardown may ask
    // for the current page (closing its dialogs, say).
    const QList<QWidget*> pages = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Deleting the shell takes the branch pages inside it along. This path does not go through
    // remove, so no leave action runs.
    for (QWidget* page : pages) {
        delete page;
    }
}

// The outermost call works through the queue, including steps added meanwhile, and settles once at
// the end. A nested call returns as soon as its step is queued, so its caller does not see the
// effect yet. If a builder run by push calls go, the push completes, then go runs, and settle sees
// only the outcome of both.
void Router::run(std::function<void()> step)
{
    // A page built during a navigation that navigates itself waits its turn.
    queued_.push_back(std::move(step));
    if (navigating_) {
        return;
    }
    navigating_ = true;
    while (!queued_.empty()) {
        auto next = std::move(queued_.front());
        queued_.pop_front();
        // A failing step is logged and the loop goes on. The flag has to come down afterwards, or
        // later calls would only queue.
        guard(next, [](const QString& text) { qCWarning(lcRouter) << "navigation failed:" << text; });
    }
    navigating_ = false;
    // Runs with the flag down, so a slot that navigates in answer to a signal starts a round of
    // its own.
    settle();
}

// Notes the page on top as opened unasked. The number is drawn at the call, but the page is looked
// up in a queued step, after the navigations queued before it. If the count was 4, the entry gets
// 5: openedUnaskedSince(4) is true while the page is in a stack, openedUnaskedSince(5) is not true
// because of it.
void Router::markTopOpenedUnasked()
{
    const std::uint64_t mark = ++unaskedCount_;
    run([this, mark] {
        // Entries whose page has left the stacks go here, so the list does not grow with each
        // mark.
        std::erase_if(unasked_, [this](const auto& entry) { return !contains(entry.second.data()); });
        if (QWidget* top = currentPage()) {
            unasked_.emplace_back(mark, top);
        }
    });
}

bool Router::openedUnaskedSince(std::uint64_t mark) const
{
    return std::any_of(unasked_.begin(), unasked_.end(),
                       [this, mark](const auto& entry) { return entry.first > mark && contains(entry.second.data()); });
}

void Router::go(const QString& location, std::any extra)
{
    // Resolved when the step runs, not at the call, so a redirect sees the state the earlier steps
    // left.
    run([this, location, extra = std::move(extra)] { goTo(resolve(location, extra)); });
}

void Router::push(const QString& location, std::any extra)
{
    run([this, location, extra = std::move(extra)] { pushTo(resolve(location, extra)); });
}

void Router::replace(const QString& location, std::any extra)
{
    run([this, location, extra = std::move(extra)] {
        const Target target = resolve(location, extra);
        // Set only when nothing lies over the shell, so that the branch's top page is the one to
        // replace.
        BranchStack* branch = root_.size() == 1 ? shownBranch() : nullptr;
        if (branch != nullptr) {
            // With pages "/b" and "/b/7", replacing by "/b/8" drops "/b/7" and pushes onto "/b". A
            // branch's only page has nothing below it to push onto, so goTo takes over.
            if (branch->pages.size() > 1) {
                truncateBranch(*branch, branch->pages.size() - 1);
                pushTo(target);
            } else {
                goTo(target);
            }
        } else if (root_.size() > 1) {
            truncateRoot(root_.size() - 1);
            pushTo(target);
        } else {
            goTo(target);
        }
    });
}

// True means the step has run or, during another navigation, is queued. The page's pop guard is
// not asked here; maybePop does that.
bool Router::pop()
{
    if (!canPop()) {
        return false;
    }
    run([this] {
        // Pages over the shell come off before those of the branch beneath.
        if (root_.size() > 1) {
            truncateRoot(root_.size() - 1);
        } else if (BranchStack* branch = shownBranch()) {
            truncateBranch(*branch, branch->pages.size() - 1);
        }
    });
    return true;
}

bool Router::maybePop()
{
    if (!canPop()) {
        return false;
    }
    if (Page* top = topPage(); top != nullptr && top->guard) {
        // Stays false when the guard fails, so a page whose guard breaks is kept rather than lost.
        bool allowed = false;
        guard([&] { allowed = top->guard(); },
              [](const QString& text) { qCWarning(lcRouter) << "pop guard failed:" << text; });
        if (!allowed) {
            return false;
        }
    }
    return pop();
}

// The last page always stays: a shell with a page over it can pop, a shell whose branch holds one
// page cannot, nor can a single page without a shell.
bool Router::canPop() const
{
    if (root_.size() > 1) {
        return true;
    }
    const BranchStack* branch = shownBranch();
    return branch != nullptr && branch->pages.size() > 1;
}

void Router::goBranch(int index)
{
    if (index < 0 || index >= branchCount()) {
        return;
    }
    // Without a shell there is no branch to switch to; going to the branch's path makes one.
    if (!hasShell()) {
        go(config_.branches[index].path);
        return;
    }
    run([this, index] {
        const BranchStack& branch = branches_[index];
        const bool reselect = index == currentBranch_;
        // Another branch comes back at the page it was left on, the shown one returns to its root.
        // With "/b" and "/b/7" in branch 1, selecting it from branch 0 wants "/b/7" and keeps both
        // pages; selecting it again wants "/b" and drops "/b/7".
        const QString wanted =
            reselect || branch.pages.empty() ? config_.branches[index].path : branch.pages.back().location;
        // Resolved again although the page may exist already, so that a redirect can still send
        // the user elsewhere. Only an unchanged text in the same branch leads on to the plain
        // switch below.
        const Target target = resolve(wanted, {});
        if (target.kind == Target::Kind::Cover || target.kind == Target::Kind::Error ||
            target.branch != index || target.match.location.text != wanted) {
            goTo(target); // redirected elsewhere
            return;
        }
        // Leaves the shell alone in root_, so no page covers the branch.
        truncateRoot(1);
        if (reselect && !branches_[index].pages.empty()) {
            truncateBranch(branches_[index], 1);
        }
        showBranch(index);
    });
}

// Zero for an index out of range and for a branch not opened yet.
int Router::branchDepth(int index) const
{
    if (index < 0 || index >= branchCount()) {
        return 0;
    }
    return static_cast<int>(branches_[index].pages.size());
}

// Updated by settle, so during a navigation this is still the location settled before, while
// currentPage already reads the changed stacks.
QString Router::location() const
{
    return shownLocation_;
}

// The casts only reach topPage, which changes nothing. Null while there is no page, also while the
// shell is being made.
QWidget* Router::currentPage() const
{
    return const_cast<Router*>(this)->topPage() ? const_cast<Router*>(this)->topPage()->widget.data() : nullptr;
}

std::any Router::currentExtra() const
{
    const Page* top = const_cast<Router*>(this)->topPage();
    return top != nullptr ? top->extra : std::any();
}

// Finds pages that are covered or in a hidden branch too, and the shell itself. Null is turned
// away first, as an entry whose widget is null would compare equal to it.
bool Router::contains(const QWidget* page) const
{
    if (page == nullptr) {
        return false;
    }
    for (const Page& entry : root_) {
        if (entry.widget == page) {
            return true;
        }
    }
    for (const BranchStack& branch : branches_) {
        for (const Page& entry : branch.pages) {
            if (entry.widget == page) {
                return true;
            }
        }
    }
    return false;
}

// The page has to be in a stack already: called from its own builder, before the page is pushed,
// this finds no entry and changes nothing.
void Router::setPopGuard(QWidget* page, std::function<bool()> guardFn)
{
    for (Page& entry : root_) {
        if (entry.widget == page) {
            entry.guard = guardFn;
        }
    }
    for (BranchStack& branch : branches_) {
        for (Page& entry : branch.pages) {
            if (entry.widget == page) {
                entry.guard = guardFn;
            }
        }
    }
}

// Finds the entry as setPopGuard does. The action runs when the page is taken off its stack or
// goes with the shell, not when another page merely covers it.
void Router::setLeaveAction(QWidget* page, std::function<void()> leave)
{
    for (Page& entry : root_) {
        if (entry.widget == page) {
            entry.leave = leave;
        }
    }
    for (BranchStack& branch : branches_) {
        for (Page& entry : branch.pages) {
            if (entry.widget == page) {
                entry.leave = leave;
            }
        }
    }
}

// Callers have taken the entry off its stack before, so a leave action that asks the router finds
// the page gone, while the widget itself is still whole until discard.
void Router::remove(Page& page)
{
    if (page.leave && page.widget) {
        guard(page.leave, [](const QString& text) { qCWarning(lcRouter) << "leave action failed:" << text; });
    }
    discard(page.widget);
}

// Installed on the application, so it sees the events of every object in it; the cheap checks of
// type and key come before the ancestor lookup.
bool Router::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
        isBackKey(static_cast<QKeyEvent*>(event))) {
        auto* widget = static_cast<QWidget*>(watched);
        // A page's own widget, not a popup of one (a drop-down's list).
        if (isAncestorOf(widget) && widget->window() == window()) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            // Swallowed even when nothing could be popped, so the widget does not act on a back
            // key in one place and lose it in another.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Router::keyPressEvent(QKeyEvent* event)
{
    if (isBackKey(event)) {
        // Held down it goes back once: the page below has the keyboard next.
        if (!event->isAutoRepeat()) {
            maybePop();
        }
        // Accepted for repeats and refused pops too, so the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Router::focusNextPrevChild(bool next)
{
    // Qt counts a widget with a focus proxy as a stop and lands on the
    // proxy: a page whose first field comes after its bar in the chain would
    // send Tab back to that field before the bar, and the router, which
    // proxies to the page, sends it there from anywhere.
    return stepFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
}

// Follows the redirect until it gives nothing or the same location, then matches that. "/a" to
// "/b" to "/c" ends at "/c"; "/a" to "/b" to "/a" is a loop, as seen already holds "/a".
Router::Target Router::resolve(const QString& location, std::any extra) const
{
    QString current = location;
    if (config_.redirect) {
        QStringList seen{current};
        int redirects = 0;
        while (true) {
            std::optional<QString> next;
            QString failure;
            guard([&] { next = config_.redirect(Location::parse(current)); },
                  [&](const QString& text) { failure = text; });
            if (!failure.isEmpty()) {
                Target error;
                // A failed redirect reports the location it failed on; the loop and limit errors
                // below report the one first asked for.
                error.match.location = Location::parse(current);
                error.error = QStringLiteral("Redirect failed: ") + failure;
                return error;
            }
            if (!next || *next == current) {
                break;
            }
            // The limit counts the redirects followed: with a limit of 2 the third is refused. A
            // loop not closed within the limit is reported as too many redirects.
            if (++redirects > config_.redirectLimit || seen.contains(*next)) {
                Target error;
                error.match.location = Location::parse(location);
                error.error = redirects > config_.redirectLimit ? QStringLiteral("Too many redirects")
                                                                : QStringLiteral("Redirect loop");
                return error;
            }
            seen << *next;
            current = *next;
        }
    }
    return match(current, std::move(extra));
}

// The first match wins: branch by branch the path and then its routes, and the routes outside
// branches last. A pattern "/t/:id" listed before "/t/new" would take "/t/new" with id "new", so
// the narrower one belongs first.
Router::Target Router::match(const QString& location, std::any extra) const
{
    Target target;
    target.match.location = Location::parse(location);
    target.match.extra = std::move(extra);
    const QString& path = target.match.location.path;
    auto take = [&](Target::Kind kind, int branch, const QString& pattern, const PageBuilder& build) {
        if (auto parameters = matchPattern(pattern, path)) {
            target.kind = kind;
            target.branch = branch;
            // Points into config_, so the target is good only while the configuration stays as it
            // is.
            target.build = &build;
            target.match.pattern = pattern;
            target.match.pathParameters = std::move(*parameters);
            return true;
        }
        return false;
    };
    for (int i = 0; i < branchCount(); ++i) {
        const Branch& branch = config_.branches[i];
        if (take(Target::Kind::BranchRoot, i, branch.path, branch.build)) {
            return target;
        }
        for (const Route& route : branch.routes) {
            if (take(Target::Kind::InBranch, i, route.pattern, route.build)) {
                return target;
            }
        }
    }
    for (const Route& route : config_.routes) {
        if (take(Target::Kind::Cover, -1, route.pattern, route.build)) {
            return target;
        }
    }
    target.error = QStringLiteral("Page not found: ") + path;
    return target;
}

// Gives a page in every case: a missing builder, one that fails and one that returns null all end
// in errorPage. That is why callers push the result unchecked.
QWidget* Router::buildPage(const Target& target) const
{
    if (target.kind == Target::Kind::Error || target.build == nullptr || !*target.build) {
        return errorPage(target.match.location, target.error);
    }
    QWidget* page = nullptr;
    QString failure;
    guard([&] { page = (*target.build)(target.match); }, [&](const QString& text) { failure = text; });
    if (page == nullptr) {
        return errorPage(target.match.location,
                         failure.isEmpty() ? QStringLiteral("No page for ") + target.match.location.path : failure);
    }
    return page;
}

QWidget* Router::errorPage(const Location& location, const QString& message) const
{
    qCWarning(lcRouter) << message << "at" << location.text;
    QWidget* page = nullptr;
    if (config_.errorPage) {
        // A custom error page that fails or returns null falls back to the plain message.
        guard([&] { page = config_.errorPage(location, message); }, Dropped{"building the error page"});
    }
    return page != nullptr ? page : messagePage(message);
}

// Starts over at the target. A page outside the branches replaces everything, the shell with all
// its branches included; a branch target keeps the shell and the other branches' pages.
void Router::goTo(const Target& target)
{
    const QString& text = target.match.location.text;
    if (target.kind == Target::Kind::Cover || target.kind == Target::Kind::Error) {
        // Same location as the only page: that page stays.
        if (target.kind == Target::Kind::Cover && root_.size() == 1 && !hasShell() && root_[0].location == text) {
            return;
        }
        // Built before the old pages go, so the builder still finds them in the router.
        QWidget* page = buildPage(target);
        truncateRoot(0);
        pushRoot(text, page, target.match.extra);
        return;
    }
    ensureShell();
    truncateRoot(1);
    BranchStack& branch = branches_[target.branch];
    // A page inside a branch gets the branch's root beneath it, so back leads there: going to
    // "/b/7" leaves "/b" and "/b/7".
    const QString rootLocation =
        target.kind == Target::Kind::BranchRoot ? text : config_.branches[target.branch].path;
    // The root is kept, state and all, only if its location text is the same: one opened as
    // "/b?x=1" is rebuilt for "/b".
    if (!branch.pages.empty() && branch.pages.front().location == rootLocation) {
        truncateBranch(branch, 1);
    } else {
        truncateBranch(branch, 0);
        QWidget* root = target.kind == Target::Kind::BranchRoot ? buildPage(target)
                                                                : buildPage(match(rootLocation, {}));
        pushBranch(target.branch, rootLocation, root,
                   target.kind == Target::Kind::BranchRoot ? target.match.extra : std::any());
    }
    if (target.kind == Target::Kind::InBranch) {
        pushBranch(target.branch, text, buildPage(target), target.match.extra);
    }
    showBranch(target.branch);
}

// Puts the target on top of what is there. A branch target first clears the pages over the shell,
// which would hide it, and without a shell it becomes a goTo.
void Router::pushTo(const Target& target)
{
    const QString& text = target.match.location.text;
    if (target.kind == Target::Kind::Cover || target.kind == Target::Kind::Error) {
        pushRoot(text, buildPage(target), target.match.extra);
        return;
    }
    if (!hasShell()) {
        goTo(target);
        return;
    }
    truncateRoot(1);
    BranchStack& branch = branches_[target.branch];
    if (target.kind == Target::Kind::BranchRoot) {
        // Pushing the root of a branch already opened only shows that branch, with the pages it
        // has.
        if (branch.pages.empty()) {
            pushBranch(target.branch, text, buildPage(target), target.match.extra);
        }
    } else {
        // The root goes in first, so the pushed page has something to go back to.
        if (branch.pages.empty()) {
            const QString& rootLocation = config_.branches[target.branch].path;
            pushBranch(target.branch, rootLocation, buildPage(match(rootLocation, {})));
        }
        pushBranch(target.branch, text, buildPage(target), target.match.extra);
    }
    showBranch(target.branch);
}

bool Router::hasShell() const
{
    // Both sides are checked, as a null shell_ would equal a first entry whose widget is null.
    return !shell_.isNull() && !root_.empty() && root_.front().widget == shell_;
}

const Router::BranchStack* Router::shownBranch() const
{
    if (!hasShell() || currentBranch_ < 0 || currentBranch_ >= static_cast<int>(branches_.size())) {
        return nullptr;
    }
    return &branches_[static_cast<std::size_t>(currentBranch_)];
}

Router::BranchStack* Router::shownBranch()
{
    // Without as_const this would call itself without end.
    return const_cast<BranchStack*>(std::as_const(*this).shownBranch());
}

void Router::ensureShell()
{
    if (hasShell()) {
        return;
    }
    // The shell has to be the first entry of root_, so pages shown without one leave now.
    truncateRoot(0);
    branchArea_ = new QStackedWidget;
    for (BranchStack& branch : branches_) {
        branch.host = new QStackedWidget(branchArea_);
        branch.pages.clear();
        branchArea_->addWidget(branch.host);
    }
    QWidget* shell = nullptr;
    if (config_.shell) {
        guard([&] { shell = config_.shell(*this, branchArea_); },
              [](const QString& text) { qCWarning(lcRouter) << "shell failed:" << text; });
    }
    if (shell == nullptr) {
        // The bare branch stack stands in when no shell is made, so hasShell holds either way.
        shell = branchArea_;
    }
    shell_ = shell;
    // No branch shows until showBranch picks one; topPage gives null meanwhile.
    currentBranch_ = -1;
    root_.push_back({QString(), shell_, {}});
    rootLayout_->addWidget(shell_);
}

void Router::truncateRoot(std::size_t keep)
{
    while (root_.size() > keep) {
        Page page = std::move(root_.back());
        root_.pop_back();
        // With the shell go the stacks inside it. They are emptied before their leave actions run,
        // top page first, and the pointers are reset so that ensureShell makes new hosts.
        if (page.widget && page.widget == shell_) {
            for (BranchStack& branch : branches_) {
                // The shell takes its pages with it; each still leaves.
                std::vector<Page> pages = std::move(branch.pages);
                branch.pages.clear();
                branch.host = nullptr;
                for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
                    if (it->leave && it->widget) {
                        guard(it->leave,
                              [](const QString& text) { qCWarning(lcRouter) << "leave action failed:" << text; });
                    }
                }
            }
            branchArea_ = nullptr;
            shell_ = nullptr;
            currentBranch_ = -1;
        }
        // Null if the widget was deleted elsewhere; its entry still goes.
        if (page.widget) {
            rootLayout_->removeWidget(page.widget);
        }
        remove(page);
    }
}

// Takes pages off from the top. Keeping 0 leaves the branch empty, and a root must follow before
// it shows; showBranch builds one if the caller has not.
void Router::truncateBranch(BranchStack& branch, std::size_t keep)
{
    while (branch.pages.size() > keep) {
        Page page = std::move(branch.pages.back());
        branch.pages.pop_back();
        if (page.widget && branch.host != nullptr) {
            branch.host->removeWidget(page.widget);
        }
        remove(page);
    }
}

// Adds the page without bringing it to the front, which is left to settle.
void Router::pushRoot(const QString& location, QWidget* page, std::any extra)
{
    letTakeFocus(page);
    root_.push_back({location, page, {}, std::move(extra)});
    rootLayout_->addWidget(page);
}

// Needs the branch's host, so the shell must exist.
void Router::pushBranch(int index, const QString& location, QWidget* page, std::any extra)
{
    letTakeFocus(page);
    BranchStack& branch = branches_[index];
    branch.pages.push_back({location, page, {}, std::move(extra)});
    branch.host->addWidget(page);
}

void Router::showBranch(int index)
{
    BranchStack& branch = branches_[index];
    // A branch builds its root on the first visit, so those never opened cost no pages.
    if (branch.pages.empty()) {
        const QString& rootLocation = config_.branches[index].path;
        pushBranch(index, rootLocation, buildPage(match(rootLocation, {})));
    }
    currentBranch_ = index;
}

// The pointer leads into a stack and holds only until that stack changes.
Router::Page* Router::topPage()
{
    if (root_.empty()) {
        return nullptr;
    }
    if (root_.size() == 1 && hasShell()) {
        // Nothing while the shell is being made and no branch shows yet.
        BranchStack* branch = shownBranch();
        return branch == nullptr || branch->pages.empty() ? nullptr : &branch->pages.back();
    }
    return &root_.back();
}

void Router::settle()
{
    if (!root_.empty() && root_.back().widget) {
        rootLayout_->setCurrentWidget(root_.back().widget);
    }
    if (hasShell()) {
        // Hidden branches are brought up to date too, so a later switch shows their top page at
        // once.
        for (BranchStack& branch : branches_) {
            if (branch.host != nullptr && !branch.pages.empty()) {
                branch.host->setCurrentWidget(branch.pages.back().widget);
            }
        }
        showIn(*branchArea_, branches_[currentBranch_].host);
    }
    const int branch = currentBranch();
    const Page* top = topPage();
    // A copy, since a slot of branchChanged may navigate and free the entry top points to.
    const QString location = top != nullptr ? top->location : QString();
    if (branch != shownBranch_) {
        // Noted before the signal: if a slot navigates and settle runs again inside it, the same
        // change is not announced twice.
        shownBranch_ = branch;
        if (branch >= 0) {
            emit branchChanged(branch);
        }
    }
    if (location != shownLocation_) {
        shownLocation_ = location;
        emit locationChanged(location);
    }
    // Before pagesChanged, which goes out after each round even if nothing moved, so its slots
    // find the keyboard already placed.
    focusShownPage();
    emit pagesChanged();
}

void Router::focusShownPage()
{
    QWidget* page = currentPage();
    const bool arrived = page != shownPage_;
    shownPage_ = page;
    // Focus given to the router lands on the shown page.
    setFocusProxy(page);
    // Before the window shows, the page is only noted as the one to have it.
    if (page == nullptr || (window()->isVisible() && !page->isVisible())) {
        return;
    }
    QWidget* focused = window()->focusWidget();
    if (!arrived && focused != nullptr && (focused == page || page->isAncestorOf(focused))) {
        return; // where the user left it in the page
    }
    // Only a visible holder outside the router counts; the window itself, or a widget hidden by
    // the navigation, does not keep the keyboard from the page.
    if (focused != nullptr && focused != window() && !isAncestorOf(focused) && focused->isVisible()) {
        return; // an overlay over the page holds it
    }
    page->setFocus(Qt::OtherFocusReason);
}

} // namespace toolkit
