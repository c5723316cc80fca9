/*
 * Picks one of four views for a page's load: spinner, failure, empty view or content. The setters
 * store what the page reports and call updateShown, which derives the state, switches the stack
 * and emits stateChanged when the state differs. Data outranks a running load, which outranks a
 * failure. After showStatesInside a second stack inside the list holds the empty and failed views,
 * while the outer one switches between spinner and content.
 */
#include "veldrun_client/src/widget/page_state_view.h"

#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veldrun {

namespace {
constexpr int kRetryGap = 16;
} // namespace

std::optional<QString> loadFailure(const std::optional<LoadOutcome>& outcome)
{
    return loadFailure(outcome, S::current().unknownError());
}

std::optional<QString> loadFailure(const std::optional<LoadOutcome>& outcome, const QString& unknown)
{
    if (!outcome.has_value()) {
        return unknown;
    }
    // Outdated is tested first, so a superseded load reports nothing even when it carries a
    // failure.
    if (outcome->outdated || !outcome->failure.has_value()) {
        return std::nullopt;
    }
    return outcome->failure->isEmpty() ? unknown : *outcome->failure;
}

FailureView::FailureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageFailure"));
    message_ = new EmptyWidget(material_icons::errorOutline, QString(), this);
    message_->setObjectName(QStringLiteral("pageFailureText"));
    message_->useDisabledText();
    retry_ = new AppButton(AppButton::Kind::filled, &S::retry, this);
    retry_->setGlyph(material_icons::refresh);
    retry_->setObjectName(QStringLiteral("pageRetry"));
    connect(retry_, &QAbstractButton::clicked, this, &FailureView::retryRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(message_, 0, Qt::AlignHCenter);
    layout->addSpacing(kRetryGap);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void FailureView::setText(const QString& text)
{
    text_ = text;
    showText();
}

void FailureView::setTitle(Message title)
{
    title_ = title;
    showText();
}

void FailureView::showText()
{
    // `title_` points to a member function of S and is called on the current catalogue each time;
    // title A with text B gives A, a line break, then B.
    message_->setText(title_ == nullptr ? text_ : (S::current().*title_)() + QLatin1Char('\n') + text_);
}

void FailureView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Only the title is translated again; `text_` stays as it was handed in until the next
        // setText.
        showText();
    }
}

