#pragma once
// The state of what a page loads on open, shown in one place: a spinner
// while a load runs with nothing to show, the failure's text with a Retry
// button when it failed, the page's empty view when it found nothing, else
// the content. Content once there stays on screen while a reload runs and
// when one fails; the pane then says reloadFailed so that the page can tell
// the user (a toast, or a list's "Refresh failed" header).
//
// The page runs its loads and reports them:
//
//     state_->setLoading(true);
//     const std::optional<LoadOutcome> outcome =
//         co_await toolkit::guarded(notifier->load(), toolkit::Dropped{"loading …"});
//     if (!self || (outcome && outcome->outdated)) co_return;
//     state_->finishLoad(loadFailure(outcome), hasData);
//
// and answers retryRequested by loading again. Failure texts are the
// service's or the catalogue's (the notifier's error message), never an
// exception's what().
//
// Lists use ListStateView, which is built on this pane and places the empty
// and failed views inside the list so that a pull works on them too.

#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace toolkit {
class RefreshableList;
}

namespace veldrun {

class AppButton;
class EmptyWidget;

// The failure of a load a page awaited through toolkit::guarded (whose
// handler logs an exception): "Unknown error" when it threw (no outcome),
// else the outcome's failure ("Unknown error" when it has no text), none
// when it worked or was outdated.
[[nodiscard]] std::optional<QString> loadFailure(const std::optional<LoadOutcome>& outcome);
// The same with a page's own words in place of "Unknown error".
[[nodiscard]] std::optional<QString> loadFailure(const std::optional<LoadOutcome>& outcome, const QString& unknown);

// A failure: a grey icon over the failure's text, and a Retry button.
class FailureView : public QWidget {
    Q_OBJECT
public:
    explicit FailureView(QWidget* parent = nullptr);

    void setText(const QString& text);
    // A line above the text, e.g. a page's own "Loading failed"; it follows
    // the language.
    void setTitle(Message title);
    // The failure's text (without the title).
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] AppButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showText();

    EmptyWidget* message_ = nullptr;
    AppButton* retry_ = nullptr;
    Message title_ = nullptr;
    QString text_;
};

class PageStateView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failed, empty, content };

    // Takes `content` and `empty` over. Without an empty view a load that
    // found nothing shows the content (a page whose content has its own
    // empty look).
    explicit PageStateView(QWidget* content, QWidget* empty = nullptr, QWidget* parent = nullptr);

    // Whether a load runs: the spinner while there is no data.
    void setLoading(bool loading);
    // Whether a load with no data shows the spinner (the default); without
    // it the empty view (or the content, without one) shows meanwhile.
    void setSpinnerShown(bool shown);
    // Whether there is data to show; the content shows whenever there is.
    void setHasData(bool hasData);
    // The last load's failure, none when it worked. With data on screen the
    // content stays and reloadFailed says the text.
    void setFailure(const std::optional<QString>& text);
    // Ends a load: not loading, whether there is data now, and its failure.
    void finishLoad(const std::optional<QString>& failure, bool hasData);
    // A page's own words for a failed load, shown above the failure's text.
    void setFailureTitle(Message title);
    // A page's own look of a failed load (a private look, e.g. a dark page's)
    // shown instead of the FailureView: the page puts the failure's text in
    // it and connects its Retry to retryRequested.
    void setFailureView(QWidget* view);

    // Shows the empty and failed views inside `list` (its empty state, which
    // a pull refreshes) instead of in place of it; `list` is the content or
    // lies inside it. While the list refreshes it stays on screen.
    void showStatesInside(toolkit::RefreshableList* list);

    [[nodiscard]] State state() const;
    [[nodiscard]] bool isLoading() const { return loading_; }
    [[nodiscard]] bool hasData() const { return hasData_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }

    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] QWidget* emptyView() const { return empty_; }
    [[nodiscard]] FailureView* failureView() const { return failureView_; }
    // The pane holding the spinner, and the spinner (named "pageLoading"; a
    // page may rename or colour it).
    [[nodiscard]] QWidget* spinnerPane() const { return spinner_; }
    [[nodiscard]] LoadingWidget* spinner() const;

signals:
    // The user asked for the failed load again.
    void retryRequested();
    // A load failed while content was shown; the content stays.
    void reloadFailed(const QString& text);
    void stateChanged(veldrun::PageStateView::State state);

private:
    void updateShown();

    QStackedWidget* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* empty_ = nullptr;
    FailureView* failureView_ = nullptr;
    // What shows a failed load: the FailureView unless the page has its own.
    QWidget* failed_ = nullptr;
    // In a list: the list's empty state, holding the empty and failed views.
    QPointer<toolkit::RefreshableList> list_;
    QStackedWidget* inList_ = nullptr;
    QWidget* blank_ = nullptr;

    bool loading_ = false;
    bool spinnerShown_ = true;
    bool hasData_ = false;
    std::optional<QString> failure_;
    State shown_ = State::content;
};

} // namespace veldrun
