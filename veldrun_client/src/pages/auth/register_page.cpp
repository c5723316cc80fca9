/*
 * Collects the sign-up inputs, checks them and hands them to the auth notifier, and fills in the
 * invitation code by itself after the page has opened. The loading flag of authProvider drives the
 * submit button, first with the state found at construction and then with its changes. submit()
 * drops the result of the sign-up, while fillInviteCode() waits for its code and makes sure the
 * page still exists before writing it.
 */
#include "veldrun_client/src/pages/auth/register_page.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

RegisterPage::RegisterPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("registerPage"));
    auto* form = new AuthForm(context_, &S::newUserRegistration);
    email_ = new AuthInput(context_, QStringLiteral("emailInput"), &S::inputEmail, material_icons::email,
                           AuthInput::Kind::text, form);
    form->addField(&S::account, email_);
    // Needs email_ to exist already, since the row holds a reference to it.
    code_ = new VerificationCodeRow(context_, *email_, QStringLiteral("register"), form);
    form->addField(&S::verificationCode, code_);
    invite_ = new AuthInput(context_, QStringLiteral("inviteInput"), &S::optionalInviteCode,
                            material_icons::confirmationNumber, AuthInput::Kind::text, form);
    form->addField(&S::inviteCode, invite_);
    password_ = new AuthInput(context_, QStringLiteral("passwordInput"), &S::sixToSixteenCharacters,
                              material_icons::lock, AuthInput::Kind::password, form);
    form->addField(&S::setPassword, password_);
    submit_ = new AppButton(AppButton::Kind::filled, &S::register_, form, AppButton::formStyle());
    submit_->setObjectName(QStringLiteral("registerButton"));
    connect(submit_, &QPushButton::clicked, this, &RegisterPage::submit);
    form->addRow(submit_, 28);

    auto* wrapper = new AuthWrapper(context_, form, buildBackButton(context_, nullptr), this);
    wrapper->setSubmitButton(submit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapper);
    setFocusProxy(wrapper);

    const auto loading = [](const AuthState& state) { return state.status == AuthStatus::loading; };
    // The callback gets just the flag that the lambda above picks out of the auth state.
    busy_ = context_.scope().select(authProvider, loading, this, [this](bool busy) { showBusy(busy); });
    // busy_ still yields the whole auth state, so the same lambda reduces it for the first
    // display.
    showBusy(loading(busy_.state()));
    // The location is the page's own once the navigation has settled.
    startFirstLoad(this, [this] { (void)fillInviteCode(); });
}

QCoro::Task<void> RegisterPage::fillInviteCode()
{
    // The page can be closed during the wait; the pointer then turns null and the code is dropped.
    const QPointer<RegisterPage> self(this);
    // Two layers: the outer optional is empty when the guarded call gave no result, and the field
    // then stays as it is; the inner one is empty when there is no code, which gives an empty
    // field. The empty handler keeps a failure silent.
    const std::optional<std::optional<QString>> code =
        co_await toolkit::guarded(ShareUtil::getInviteCode(), [](const QString&) {});
    if (self && code.has_value()) {
        self->invite_->setText(code->value_or(QString()));
    }
}

// While busy the button is disabled as well as relabelled, so it cannot send the form twice.
void RegisterPage::showBusy(bool busy)
{
    submit_->setMessage(busy ? &S::submitting : &S::register_);
    submit_->setEnabled(!busy);
}

void RegisterPage::submit()
{
    const QString email = email_->text();
    const QString password = password_->text();
    const QString code = code_->text();
    // Missing inputs are reported before malformed ones: with the address "abc" and no password,
    // the user is asked for the password first and hears about the format on the next press.
    if (const auto failure = firstFailure({
            {email.isEmpty(), &S::inputEmail},
            {password.isEmpty(), &S::enterLoginPassword},
            {code.isEmpty(), &S::enterVerificationCode},
            {!isValidEmail(email), &S::invalidEmailFormat},
            {!isPasswordLengthValid(password), &S::enterSafeLoginPassword},
        })) {
        showToast(context_, messageText(*failure));
        return;
    }
    // The invitation code has no check above: left blank, it is passed on as an empty string.
    const PageContext* context = &context_;
    (void)toolkit::guarded(
        context->scope().notifier(authProvider)->signup(email, password, code, invite_->text().trimmed()),
        toastThrown(*context, "signing up"));
}

} // namespace veldrun
