#pragma once
// "/submit-ticket": files a support ticket of a chosen type with a title and
// a description. Both texts are checked for emptiness only, when the user
// submits, each message under its field; they are sent as typed. After a
// success (the list below reloaded) the button stays busy for a second, then
// "success" is said, even if the form has gone, and the form closes if it
// is still on top. A failure is shown and the form kept.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/ticket_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

namespace veldrun {

class AppButton;
class FormField;
class LoadingWidget;
class PageAppBar;
class PageContext;

class SubmitTicketPage : public QWidget {
    Q_OBJECT
public:
    // Windows wider than this centre the content, at most kMaxContentWidth
    // wide: logical pixels.
    static constexpr int kWideFrom = 700;
    static constexpr int kMaxContentWidth = 700;
    static constexpr std::chrono::seconds kSuccessPause{1};

    explicit SubmitTicketPage(const PageContext& context, QWidget* parent = nullptr);
    ~SubmitTicketPage() override;

    [[nodiscard]] TicketCategory selectedCategory() const;
    [[nodiscard]] bool isSubmitting() const { return submitting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildInfoCard();
    QWidget* buildForm();
    QCoro::Task<> submit();
    void setSubmitting(bool submitting);
    void applyWidth();
    void retranslate();

    const PageContext& context_;
    toolkit::Watch<TicketNotifier> tickets_;
    PageAppBar* bar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    FormField* titleField_ = nullptr;
    FormField* descriptionField_ = nullptr;
    AppButton* submit_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    bool submitting_ = false;
};

} // namespace veldrun
