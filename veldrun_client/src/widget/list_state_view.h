#pragma once
// The body of a list page, on the page-state pane: a spinner while the
// first load runs with nothing to show, the list (pull-to-refresh, paging)
// while it has rows, else the failed view (the failure's text and Retry)
// after a failed load, or the empty view. A pull works on the empty and
// failed views too, unless setEmptyViewsPulled(false). It follows the
// model's rows by itself; its loads say when a load runs and how it ended.
// Rows stay on screen while a reload runs and when it fails (reloadFailed).
//
// A page wires it to its list's notifier with ListLoads (list_loads.h).

#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractItemModel;

namespace toolkit {
class PageClock;
}

namespace veldrun {

class LoadingWidget;

// The list's pull, refresh and paging texts in the current language.
[[nodiscard]] toolkit::RefreshableList::Texts refreshTexts();

class ListStateView : public QWidget {
    Q_OBJECT
public:
    enum class Shown { spinner, list, empty, failed };

    // Takes `empty` over (an EmptyWidget, or a view with its own controls);
    // without one an empty list shows an empty page.
    ListStateView(toolkit::PageClock& clock, QWidget* empty, QWidget* parent = nullptr);

    // The model is not taken over.
    void setModel(QAbstractItemModel* model);
    // Whether a load of the first page runs; with no rows it shows the
    // spinner (a pull keeps the list instead). It supersedes the next page
    // that loads, and the list asks for the next page again once it ends.
    void setLoading(bool loading);
    // The last load's failure, none when it worked: with no rows the failed
    // view shows it, over rows reloadFailed says it.
    void setFailure(const std::optional<QString>& text);
    // A load of the page's own starts (the first load, a refresh, a pull,
    // Retry): the end of the list's newest load shows how it went.
    void awaitLoad();
    // The list's newest load ended with `failure` (none when it worked): a
    // wait of the page's ends, the failure shows (setFailure) and a pull
    // ends. Without a wait it changes nothing.
    void endLoad(const std::optional<QString>& failure);
    [[nodiscard]] bool isAwaitingLoad() const { return awaitingLoad_; }
    // Ends a page request that nearEnd started with the outcome of its load
    // (none when it threw). An outdated outcome, or a request a reload has
    // superseded, ends nothing: the load that outdated it tells. Else the
    // list learns whether more pages remain and the request ends; a failure
    // keeps the rows, is said by reloadFailed, and the next page is asked
    // for again once the list scrolls.
    void finishPage(const toolkit::RefreshableList::PageRequest& request, const std::optional<LoadOutcome>& outcome,
                    bool hasMore);
    // Without further pages nothing is said at the end of the list either.
    void setPaged(bool paged);
    // Whether the first load shows the spinner (the default); without it the
    // empty view (or an empty page) shows until the load ends.
    void setSpinnerShown(bool shown);
    // Whether a pull on the empty and failed views reloads (the default);
    // without it only the rows are pulled, and Retry reloads a failed view.
    void setEmptyViewsPulled(bool pulled);
    // Whether the rows stay on screen while a reload runs (the default);
    // without it every load shows the spinner.
    void setRowsKeptWhileLoading(bool kept);
    // Whether the trailing row says "Load failed" after a failed page and
    // "No more data" after the last; by default it goes there, as the
    // spinner's row of every list does.
    void setFooterNotesShown(bool shown);

    [[nodiscard]] Shown shown() const;
    [[nodiscard]] PageStateView* pane() const { return pane_; }
    [[nodiscard]] toolkit::RefreshableList* list() const { return list_; }
    [[nodiscard]] QWidget* emptyView() const { return pane_->emptyView(); }
    [[nodiscard]] FailureView* failureView() const { return pane_->failureView(); }

signals:
    // Retry on the failed view.
    void retryRequested();
    // A reload other than a pull, or a next page, failed over rows, which
    // stay.
    void reloadFailed(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateRows();
    void applyTexts();

    PageStateView* pane_ = nullptr;
    toolkit::RefreshableList* list_ = nullptr;
    QPointer<QAbstractItemModel> model_;
    bool loading_ = false;
    bool awaitingLoad_ = false;
    bool paged_ = true;
    bool rowsKept_ = true;
    bool footerNotes_ = false;
};

} // namespace veldrun
