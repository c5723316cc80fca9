#pragma once
// Location-based navigation: a table of routes building pages from their
// location, a shell of branches each with its own page stack, and pages
// that cover the shell. The page shown takes the keyboard.

#include "toolkit/src/route_match.h"

#include <QPointer>
#include <QWidget>

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace toolkit {

// A centred plain-text page (error pages, missing arguments).
QWidget* messagePage(const QString& text);

class Router : public QWidget {
    Q_OBJECT
public:
    // Makes the page of a matched location; a null page or an exception
    // shows the error page instead.
    using PageBuilder = std::function<QWidget*(const RouteMatch&)>;

    struct Route {
        QString pattern;
        PageBuilder build;
    };

    // One branch of the shell: its first page and the routes pushed inside it.
    struct Branch {
        QString path;
        PageBuilder build;
        std::vector<Route> routes;
    };

    // Makes the frame around the branches; it must show `branchArea`.
    using ShellBuilder = std::function<QWidget*(Router& router, QWidget* branchArea)>;
    // Another location to go to instead, or nothing.
    using Redirect = std::function<std::optional<QString>(const Location& target)>;
    using ErrorBuilder = std::function<QWidget*(const Location& location, const QString& message)>;

    struct Config {
        QString initialLocation = QStringLiteral("/"); // empty: nothing until the first go()
        std::vector<Branch> branches;
        ShellBuilder shell;
        std::vector<Route> routes; // pages that cover the shell
        Redirect redirect;
        int redirectLimit = 5;
        ErrorBuilder errorPage; // default: messagePage
    };

    // Builds the page of the initial location at once (none when it is empty).
    // Once a navigation has settled, the page on top takes the keyboard
    // (`setFocus`, so a page that names a focus proxy gives it to that, its
    // first text field say) unless the keyboard is already in it, or in an
    // overlay over it, which gives it back when it closes. The router's own
    // focus proxy is that page, so `setFocus()` on the router lands there too.
    // A page without a focus policy or proxy takes the keyboard when clicked.
    // Tab and Backtab step through the stops of the pages, never onto a
    // widget that hands the keyboard to another (a page, the router): that
    // one is a stop of its own where it stands.
    explicit Router(Config config, QWidget* parent = nullptr);
    ~Router() override;

    // Replaces the whole stack; a branch location shows that branch with its
    // stack reset to that location.
    void go(const QString& location, std::any extra = {});
    // Puts the location's page on top. A branch location closes the pages
    // covering the shell and is pushed inside its branch.
    void push(const QString& location, std::any extra = {});
    // Replaces the top page.
    void replace(const QString& location, std::any extra = {});
    // Removes the top page; false when there is only one.
    bool pop();
    // As pop, but a page's pop guard may refuse (the back key, back arrows).
    bool maybePop();
    [[nodiscard]] bool canPop() const;
    // True while a navigation runs, until its stacks have settled.
    [[nodiscard]] bool isNavigating() const { return navigating_; }

    // Shows branch `index`; the shown branch returns to its first page.
    void goBranch(int index);
    [[nodiscard]] int currentBranch() const { return hasShell() ? currentBranch_ : -1; }
    [[nodiscard]] int branchCount() const { return static_cast<int>(config_.branches.size()); }
    [[nodiscard]] int branchDepth(int index) const;
    [[nodiscard]] int rootDepth() const { return static_cast<int>(root_.size()); }
    [[nodiscard]] QWidget* shell() const { return shell_.data(); }

    [[nodiscard]] QString location() const;
    [[nodiscard]] QWidget* currentPage() const;
    // The object the top page was opened with; empty when none.
    [[nodiscard]] std::any currentExtra() const;
    // Whether `page` is on one of the stacks (still mounted).
    [[nodiscard]] bool contains(const QWidget* page) const;
    // `guard` answers whether maybePop may remove `page`; when it refuses it
    // runs its own flow.
    void setPopGuard(QWidget* page, std::function<bool()> guard);
    // `leave` runs when a navigation takes `page` off its stack (a pop, a
    // replace, a go that replaces the stack), before the page goes; not when
    // the router itself goes.
    void setLeaveAction(QWidget* page, std::function<void()> leave);

    // Pages the app opens by itself, not at the user's word (a battle that
    // began): an action that waits before it navigates takes a mark first,
    // and navigates only when no such page came on top since
    // (`openedUnaskedSince`), so that it never covers one.
    [[nodiscard]] std::uint64_t unaskedMark() const { return unaskedCount_; }
    // Marks the page on top, once the navigation under way is done, as
    // opened by the app by itself.
    void markTopOpenedUnasked();
    // Whether a page marked after `mark` is still on a stack.
    [[nodiscard]] bool openedUnaskedSince(std::uint64_t mark) const;

signals:
    void locationChanged(const QString& location);
    void branchChanged(int index);
    // After every navigation, once the stacks have settled (the top page may
    // have changed even when the location did not).
    void pagesChanged();

protected:
    // Alt+Left and the back key go back (once while held), wherever the
    // keyboard is in the page shown.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Page {
        QString location;
        QPointer<QWidget> widget;
        std::function<bool()> guard;
        std::any extra;
        std::function<void()> leave;
    };
    struct BranchStack {
        QStackedWidget* host = nullptr;
        std::vector<Page> pages;
    };
    struct Target {
        enum class Kind { BranchRoot, InBranch, Cover, Error } kind = Kind::Error;
        int branch = -1;
        const PageBuilder* build = nullptr;
        RouteMatch match;
        QString error;
    };

    void run(std::function<void()> step);
    [[nodiscard]] Target resolve(const QString& location, std::any extra) const;
    [[nodiscard]] Target match(const QString& location, std::any extra) const;
    [[nodiscard]] QWidget* buildPage(const Target& target) const;
    [[nodiscard]] QWidget* errorPage(const Location& location, const QString& message) const;

    void goTo(const Target& target);
    void pushTo(const Target& target);
    [[nodiscard]] bool hasShell() const;
    // The branch shown in the shell, or nothing (no shell, or none shown yet).
    [[nodiscard]] const BranchStack* shownBranch() const;
    BranchStack* shownBranch();
    void ensureShell();
    void truncateRoot(std::size_t keep);
    void truncateBranch(BranchStack& branch, std::size_t keep);
    void pushRoot(const QString& location, QWidget* page, std::any extra = {});
    void pushBranch(int index, const QString& location, QWidget* page, std::any extra = {});
    void showBranch(int index);
    void settle();
    void focusShownPage();
    // Runs the page's leave action, then discards it.
    static void remove(Page& page);
    [[nodiscard]] Page* topPage();

    Config config_;
    QStackedLayout* rootLayout_ = nullptr;
    std::vector<Page> root_;
    QPointer<QWidget> shell_;
    QStackedWidget* branchArea_ = nullptr;
    std::vector<BranchStack> branches_;
    int currentBranch_ = -1;
    int shownBranch_ = -1;
    QString shownLocation_;
    // The top page when the last navigation settled.
    QPointer<QWidget> shownPage_;
    bool navigating_ = false;
    std::deque<std::function<void()>> queued_;
    std::uint64_t unaskedCount_ = 0;
    // The pages opened unasked, with their marks.
    std::vector<std::pair<std::uint64_t, QPointer<QWidget>>> unasked_;
};

// A builder for routes that need an extra object of type T: any other or no
// object gives messagePage(missingText).
template <class T>
Router::PageBuilder requireExtra(std::function<QWidget*(const RouteMatch&, const T&)> build, QString missingText)
{
    return [build = std::move(build), missingText = std::move(missingText)](const RouteMatch& match) -> QWidget* {
        if (const T* extra = match.extraAs<T>()) {
            return build(match, *extra);
        }
        return messagePage(missingText);
    };
}

} // namespace toolkit
