#pragma once
// One AI report while the service writes it: started once the dialog is on
// screen, shown as markdown growing piece by piece with a cursor mark at its
// end and kept scrolled to the newest text; a failed stream shows a red
// error line under what had arrived. The text is the AI text notifier's,
// released when the dialog closes.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/llm_notifier.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class AppButton;
class MarkdownReportView;
class PageContext;

class AIReportDialog : public DialogCard {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("aiReportDialog");
    static constexpr int kScrollDurationMs = 300;
    // Set after the text while the report is still being written.
    static inline const QString kCursorMark = QStringLiteral(" \u258C");

    // `tsCode` is empty for a report over the whole watchlist; `color` is the
    // accent of the icon and the loading box.
    AIReportDialog(const PageContext& context, QString title, LLMTaskType taskType, QString tsCode, QColor color,
                   QWidget* parent = nullptr);
    ~AIReportDialog() override;

    // Shows the dialog over `page`, which owns it, as wide as the window and
    // clear of its top and bottom; a click beside it or Esc closes it.
    static QPointer<toolkit::OverlayDialog> open(const PageContext& context, const QString& title, LLMTaskType taskType,
                                                 const QString& tsCode, const QColor& color, QWidget* page);

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] LLMTaskType taskType() const { return taskType_; }
    [[nodiscard]] const QString& tsCode() const { return tsCode_; }
    [[nodiscard]] QColor color() const { return color_; }

    [[nodiscard]] QScrollArea* reportScroll() const { return body_; }
    [[nodiscard]] QWidget* loadingSection() const { return loading_; }
    [[nodiscard]] MarkdownReportView* reportView() const { return report_; }
    [[nodiscard]] QLabel* errorLabel() const { return error_; }
    [[nodiscard]] AppButton* closeButton() const { return close_; }
    [[nodiscard]] AppButton* doneButton() const { return done_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildLoadingSection(QWidget* parent);
    AppButton* buildFooter(QWidget* parent);
    void start();
    void render(const LLMState& state);
    // Once the new text is laid out, glides the body to its end.
    void scrollToBottom();
    void glideToEnd();
    void fitReportHeight();
    void dismiss();

    // The dialog this card shows in, as its opener answered.
    QPointer<toolkit::OverlayDialog> shownIn_;

    const PageContext& context_;
    QString title_;
    LLMTaskType taskType_;
    QString tsCode_;
    QColor color_;
    toolkit::Watch<LLMNotifier> llm_;
    qsizetype shownLength_ = 0;
    bool started_ = false;
    bool scrollPending_ = false;

    QScrollArea* body_ = nullptr;
    QWidget* loading_ = nullptr;
    MarkdownReportView* report_ = nullptr;
    QLabel* error_ = nullptr;
    AppButton* close_ = nullptr;
    AppButton* done_ = nullptr;
    QVariantAnimation* glide_ = nullptr;
};

} // namespace veldrun
