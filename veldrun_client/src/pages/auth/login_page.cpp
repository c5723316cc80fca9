/*
 * Builds the sign-in form and turns changes of the shared auth state into navigation, toasts and
 * the look of the submit button. login() starts the call and drops its result: the outcome comes
 * back through the watch on authProvider, which leads to onAuthChanged(). The place to return to
 * is taken out of signInReturnProvider at construction and used up by the first successful
 * sign-in.
 */
#include "veldrun_client/src/pages/auth/login_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QVBoxLayout>

#include <utility>

namespace veldrun {

LoginPage::LoginPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("loginPage"));
    auto* form = new AuthForm(context_, &S::login);
    account_ = new AuthInput(context_, QStringLiteral("accountInput"), &S::inputEmail, material_icons::person,
                             AuthInput::Kind::text, form);
    form->addField(&S::account, account_);
    password_ = new AuthInput(context_, QStringLiteral("passwordInput"), &S::enterLoginPassword,
                              material_icons::lock, AuthInput::Kind::password, form);
    form->addField(&S::password, password_);
    auto* forgot = new AppButton(AppButton::Kind::text, &S::forgotPassword, form, AppButton::formStyle());
    forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    connect(forgot, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::forgotPassword); });
    form->addRow(forgot, 4, Qt::AlignRight);
    submit_ = new AppButton(AppButton::Kind::filled, &S::login, form, AppButton::formStyle());
    submit_->setObjectName(QStringLiteral("loginButton"));
    connect(submit_, &QPushButton::clicked, this, &LoginPage::login);
    form->addRow(submit_, 12);
    form->addRow(buildBottomEntry(context_, &S::noAccount, &S::registerNow, QStringLiteral("registerLink"),
                                  [this] { context_.router().push(AppLocations::register_); }, form),
                 16);

    auto* wrapper = new AuthWrapper(context_, form, nullptr, this);
    wrapper->setSubmitButton(submit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapper);
    setFocusProxy(wrapper);

    // Only this page returns there: left without signing in, it is forgotten.
    if (auto* back = context_.scope().notifier(signInReturnProvider)) {
        // Read before the provider is emptied on the next line; the other order would lose the
        // location.
        back_ = back->state();
        back->set(std::nullopt);
    }
    // Comes after the form is built, because the callback writes to submit_.
    auth_ = context_.scope().watch(authProvider, this, [this](const AuthState& state) { onAuthChanged(state); });
    // Applies the state found at construction, so a page opened while a sign-in runs starts with
    // its button disabled.
    showBusy(auth_.state().status == AuthStatus::loading);
}

void LoginPage::onAuthChanged(const AuthState& state)
{
    showBusy(state.status == AuthStatus::loading);
    if (state.status == AuthStatus::authenticated) {
        // Emptied as it is read: a later authenticated state finds no return place and goes home.
        std::optional<SignInReturn> back = std::exchange(back_, std::nullopt);
        // Only the user whose session ended goes back to where they were.
        if (back && state.user && back->userId == QString::fromStdString(state.user->id())) {
            context_.router().go(back->location, std::move(back->extra));
        } else {
            // Reached without a stored place, without a user in the state, or with a different
            // user: a place kept for id 7 is not opened for id 8.
            context_.router().go(AppLocations::home);
        }
    }
    // A sign-out that carries no message shows nothing.
    if (state.status == AuthStatus::unauthenticated && state.msg.has_value()) {
        showToast(context_, *state.msg);
    }
}

// Label and enabled state change together. A disabled button takes no clicks, so a second sign-in
// cannot be started from it while one runs.
void LoginPage::showBusy(bool busy)
{
    submit_->setMessage(busy ? &S::loggingIn : &S::login);
    submit_->setEnabled(!busy);
}

// Sends the inputs without checking them here. Spaces around the account are cut, so " me " goes
// out as "me".
void LoginPage::login()
{
    const PageContext* context = &context_;
    // The password as typed, as sign-up and the reset set it.
    (void)toolkit::guarded(
        context->scope().notifier(authProvider)->login(account_->text().trimmed(), password_->text()),
        toastThrown(*context, "signing in"));
}

} // namespace veldrun
