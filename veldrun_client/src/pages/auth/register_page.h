#pragma once
// "/register": e-mail, verification code, optional invitation code and
// password. The invitation code comes from the location's "invite_code" or
// the clipboard. The page does not follow the outcome: the sign-in page
// beneath, if any, does.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace veldrun {

class AppButton;
class AuthInput;
class PageContext;
class VerificationCodeRow;

class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(const PageContext& context, QWidget* parent = nullptr);

private:
    QCoro::Task<void> fillInviteCode();
    void showBusy(bool busy);
    void submit();

    const PageContext& context_;
    AuthInput* email_ = nullptr;
    VerificationCodeRow* code_ = nullptr;
    AuthInput* invite_ = nullptr;
    AuthInput* password_ = nullptr;
    AppButton* submit_ = nullptr;
    toolkit::Watch<AuthNotifier> busy_;
};

} // namespace veldrun
