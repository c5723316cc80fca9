#pragma once
// A list view with pull-to-refresh above it and a trailing row below it: a
// spinner while the next page loads, nothing once there are no more pages.
// On the desktop a pull is a mouse drag, or a wheel turn, past the top of the
// list. Near the end of the list it asks for the next page, once per page,
// also while the list is shorter than the view. A refresh, or a reload the
// page says runs, supersedes the page request running: its spinner ends, its
// late end changes nothing, and the list asks again once the reload is over.
// An empty list shows an optional empty-state widget instead.

#include "toolkit/src/page_clock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QLabel;
class QListView;
class QStackedWidget;

namespace toolkit {

class RefreshableList : public QWidget {
    Q_OBJECT
public:
    // How far the list must be pulled to refresh, in logical pixels.
    static constexpr int kTriggerDistance = 70;
    // The next page is asked for this close to the end.
    static constexpr int kNearEndDistance = 70;
    // How long the header shows the result of a refresh.
    static constexpr std::chrono::milliseconds kResultDuration{1000};
    // A wheel pull short of the trigger springs back after this pause.
    static constexpr std::chrono::milliseconds kWheelSettle{300};

    enum class HeaderState { Idle, Pulling, Armed, Refreshing, Succeeded, Failed };
    enum class FooterState { Idle, Loading, NoMore, Failed };

    // The row after a failed page and after the last page shows only with
    // setFooterNotesShown; an empty text hides it too.
    struct Texts {
        QString pull = QStringLiteral("Pull to refresh");
        QString release = QStringLiteral("Release to refresh");
        QString refreshing = QStringLiteral("Refreshing…");
        QString refreshed = QStringLiteral("Refresh completed");
        QString refreshFailed = QStringLiteral("Refresh failed");
        QString loading = QStringLiteral("Loading…");
        QString noMore = QStringLiteral("No more data");
        QString loadFailed = QStringLiteral("Load failed");
    };

    // What every list shows unless told otherwise: its texts, read again on
    // a language change, and the spinner of its trailing row. The app sets
    // it once, before its first list; without it a list shows Texts' own
    // and a text alone while loading.
    struct Look {
        std::function<Texts()> texts;
        std::function<QWidget*(QWidget* parent)> spinner;
    };
    static void setDefaultLook(Look look);

    explicit RefreshableList(QWidget* parent = nullptr);
    explicit RefreshableList(PageClock& clock, QWidget* parent = nullptr);
    ~RefreshableList() override;

    // The model is not taken over.
    void setModel(QAbstractItemModel* model);
    [[nodiscard]] QListView* view() const;

    // Shown instead of the list while the model has no rows and no refresh
    // runs; taken over (the old one is deleted). A pull works on it too,
    // unless setEmptyStatePulled(false).
    void setEmptyState(QWidget* widget);
    [[nodiscard]] QWidget* emptyState() const { return empty_.data(); }
    [[nodiscard]] bool isEmptyStateShown() const;

    // Whether a drag or wheel pull refreshes (on by default); a list that
    // is loaded once turns it off.
    void setPullEnabled(bool enabled) { pullEnabled_ = enabled; }
    [[nodiscard]] bool isPullEnabled() const { return pullEnabled_; }
    // Whether a pull on the empty state refreshes (on by default); off, only
    // the rows are pulled, as an empty view that does not scroll is not.
    void setEmptyStatePulled(bool pulled) { emptyPulled_ = pulled; }
    [[nodiscard]] bool isEmptyStatePulled() const { return emptyPulled_; }

    // Shows the header refreshing and says refreshRequested, unless a
    // refresh runs already.
    void triggerRefresh();
    // Shows the result for kResultDuration, then folds the header away.
    void finishRefresh(bool success = true);
    [[nodiscard]] bool isRefreshing() const { return header_ == HeaderState::Refreshing; }

    // A page request the list started with nearEnd. The page keeps it while
    // the page loads and ends it with finish; once a refresh or reload has
    // superseded it, it is no longer current and finish changes nothing.
    class PageRequest {
    public:
        PageRequest() = default;
        [[nodiscard]] bool isCurrent() const;
        // finishLoadMore while current.
        void finish(bool success = true) const;

