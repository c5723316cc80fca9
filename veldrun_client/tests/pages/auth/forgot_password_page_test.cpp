// The password recovery page against the double: its order of checks, the
// way back to the sign-in page, and a late answer after leaving.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/auth/forgot_password_page.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Drives the recovery form by typing and clicking, then checks three things: the toasts shown, the
// requests logged by the service double, and the router's location. SetUp leaves the recovery page
// on top of the sign-in page, so a successful reset has a page to go back to. A test that needs a
// valid code asks for one through the page and reads it from the double's state before filling the
// form. Faults are queued on the double before the click they are meant for, to refuse, hold or
// delay the reply.
class ForgotPasswordPageTest : public testing::AuthPageFixture {
protected:
    void SetUp() override
    {
        AuthPageFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the set-up would carry on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        go(QStringLiteral("/login"));
        // Pushed, not gone to, so that /login stays underneath.
        ASSERT_NE(qobject_cast<ForgotPasswordPage*>(push(QStringLiteral("/forgot-password"))), nullptr);
    }
    // Writes all three fields on every call, empty strings included, so a row of a table test does
    // not depend on the row before it.
    void fillForm(const QString& email, const QString& code, const QString& password)
    {
        fill(QStringLiteral("emailInput"), email);
        fill(QStringLiteral("codeInput"), code);
        fill(QStringLiteral("passwordInput"), password);
    }
    // Asks for a code for the trader and answers it.
    QString requestTraderCode()
    {
        fill(QStringLiteral("emailInput"), ServiceState::traderEmail());
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // code.
        EXPECT_TRUE(click(QStringLiteral("getCodeButton")));
        EXPECT_TRUE(
            waitUntil([&] { return double_.state().lastEmailCode(ServiceState::traderEmail()).has_value(); }));
        // If the wait failed, the caller gets an empty code instead of reading an empty optional.
        return double_.state().lastEmailCode(ServiceState::traderEmail()).value_or(QString());
    }
};

TEST_F(ForgotPasswordPageTest, ChecksInOrderBeforeSending)
{
    const QString ok = QStringLiteral("Passw0rd!");
    // Each row breaks one check while the earlier ones pass. The third row lacks both password and
    // code and expects the password toast, so the password is asked for first. The last two rows
    // have 7 and 17 characters, just outside the accepted length.
    const struct {
        QString email, code, password;
        QString toast;
    } cases[] = {
        {"", "", "", S::current().inputEmail()},
        {"not-an-address", "", "", S::current().invalidEmailFormat()},
        {"user@example.com", "", "", S::current().enterLoginPassword()},
        {"user@example.com", "", ok, S::current().enterVerificationCode()},
        {"user@example.com", "123456", "1234567", S::current().enterSafeLoginPassword()},
        {"user@example.com", "123456", "12345678901234567", S::current().enterSafeLoginPassword()},
    };
    for (const auto& c : cases) {
        fillForm(c.email, c.code, c.password);
        ASSERT_TRUE(click(QStringLiteral("resetButton")));
        EXPECT_EQ(lastToast(), c.toast) << c.email.toStdString() << " / " << c.password.toStdString();
    }
    // Counted once after the loop: a single request from any of the six clicks would show here.
    EXPECT_EQ(requestCount(kReset), 0);
}

TEST_F(ForgotPasswordPageTest, ResetGoesBackToSignInWhichAsksForTheNewPassword)
{
    const QString code = requestTraderCode();
    const QString fresh = QStringLiteral("N3w-Passw0rd");
    fillForm(ServiceState::traderEmail(), code, fresh);
    ASSERT_TRUE(click(QStringLiteral("resetButton")));
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/login"; }));
    // Depth 1 means the recovery page was popped; a second sign-in page pushed on top would give
    // more.
    EXPECT_EQ(router().rootDepth(), 1);
    EXPECT_EQ(lastToast(), S::current().passwordResetSuccess());
    const auto body = lastJsonBody(kReset);
    // The empty default stands in for a missing key, which then fails the comparison.
    EXPECT_EQ(body.value("email", ""), ServiceState::traderEmail().toStdString());
    EXPECT_EQ(body.value("code", ""), code.toStdString());
    EXPECT_EQ(body.value("new_password", ""), fresh.toStdString());

    // The new password signs in.
    fill(QStringLiteral("accountInput"), ServiceState::traderEmail());
    // Both pages have a passwordInput, so this has to come after the wait for /login.
    fill(QStringLiteral("passwordInput"), fresh);
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/home"; }));
}

