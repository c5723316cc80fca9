// The sign-in page against the double: the busy button, the form body (the
// account trimmed, the password as typed), the way home, and refusals shown without leaking the password.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"
#include "veldrun_client/tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Signs in through the page and follows the result through the request body, the button, the
// router and the stored token. SetUp opens /login, and each test then queues a fault on the double
// where it needs one, clicks, and waits for a visible effect. The login button serves as the
// clock: it is disabled while a request runs, so its return marks the end of an attempt. The last
// test uses the plain fixture, because it has to start on the home page.
class LoginPageTest : public testing::AuthPageFixture {
protected:
    void SetUp() override
    {
        AuthPageFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(qobject_cast<LoginPage*>(go(QStringLiteral("/login"))), nullptr);
    }

    [[nodiscard]] QString formValue(const QString& name) const
    {
        // The body is percent-encoded, so an address arrives with %40; full decoding turns it back
        // into @ for the comparison.
        return lastFormBody(kLogin).queryItemValue(name, QUrl::FullyDecoded);
    }
};

TEST_F(LoginPageTest, SignsInWithTheTrimmedAccountAndGoesHome)
{
    // The delay keeps the request under way long enough to see the busy button.
    double_.addFault("POST", kLogin, Fault::delayed(300));
    fill(QStringLiteral("accountInput"), QStringLiteral("  ") + ServiceState::traderEmail() + QStringLiteral(" "));
    fill(QStringLiteral("passwordInput"), ServiceState::seedPassword());
    ASSERT_TRUE(click(QStringLiteral("loginButton")));

    QPushButton* login = button(QStringLiteral("loginButton"));
    ASSERT_NE(login, nullptr);
    // Read without a wait, so the page has to turn busy within the click itself.
    EXPECT_EQ(login->text(), S::current().loggingIn());
    EXPECT_FALSE(login->isEnabled());

    ASSERT_TRUE(waitForRequest(kLogin));
    EXPECT_EQ(formValue(QStringLiteral("username")), ServiceState::traderEmail());
    EXPECT_EQ(formValue(QStringLiteral("password")), ServiceState::seedPassword());
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/home"; }));
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_EQ(requestCount(kMe), 1);
    // A stored token alone is not enough: the double must also know it as one it accepts.
    const auto token = AuthInterceptor::storedToken();
    ASSERT_TRUE(token.has_value());
    EXPECT_TRUE(double_.state().isTokenValid(*token));
}

TEST_F(LoginPageTest, EnterInThePasswordSignsInAndEmptyFieldsStillReachTheService)
{
    QLineEdit* password = edit(QStringLiteral("passwordInput"));
    ASSERT_NE(password, nullptr);
    password->setFocus();
    // The key goes to the field and the button is never clicked, so the request below can only
    // come from Return.
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(waitForRequest(kLogin));
    EXPECT_EQ(formValue(QStringLiteral("username")), "");
    EXPECT_EQ(formValue(QStringLiteral("password")), "");
}

TEST_F(LoginPageTest, RefusalIsShownAndTheFormKept)
{
    const QString detail = QStringLiteral("Incorrect email or password");
    const QString secret = QStringLiteral("Sup3r-Secret-42");
    double_.addFault("POST", kLogin, Fault::withStatus(400, detail));
    // Set up before the password is typed, so that the typing, the request and the refusal are all
    // captured.
    testing::LogCapture log;
    fill(QStringLiteral("accountInput"), ServiceState::traderEmail());
    fill(QStringLiteral("passwordInput"), secret);
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    // The click disables the button at once, so finding it enabled means that the refusal has been
    // handled.
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("loginButton"))->isEnabled(); }));

    EXPECT_EQ(lastToast(), detail);
    EXPECT_EQ(button(QStringLiteral("loginButton"))->text(), S::current().login());
    EXPECT_EQ(text(QStringLiteral("accountInput")), ServiceState::traderEmail());
    EXPECT_EQ(text(QStringLiteral("passwordInput")), secret);
    EXPECT_EQ(router().location(), "/login");

    // The password stays in the field and the request body only.
    EXPECT_EQ(edit(QStringLiteral("passwordInput"))->displayText().contains(secret), false);
    EXPECT_FALSE(log.contains(secret));
    // Joins all toasts, since an earlier one could hold the password as well as the last.
    EXPECT_FALSE(toasts().join('\n').contains(secret));
    EXPECT_FALSE(anyFileContains(secret.toUtf8()));
    EXPECT_FALSE(app->windowTitle().contains(secret));
}

TEST_F(LoginPageTest, BrokenRepliesAreShownAndTheButtonComesBack)
{
    // Three ways to fail: JSON whose token is a number, text that is no JSON, and an error status.
    const Fault faults[] = {Fault::rawBody("{\"access_token\": 5}"), Fault::rawBody("{not json"),
                            Fault::withStatus(503, QStringLiteral("down for maintenance"))};
    for (const Fault& fault : faults) {
        double_.addFault("POST", kLogin, fault);
        // Taken before each click, so that a toast left from the round before does not count as
        // this round's message.
        const auto shown = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("loginButton"))->isEnabled(); }))
            << "button stuck on " << button(QStringLiteral("loginButton"))->text().toStdString();
        EXPECT_GT(toasts().size(), shown);
        EXPECT_FALSE(lastToast().isEmpty());
        EXPECT_EQ(router().location(), "/login");
    }
}

TEST_F(LoginPageTest, SilentServiceTimesOut)
{
    // With no reply coming, only the client's own timeouts can end the attempt; they are cut to
    // half a second or less to keep the test short.
    useTimeouts(std::chrono::milliseconds(500), std::chrono::milliseconds(500), std::chrono::milliseconds(300));
    double_.addFault("POST", kLogin, Fault::silence());
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    EXPECT_FALSE(button(QStringLiteral("loginButton"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("loginButton"))->isEnabled(); }));
    EXPECT_FALSE(lastToast().isEmpty());
    EXPECT_EQ(router().location(), "/login");
}

TEST_F(LoginPageTest, LinksOpenRecoveryAndSignUpOverTheSignInPage)
{
    ASSERT_TRUE(click(QStringLiteral("forgotPasswordLink")));
    EXPECT_EQ(router().location(), "/forgot-password");
    EXPECT_TRUE(router().canPop());
    // Back to the sign-in page, whose registerLink is clicked next.
    router().pop();
    ASSERT_TRUE(click(QStringLiteral("registerLink")));
    EXPECT_EQ(router().location(), "/register");
    // Sign-in and sign-up only: the recovery page has left the stack.
    EXPECT_EQ(router().rootDepth(), 2);
}

using SignedOutShell = testing::AuthPageFixture;

TEST_F(SignedOutShell, ProfileTabOpensTheSignInPage)
{
    go(QStringLiteral("/home"));
    auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
    ASSERT_NE(scaffold, nullptr);
    // The shell lets a signed-out user press the tab, but the press leads to /login.
    ASSERT_TRUE(click(scaffold->bottomDestination(4)));
    EXPECT_EQ(router().location(), "/login");
    EXPECT_NE(qobject_cast<LoginPage*>(currentPage()), nullptr);
}

} // namespace
} // namespace veldrun
