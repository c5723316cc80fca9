#pragma once
// "/forgot-password": a new password for the account of an e-mail address,
// proven by a code sent to it. A reset that worked goes back to the page
// beneath, which tells the user to sign in again.

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace veldrun {

class AuthInput;
class PageContext;
class VerificationCodeRow;

class ForgotPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(const PageContext& context, QWidget* parent = nullptr);

private:
    // Sends the reset; a press while one is on its way does nothing (a
    // double-click is one reset).
    QCoro::Task<void> resetPassword();

    const PageContext& context_;
    AuthInput* email_ = nullptr;
    VerificationCodeRow* code_ = nullptr;
    AuthInput* password_ = nullptr;
    bool resetting_ = false;
};

} // namespace veldrun