// A null `content` is replaced by a plain widget, so content_ is never null. empty_ may be, and
// updateShown chooses State::empty only when it is set.
PageStateView::PageStateView(QWidget* content, QWidget* empty, QWidget* parent)
    : QWidget(parent),
      content_(content != nullptr ? content : new QWidget),
      empty_(empty)
{
    setObjectName(QStringLiteral("pageState"));
    stack_ = new QStackedWidget(this);
    spinner_ = LoadingWidget::centredPane(stack_, QStringLiteral("pageLoading"));
    failureView_ = new FailureView(stack_);
    failed_ = failureView_;
    connect(failureView_, &FailureView::retryRequested, this, &PageStateView::retryRequested);
    stack_->addWidget(spinner_);
    stack_->addWidget(failureView_);
    if (empty_ != nullptr) {
        empty_->setParent(stack_);
        stack_->addWidget(empty_);
    }
    content_->setParent(stack_);
    stack_->addWidget(content_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    stack_->setCurrentWidget(content_);
    // With no load, data or failure reported yet, this settles on the empty view if there is one,
    // else on the content.
    updateShown();
}

void PageStateView::showStatesInside(toolkit::RefreshableList* list)
{
    if (list == nullptr || list_ == list) {
        return;
    }
    list_ = list;
    inList_ = new QStackedWidget;
    inList_->setObjectName(QStringLiteral("pageStateInList"));
    // Fills the list's empty state when there is neither a failure nor an empty view to show.
    blank_ = new QWidget(inList_);
    inList_->addWidget(blank_);
    // removeWidget takes the view out of the stack without deleting it or changing its parent;
    // addWidget then moves it under the inner stack.
    stack_->removeWidget(failed_);
    inList_->addWidget(failed_);
    if (empty_ != nullptr) {
        stack_->removeWidget(empty_);
        inList_->addWidget(empty_);
    }
    list->setEmptyState(inList_);
    // A pull over the empty or failed view keeps the list on screen.
    connect(list, &toolkit::RefreshableList::refreshRequested, this, &PageStateView::updateShown);
    updateShown();
}

void PageStateView::setLoading(bool loading)
{
    loading_ = loading;
    updateShown();
}

void PageStateView::setSpinnerShown(bool shown)
{
    spinnerShown_ = shown;
    updateShown();
}

void PageStateView::setHasData(bool hasData)
{
    hasData_ = hasData;
    updateShown();
}

void PageStateView::setFailure(const std::optional<QString>& text)
{
    failure_ = text;
    if (failure_.has_value()) {
        failureView_->setText(*failure_);
    }
    updateShown();
    // Comes after updateShown, so a slot finds the pane already in its new state.
    if (failure_.has_value() && hasData_) {
        emit reloadFailed(*failure_);
    }
}

void PageStateView::finishLoad(const std::optional<QString>& failure, bool hasData)
{
    // The fields are set directly, so updateShown runs once, in setFailure, with all three values
    // in place. Going through setLoading(false) first would briefly give State::empty before
    // State::failed and emit both.
    loading_ = false;
    hasData_ = hasData;
    setFailure(failure);
}

void PageStateView::setFailureTitle(Message title)
{
    failureView_->setTitle(title);
}

void PageStateView::setFailureView(QWidget* view)
{
    if (view == nullptr || view == failed_) {
        return;
    }
    QStackedWidget* host = inList_ != nullptr ? inList_ : stack_;
    host->removeWidget(failed_);
    // The replaced view stays alive as a hidden child of the host. For the built-in view this
    // matters: failureView_ still points to it, and setFailure and setFailureTitle go on writing
    // to it.
    failed_->hide();
    view->setParent(host);
    host->addWidget(view);
    failed_ = view;
    updateShown();
}

LoadingWidget* PageStateView::spinner() const
{
    // Searches the pane's descendants by type and gives null if there is no LoadingWidget among
    // them.
    return spinner_->findChild<LoadingWidget*>();
}

PageStateView::State PageStateView::state() const
{
    return shown_;
}

void PageStateView::updateShown()
{
    State next = State::content;
    if (!hasData_) {
        // Loading is tested before the failure, so a retry shows the spinner although failure_
        // still holds the last text.
        if (loading_) {
            next = spinnerShown_ ? State::loading : empty_ != nullptr ? State::empty : State::content;
        } else if (failure_.has_value()) {
            next = State::failed;
        } else if (empty_ != nullptr) {
            next = State::empty;
        }
    }

    if (list_.isNull()) {
        QWidget* shown = next == State::loading ? spinner_
            : next == State::failed             ? failed_
            : next == State::empty              ? empty_
                                                : content_;
        if (stack_->currentWidget() != shown) {
            stack_->setCurrentWidget(shown);
        }
    } else {
        // The list shows the empty or failed view itself while it has no
        // rows; a refresh it runs keeps it on screen instead of the spinner.
        const bool spinner = next == State::loading && !list_->isRefreshing();
        QWidget* shown = spinner ? spinner_ : content_;
        if (stack_->currentWidget() != shown) {
            stack_->setCurrentWidget(shown);
        }
        // State::loading and State::content both lead to the blank page, so an earlier failure
        // does not linger in the list once a new load is reported.
        QWidget* inside = next == State::failed ? failed_ : next == State::empty ? empty_ : blank_;
        if (inList_->currentWidget() != inside) {
            inList_->setCurrentWidget(inside);
        }
    }

    if (next != shown_) {
        // Stored before the signal, so a slot reading state() gets the new value and a setter
        // called from a slot compares against it.
        shown_ = next;
        emit stateChanged(next);
    }
}

} // namespace veldrun