    private:
        friend class RefreshableList;
        PageRequest(RefreshableList* list, std::uint64_t number);

        QPointer<RefreshableList> list_;
        std::uint64_t number_ = 0;
    };
    // The page request nearEnd started last; answer nearEnd with it.
    [[nodiscard]] PageRequest pageRequest();

    // Ends the running page request: rows appended or this call allow the
    // next one. After a failure the next one waits until the list scrolls.
    // Without a running request it changes nothing.
    void finishLoadMore(bool success = true);
    [[nodiscard]] bool isLoadingMore() const { return loadingMore_; }
    // Whether a reload other than a pull runs (the first load, Retry, a
    // filter): it supersedes the running page request, and no next page is
    // asked for until it ends.
    void setReloading(bool reloading);
    [[nodiscard]] bool isReloading() const { return reloading_; }
    // Without more pages the footer says so and nearEnd stays quiet.
    void setHasMore(bool hasMore);
    [[nodiscard]] bool hasMore() const { return hasMore_; }
    // How close to the end nearEnd is said (kNearEndDistance by default).
    void setNearEndDistance(int distance) { nearEndDistance_ = distance; }

    // Texts of this list from now on; a language change no longer reads
    // the default look's.
    void setTexts(const Texts& texts);
    // Whether the trailing row says "Load failed" after a failed page and
    // "No more data" after the last one (off by default: the row goes).
    void setFooterNotesShown(bool shown);
    // Whether the trailing row is the list's last row, scrolling with the
    // rows: the spinner alone while a page loads, else nothing. Off by
    // default: a strip under the list.
    void setFooterInList(bool inList);
    [[nodiscard]] bool isFooterInList() const { return footerInList_; }
    [[nodiscard]] HeaderState headerState() const { return header_; }
    [[nodiscard]] FooterState footerState() const { return footer_; }
    [[nodiscard]] int pullDistance() const { return pull_; }
    [[nodiscard]] QLabel* headerLabel() const { return headerLabel_; }
    // The trailing row, its text and its spinner (null without a look's).
    [[nodiscard]] QWidget* footerRow() const { return footerRow_; }
    [[nodiscard]] QLabel* footerLabel() const { return footerLabel_; }
    [[nodiscard]] QWidget* footerSpinner() const { return footerSpinner_; }

signals:
    void refreshRequested();
    // The view is near the end (or shows every row): load the next page.
    void nearEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class View;

    void build();
    void watchForPull(QWidget* widget);
    [[nodiscard]] bool atTop() const;
    void setPull(int distance);
    void releasePull();
    void startRefresh();
    void setHeader(HeaderState state);
    void setFooter(FooterState state);
    void updateBody();
    void scheduleCheck();
    void checkNearEnd();
    void onRowsAppended();
    void supersedeLoadMore();
    void placeFooter();

    PageClock& clock_;
    Texts texts_;
    View* view_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* headerLabel_ = nullptr;
    QWidget* footerRow_ = nullptr;
    QLabel* footerLabel_ = nullptr;
    QWidget* footerSpinner_ = nullptr;
    bool ownTexts_ = false;
    bool footerNotes_ = false;
    bool footerInList_ = false;
    QPointer<QWidget> empty_;
    QPointer<QAbstractItemModel> model_;
    HeaderState header_ = HeaderState::Idle;
    FooterState footer_ = FooterState::Idle;
    int pull_ = 0;
    bool pullEnabled_ = true;
    bool emptyPulled_ = true;
    bool pressed_ = false;
    bool pulling_ = false;
    int pressY_ = 0;
    std::unique_ptr<PageTimer> headerTimer_;
    bool loadingMore_ = false;
    // Raised by every page request and by what supersedes one.
    std::uint64_t pageRequest_ = 0;
    bool reloading_ = false;
    bool hasMore_ = true;
    int nearEndDistance_ = kNearEndDistance;
    bool waitForScroll_ = false;
    // The scroll bar's value before its last change.
    int lastScrollValue_ = 0;
    bool checkQueued_ = false;
};

} // namespace toolkit
