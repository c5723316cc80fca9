#include "veldrun_client/src/widget/list_state_view.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veldrun {

namespace {
constexpr int kListSpinnerSize = 32;
} // namespace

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

ListStateView::ListStateView(toolkit::PageClock& clock, QWidget* empty, QWidget* parent)
    : QWidget(parent),
      empty_(empty != nullptr ? empty : new QWidget)
{
    stack_ = new QStackedWidget(this);
    auto* spinnerBox = new QWidget(stack_);
    spinner_ = new LoadingWidget(kListSpinnerSize, spinnerBox);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    list_ = new toolkit::RefreshableList(clock, stack_);
    list_->setObjectName(QStringLiteral("refreshableList"));
    empty_->setParent(stack_);
    stack_->addWidget(spinnerBox);
    stack_->addWidget(list_);
    stack_->addWidget(empty_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    applyTexts();
    updateShown();
}

void ListStateView::setModel(QAbstractItemModel* model)
{
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    list_->setModel(model);
    if (model != nullptr) {
        for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(model, signal, this, &ListStateView::updateShown);
        }
        connect(model, &QAbstractItemModel::modelReset, this, &ListStateView::updateShown);
    }
    updateShown();
}

void ListStateView::setLoading(bool loading)
{
    loading_ = loading;
    updateShown();
}

void ListStateView::setPaged(bool paged)
{
    paged_ = paged;
    list_->setHasMore(paged);
    applyTexts();
}

void ListStateView::setRowsKeptWhileLoading(bool kept)
{
    rowsKept_ = kept;
    updateShown();
}

void ListStateView::setFooterNotesShown(bool shown)
{
    footerNotes_ = shown;
    applyTexts();
}

ListStateView::Shown ListStateView::shown() const
{
    if (stack_->currentWidget() == list_) {
        return Shown::list;
    }
    return stack_->currentWidget() == empty_ ? Shown::empty : Shown::spinner;
}

void ListStateView::updateShown()
{
    const bool hasRows = model_ && model_->rowCount() > 0 && (rowsKept_ || !loading_);
    QWidget* next = hasRows ? list_ : loading_ ? spinner_->parentWidget() : static_cast<QWidget*>(empty_);
    if (stack_->currentWidget() != next) {
        stack_->setCurrentWidget(next);
    }
}

void ListStateView::applyTexts()
{
    toolkit::RefreshableList::Texts texts = refreshTexts();
    if (!paged_ || !footerNotes_) {
        texts.noMore.clear();
    }
    if (!footerNotes_) {
        texts.loadFailed.clear();
    }
    list_->setTexts(texts);
}

void ListStateView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        applyTexts();
    }
}

} // namespace veldrun
