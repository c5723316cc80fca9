#pragma once
// "/login": e-mail and password, links to recovery and sign-up. While it is
// mounted it opens "/home" once the user is signed in (or, after the service
// ended the session, the page the user was on) and shows the message of every
// sign-out, also those caused by the pages pushed over it.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/sign_in_return.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <QWidget>

namespace veldrun {

class AppButton;
class AuthInput;
class PageContext;

class LoginPage : public QWidget {
    Q_OBJECT
public:
    // Takes the page to return to after signing in, if one was left.
    explicit LoginPage(const PageContext& context, QWidget* parent = nullptr);

private:
    void onAuthChanged(const AuthState& state);
    void showBusy(bool busy);
    void login();

    const PageContext& context_;
    AuthInput* account_ = nullptr;
    AuthInput* password_ = nullptr;
    AppButton* submit_ = nullptr;
    toolkit::Watch<AuthNotifier> auth_;
    std::optional<SignInReturn> back_;
};

} // namespace veldrun
