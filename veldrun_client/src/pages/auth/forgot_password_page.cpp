/*
 * Lays out the e-mail, code and new password inputs above a submit button and runs the reset as a
 * coroutine. A press checks the inputs locally, then awaits the auth notifier and pops the page
 * when the answer is true. The coroutine can outlive the page, so after the wait it reaches the
 * page through a guarded pointer, and resetting_ marks the stretch in which further presses are
 * ignored.
 */
#include "veldrun_client/src/pages/auth/forgot_password_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

ForgotPasswordPage::ForgotPasswordPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("forgotPasswordPage"));
    auto* form = new AuthForm(context_, &S::recoverPassword);
    email_ = new AuthInput(context_, QStringLiteral("emailInput"), &S::inputEmail, material_icons::accountCircle,
                           AuthInput::Kind::text, form);
    form->addField(&S::boundAccount, email_);
    // The row keeps a reference to the e-mail input, so that input has to be created first.
    code_ = new VerificationCodeRow(context_, *email_, QStringLiteral("resetpwd"), form);
    form->addField(&S::verificationCode, code_);
    password_ = new AuthInput(context_, QStringLiteral("passwordInput"), &S::setNewPassword, material_icons::lock,
                              AuthInput::Kind::password, form);
    form->addField(&S::newPassword, password_);
    // Always enabled, also while a reset runs.
    auto* submit = new AppButton(AppButton::Kind::filled, &S::resetPassword, form, AppButton::formStyle());
    submit->setObjectName(QStringLiteral("resetButton"));
    connect(submit, &QPushButton::clicked, this, [this] { (void)resetPassword(); });
    form->addRow(submit, 28);

    auto* wrapper = new AuthWrapper(context_, form, buildBackButton(context_, nullptr), this);
    wrapper->setSubmitButton(submit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapper);
    setFocusProxy(wrapper);
}

QCoro::Task<void> ForgotPasswordPage::resetPassword()
{
    if (resetting_) {
        co_return;
    }
    const QString email = email_->text();
    const QString password = password_->text();
    const QString code = code_->text();
    // The order decides which single message appears: with the address "abc" and no password, the
    // format message wins. An empty address fails the first two checks and is reported as missing.
    if (const auto failure = firstFailure({
            {email.isEmpty(), &S::inputEmail},
            {!isValidEmail(email), &S::invalidEmailFormat},
            {password.isEmpty(), &S::enterLoginPassword},
            {code.isEmpty(), &S::enterVerificationCode},
            {!isPasswordLengthValid(password), &S::enterSafeLoginPassword},
        })) {
        showToast(context_, messageText(*failure));
        co_return;
    }
    // Set before the first suspension, so a second press already finds it true; a failed check
    // above returns without touching it.
    resetting_ = true;
    const QPointer<ForgotPasswordPage> self(this);
    // Taken while the page still exists: context_ is a member and cannot be read once the page is
    // gone.
    const PageContext* context = &context_;
    // The result may be true, false or empty; the last two leave the page open, with the inputs as
    // typed.
    const std::optional<bool> reset =
        co_await toolkit::guarded(context->scope().notifier(authProvider)->recoverPassword(code, email, password),
                                  toastThrown(*context, "resetting the password"));
    if (self) {
        self->resetting_ = false;
    }
    // Only while this page is the one shown: a page closed meanwhile pops nothing.
    if (reset == true && self && context->router().currentPage() == self) {
        context->router().pop();
    }
}

} // namespace veldrun
