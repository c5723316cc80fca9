/*
 * Stacks a refreshable list and a state pane, so that one widget shows rows, a spinner, an empty
 * view or a failure. The model's row count and the loading flag meet in updateRows, which tells
 * the pane whether there is data to show. A load the page waits for runs from awaitLoad to
 * endLoad, which hands the failure to the pane and then closes the pull. Further pages end in
 * finishPage instead, which leaves the pane alone and reports a failure by signal.
 */
#include "veldrun_client/src/widget/list_state_view.h"

#include "veldrun_client/generated/s.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QVBoxLayout>

namespace veldrun {

toolkit::RefreshableList::Texts refreshTexts()
{
    const S& s = S::current();
    toolkit::RefreshableList::Texts texts;
    texts.pull = s.pullToRefresh();
    texts.release = s.releaseToRefresh();
    texts.refreshing = s.refreshing();
    texts.refreshed = s.refreshCompleted();
    texts.refreshFailed = s.refreshFailed();
    texts.loading = s.loading();
    texts.noMore = s.noMoreData();
    texts.loadFailed = s.loadingFailed();
    return texts;
}

ListStateView::ListStateView(toolkit::PageClock& clock, QWidget* empty, QWidget* parent) : QWidget(parent)
{
    list_ = new toolkit::RefreshableList(clock);
    list_->setObjectName(QStringLiteral("refreshableList"));
    pane_ = new PageStateView(list_, empty != nullptr ? empty : new QWidget, this);
    pane_->showStatesInside(list_);
    connect(pane_, &PageStateView::retryRequested, this, &ListStateView::retryRequested);
    connect(pane_, &PageStateView::reloadFailed, this, [this](const QString& text) {
        // A pull says it in the list's header.
        if (!list_->isRefreshing()) {
            emit reloadFailed(text);
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    applyTexts();
    updateRows();
}

void ListStateView::setModel(QAbstractItemModel* model)
{
    // model_ is a QPointer, so a model destroyed earlier reads as null here and needs no
    // disconnect. A living one would otherwise keep calling updateRows after its replacement.
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    list_->setModel(model);
    if (model != nullptr) {
        // These two signals have the same parameters and fit in one list; modelReset has others
        // and is connected separately.
        for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(model, signal, this, &ListStateView::updateRows);
        }
        connect(model, &QAbstractItemModel::modelReset, this, &ListStateView::updateRows);
    }
    updateRows();
}

void ListStateView::setLoading(bool loading)
{
    loading_ = loading;
    // A reload supersedes the page that loads; the next is asked for after it.
    list_->setReloading(loading);
    pane_->setLoading(loading);
    updateRows();
}

void ListStateView::setFailure(const std::optional<QString>& text)
{
    pane_->setFailure(text);
}

void ListStateView::awaitLoad()
{
    awaitingLoad_ = true;
}

void ListStateView::endLoad(const std::optional<QString>& failure)
{
    // One load can end twice, from ListLoads::loadingChanged and again from waitForRefresh. The
    // first call clears the flag and the second stops here.
    if (!awaitingLoad_) {
        return;
    }
    awaitingLoad_ = false;
    // The failure goes to the pane before the pull is finished, because the constructor's
    // reloadFailed handler asks isRefreshing() to keep a pull's failure from being said twice.
    setFailure(failure);
    list_->finishRefresh(!failure.has_value());
}

void ListStateView::finishPage(const toolkit::RefreshableList::PageRequest& request,
                               const std::optional<LoadOutcome>& outcome, bool hasMore)
{
    // A missing outcome passes this check, so a load that threw still ends its request below.
    if (!request.isCurrent() || (outcome.has_value() && outcome->outdated)) {
        return;
    }
    list_->setHasMore(hasMore);
    const std::optional<QString> failure = loadFailure(outcome);
    request.finish(!failure.has_value());
    if (failure) {
        emit reloadFailed(*failure);
    }
}

void ListStateView::setPaged(bool paged)
{
    paged_ = paged;
    list_->setHasMore(paged);
    applyTexts();
}

void ListStateView::setSpinnerShown(bool shown)
{
    pane_->setSpinnerShown(shown);
}

void ListStateView::setEmptyViewsPulled(bool pulled)
{
    list_->setEmptyStatePulled(pulled);
}

void ListStateView::setRowsKeptWhileLoading(bool kept)
{
    rowsKept_ = kept;
    updateRows();
}

void ListStateView::setFooterNotesShown(bool shown)
{
    footerNotes_ = shown;
    applyTexts();
}

ListStateView::Shown ListStateView::shown() const
{
    switch (pane_->state()) {
    case PageStateView::State::loading:
        return list_->isRefreshing() ? Shown::list : Shown::spinner;
    case PageStateView::State::failed:
        return Shown::failed;
    case PageStateView::State::empty:
        return Shown::empty;
    case PageStateView::State::content:
        break;
    }
    return Shown::list;
}

void ListStateView::updateRows()
{
    // With 5 rows and a load running, this is true while rowsKept_ is set and false without it. No
    // model, or a destroyed one, counts as no data.
    pane_->setHasData(model_ && model_->rowCount() > 0 && (rowsKept_ || !loading_));
}

void ListStateView::applyTexts()
{
    list_->setTexts(refreshTexts());
    list_->setFooterNotesShown(footerNotes_ && paged_);
}

void ListStateView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The list holds texts fetched in the earlier language, so they are fetched and set again.
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
    }
}

} // namespace veldrun