// A new password with blanks around it signs in as it was set.
TEST_F(ForgotPasswordPageTest, ANewPasswordSignsInAsItWasSet)
{
    // Nine characters each, and still eight if trimmed, so the length check would not catch a
    // trim; the comparison of the body below does.
    for (const char* typed : {" abcdefgh", "abcdefgh "}) {
        SCOPED_TRACE(typed);
        const QString fresh = QString::fromLatin1(typed);
        // The round before ended signed in and away from these pages, so the stack is built again.
        go(QStringLiteral("/login"));
        push(QStringLiteral("/forgot-password"));
        const QString code = requestTraderCode();
        fillForm(ServiceState::traderEmail(), code, fresh);
        ASSERT_TRUE(click(QStringLiteral("resetButton")));
        ASSERT_TRUE(waitUntil([&] { return router().location() == "/login"; }));
        EXPECT_EQ(lastJsonBody(kReset).value("new_password", ""), fresh.toStdString());

        fill(QStringLiteral("accountInput"), ServiceState::traderEmail());
        fill(QStringLiteral("passwordInput"), fresh);
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
        // Waits for the sign-out to finish, so the next round starts signed out.
        QCoro::waitFor(root_->notifier(authProvider)->signOut());
    }
}

TEST_F(ForgotPasswordPageTest, RefusedResetKeepsThePage)
{
    fillForm(ServiceState::traderEmail(), QStringLiteral("000000"), QStringLiteral("N3w-Passw0rd"));
    double_.addFault("POST", kReset, Fault::withStatus(400, QStringLiteral("Invalid verification code")));
    ASSERT_TRUE(click(QStringLiteral("resetButton")));
    ASSERT_TRUE(waitForRequest(kReset));
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "Invalid verification code"; }));
    EXPECT_EQ(router().location(), "/forgot-password");
    EXPECT_EQ(text(QStringLiteral("codeInput")), "000000");
    EXPECT_EQ(text(QStringLiteral("passwordInput")), "N3w-Passw0rd");
    // Refused: it may be sent again.
    ASSERT_TRUE(click(QStringLiteral("resetButton")));
    // The count includes the refused reset, so 2 means that the second click was sent.
    ASSERT_TRUE(waitForRequest(kReset, 2));
}

// While a reset is on its way Reset Password stays enabled but takes no
// press: a double-click or a second click sends one reset, and the user
// hears that it worked and nothing else.
TEST_F(ForgotPasswordPageTest, PressesWhileAResetIsOnItsWaySendOneReset)
{
    for (const bool doubleClick : {true, false}) {
        SCOPED_TRACE(doubleClick ? "double-click" : "two clicks");
        go(QStringLiteral("/login"));
        push(QStringLiteral("/forgot-password"));
        const QString code = requestTraderCode();
        fillForm(ServiceState::traderEmail(), code, QStringLiteral("N3w-Passw0rd"));
        // The double's count runs across both rounds, so each round is measured from its own
        // start.
        const int before = requestCount(kReset);
        const qsizetype toldBefore = toasts().size();
        // The reply stays held until releaseHeld, which keeps the reset under way during both
        // presses.
        double_.addFault("POST", kReset, Fault::held());
        QWidget* reset = find(QStringLiteral("resetButton"));
        ASSERT_NE(reset, nullptr);
        if (doubleClick) {
            // Sent to the window, so that Qt finds the widget under the pointer as it does for a
            // real mouse. The button's middle must therefore be given in window coordinates.
            QWidget* window = reset->window();
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                               reset->mapTo(window, reset->rect().center()));
        } else {
            ASSERT_TRUE(click(reset));
            ASSERT_TRUE(click(reset));
        }
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        EXPECT_TRUE(reset->isEnabled());
        ASSERT_TRUE(double_.releaseHeld());
        // A second reset would be in the double's log once every reply is in.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(requestCount(kReset), before + 1);
        ASSERT_TRUE(waitUntil([&] { return router().location() == "/login"; }));
        EXPECT_EQ(toasts().mid(toldBefore).last(), S::current().passwordResetSuccess())
            << toasts().mid(toldBefore).join('|').toStdString();
    }
}

TEST_F(ForgotPasswordPageTest, AnswerAfterLeavingPopsNothing)
{
    // Three pages deep on purpose: if the late answer popped once more, /login would give way to
    // /home and the last checks would fail.
    go(QStringLiteral("/home"));
    push(QStringLiteral("/login"));
    push(QStringLiteral("/forgot-password"));
    const QString code = requestTraderCode();
    fillForm(ServiceState::traderEmail(), code, QStringLiteral("N3w-Passw0rd"));
    double_.addFault("POST", kReset, Fault::delayed(300));
    ASSERT_TRUE(click(QStringLiteral("resetButton")));
    // Leaves while the reply is still delayed; the 300 ms give the click time to come first.
    ASSERT_TRUE(click(QStringLiteral("authBack")));
    ASSERT_EQ(router().location(), "/login");
    // The toast marks the moment the late answer has been handled. Checking the location before it
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return lastToast() == S::current().passwordResetSuccess(); }));
    EXPECT_EQ(router().location(), "/login");
    EXPECT_NE(qobject_cast<LoginPage*>(currentPage()), nullptr);
}

} // namespace
} // namespace veldrun
