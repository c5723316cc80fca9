#pragma once
// The frame and the form pieces of the sign-in, sign-up and password
// recovery pages. Pieces paint with the window's palette roles (Window is
// the page background, Base fills inputs, Link is the primary colour), take
// their lengths in design units through the page metrics and follow window
// resizes and language switches by themselves.

#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QScrollArea;

namespace toolkit {
class PageTimer;
}

namespace veldrun {

class PageContext;

// Whether the whole text is an e-mail address (letters in any case).
[[nodiscard]] bool isValidEmail(const QString& text);
// Whether a password has 8 to 16 characters, counted as code points.
[[nodiscard]] bool isPasswordLengthValid(const QString& password);

// One check of a form: when `failed`, `message` is what the user is told.
struct FormCheck {
    bool failed;
    Message message;
};
// The message of the first failed check, in the given order.
[[nodiscard]] std::optional<Message> firstFailure(std::initializer_list<FormCheck> checks);

// The page title and a field label above an input.
PageLabel* buildTitle(const PageContext& context, Message message, QWidget* parent);
PageLabel* buildLabel(const PageContext& context, Message message, QWidget* parent);

// The form of a page: its title, then rows top to bottom with gaps in design
// heights. Rows are created with the form as parent; their order is the
// tab order.
class AuthForm : public QWidget {
    Q_OBJECT
public:
    AuthForm(const PageContext& context, Message title, QWidget* parent = nullptr);

    // `label` over `field` (an input or a code row).
    void addField(Message label, QWidget* field);
    // `row` after a gap of `gap`.
    void addRow(QWidget* row, double gap, Qt::Alignment alignment = {});

private:
    void addGap(double gap);

    const PageContext& context_;
};

// A filled single-line input with an icon in front of the text and a hint,
// in the kit's field frame; the password kind obscures the text (no copy,
// cut or drag).
class AuthInput : public FieldFrame {
    Q_OBJECT
public:
    enum class Kind { text, password };

    // `name` names the line edit (tests find it by that name).
    AuthInput(const PageContext& context, const QString& name, Message hint, char16_t icon, Kind kind,
              QWidget* parent);

    [[nodiscard]] QLineEdit* lineEdit() const { return edit_; }
    [[nodiscard]] QString text() const { return edit_->text(); }
    void setText(const QString& text) { edit_->setText(text); }

protected:
    void paintOver(QPainter& painter, bool focused) override;
    void changeEvent(QEvent* event) override;

private:
    const PageContext& context_;
    Message hint_;
    char16_t icon_;
    QLineEdit* edit_ = nullptr;
};

// A centred row: `plain`, then `link` in bold primary, which runs `action`.
// The link button is named `linkName`.
QWidget* buildBottomEntry(const PageContext& context, Message plain, Message link, const QString& linkName,
                          std::function<void()> action, QWidget* parent);
// Arrow and "Back": pops the page when the router can, else opens "/login".
AppButton* buildBackButton(const PageContext& context, QWidget* parent);

// The verification-code input and, beside it, "Get Code" or the seconds
// left before another code may be asked for. "Get Code" sends the trimmed
// address of `email` with `type` ("register", "resetpwd") and, once the
// service accepted it, counts down from 60 s on the page clock.
class VerificationCodeRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;

    VerificationCodeRow(const PageContext& context, const AuthInput& email, QString type, QWidget* parent);
    ~VerificationCodeRow() override;

    [[nodiscard]] AuthInput* input() const { return code_; }
    [[nodiscard]] QString text() const { return code_->text(); }
    [[nodiscard]] int secondsLeft() const { return secondsLeft_; }

private:
    // Asks the service for a code; a press while one is on its way does
    // nothing (a double-click sends one code).
    QCoro::Task<void> requestCode();
    void startCountdown();
    void setSecondsLeft(int seconds);

    const PageContext& context_;
    const AuthInput& email_;
    QString type_;
    AuthInput* code_ = nullptr;
    AppButton* getCode_ = nullptr;
    PageLabel* countdown_ = nullptr;
    int secondsLeft_ = 0;
    bool requesting_ = false;
    std::unique_ptr<toolkit::PageTimer> ticker_;
};

// The frame of the three pages: the page background, the back control (if
// any) over the form in a centred card at most 400 wide that scrolls
// vertically, and a close button over the top-left corner that opens
// "/home". Enter presses the submit button, Esc runs the back
// control, or the close button on a page without one. Its focus proxy is the
// first input: the page names the wrapper as its own.
class AuthWrapper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCardWidth = 400; // logical pixels

    AuthWrapper(const PageContext& context, QWidget* form, AppButton* back, QWidget* parent);

    // The button that Enter presses (a focused button takes the key).
    void setSubmitButton(AppButton* button);
    [[nodiscard]] AppButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCloseButton();
    // At most 400 logical pixels wide, and no wider than the room.
    void fitCard();

    const PageContext& context_;
    QWidget* form_ = nullptr;
    QWidget* card_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    AppButton* back_ = nullptr;
    AppButton* close_ = nullptr;
};

} // namespace veldrun
