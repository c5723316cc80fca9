#pragma once
// A list view with pull-to-refresh above it and a trailing row below it: a
// spinner while the next page loads, nothing once there are no more pages.
// On the desktop a pull is a mouse drag, or a wheel turn, past the top of the
// list. Near the end of the list it asks for the next page, once per page,
// also while the list is shorter than the view. An empty list shows an
// optional empty-state widget instead.

#include "toolkit/src/page_clock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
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
    // runs; taken over (the old one is deleted). A pull works on it too.
    void setEmptyState(QWidget* widget);
    [[nodiscard]] QWidget* emptyState() const { return empty_.data(); }
    [[nodiscard]] bool isEmptyStateShown() const;

    // Whether a drag or wheel pull refreshes (on by default); a list that
    // is loaded once turns it off.
    void setPullEnabled(bool enabled) { pullEnabled_ = enabled; }
    [[nodiscard]] bool isPullEnabled() const { return pullEnabled_; }

    // Shows the header refreshing and says refreshRequested, unless a
    // refresh runs already.
    void triggerRefresh();
    // Shows the result for kResultDuration, then folds the header away.
    void finishRefresh(bool success = true);
    [[nodiscard]] bool isRefreshing() const { return header_ == HeaderState::Refreshing; }

    // Ends the running page request: rows appended or this call allow the
    // next one. After a failure the next one waits until the list scrolls.
    void finishLoadMore(bool success = true);
    [[nodiscard]] bool isLoadingMore() const { return loadingMore_; }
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
    QPointer<QWidget> empty_;
    QPointer<QAbstractItemModel> model_;
    HeaderState header_ = HeaderState::Idle;
    FooterState footer_ = FooterState::Idle;
    int pull_ = 0;
    bool pullEnabled_ = true;
    bool pressed_ = false;
    bool pulling_ = false;
    int pressY_ = 0;
    std::unique_ptr<PageTimer> headerTimer_;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    int nearEndDistance_ = kNearEndDistance;
    bool waitForScroll_ = false;
    // The scroll bar's value before its last change.
    int lastScrollValue_ = 0;
    bool checkQueued_ = false;
};

} // namespace toolkit
