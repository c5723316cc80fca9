// The sign-up page against the double: its order of checks, the body it
// sends, where the invitation code comes from, and a full sign-up.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/auth/register_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Fills and submits the sign-up form, and compares the toasts, the JSON body and the final
// location with what was typed. How the page is opened matters: pushed over /login, a successful
// sign-up ends on /home, while opened on its own it stays on /register, though signed in. Tests
// that need a real account ask for a code through the page and read it from the double's state. A
// made-up code is refused, which brings the button back for another try.
class RegisterPageTest : public testing::AuthPageFixture {
protected:
    // Opens the page with nothing to go back to; tests that need the sign-in page underneath go to
    // /login and push instead.
    void open(const QString& location = QStringLiteral("/register"))
    {
        ASSERT_NE(qobject_cast<RegisterPage*>(go(location)), nullptr);
    }
    // Leaving out the invitation empties its field, including a code the page put there itself.
    void fillForm(const QString& email, const QString& code, const QString& password,
                  const QString& invite = QString())
    {
        fill(QStringLiteral("emailInput"), email);
        fill(QStringLiteral("codeInput"), code);
        fill(QStringLiteral("passwordInput"), password);
        fill(QStringLiteral("inviteInput"), invite);
    }
};

TEST_F(RegisterPageTest, ChecksInOrderBeforeSending)
{
    open();
    const QString ok = QStringLiteral("Passw0rd!");
    // The rows fix the order: email present, password present, code present, email format,
    // password length. The second row has a malformed address but expects the password toast, so
    // the format is checked only once all three fields are filled. A blank before the address is
    // refused, not trimmed.
    const struct {
        QString email, code, password;
        QString toast;
    } cases[] = {
        {"", "", "", S::current().inputEmail()},
        {"not-an-address", "", "", S::current().enterLoginPassword()},
        {"user@example.com", "", ok, S::current().enterVerificationCode()},
        {"not-an-address", "123456", ok, S::current().invalidEmailFormat()},
        {" user@example.com", "123456", ok, S::current().invalidEmailFormat()},
        {"user@example.com", "123456", "1234567", S::current().enterSafeLoginPassword()},
        {"user@example.com", "123456", "12345678901234567", S::current().enterSafeLoginPassword()},
    };
    for (const auto& c : cases) {
        fillForm(c.email, c.code, c.password);
        ASSERT_TRUE(click(QStringLiteral("registerButton")));
        EXPECT_EQ(lastToast(), c.toast) << c.email.toStdString() << " / " << c.password.toStdString();
    }
    EXPECT_EQ(requestCount(kSignup), 0);

    // The shortest and longest accepted passwords, 8 and 16 characters, next to the 7 and 17
    // refused above.
    for (const QString& password : {QStringLiteral("12345678"), QStringLiteral("1234567890123456")}) {
        fillForm(QStringLiteral("user@example.com"), QStringLiteral("123456"), password);
        ASSERT_TRUE(click(QStringLiteral("registerButton")));
        // The count is cumulative: the 8-character password makes the first request and the
        // 16-character one the second.
        ASSERT_TRUE(waitForRequest(kSignup, password.size() == 8 ? 1 : 2)) << password.toStdString();
        EXPECT_EQ(QString::fromStdString(lastJsonBody(kSignup).value("password", "")), password);
        // The next click would be lost on a button that is still disabled.
        ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("registerButton"))->isEnabled(); }));
    }
}

TEST_F(RegisterPageTest, SendsTheNameBeforeTheAtSignAndTheTrimmedInvitation)
{
    // Holds the reply back for long enough to read the submitting state below.
    double_.addFault("POST", kSignup, Fault::delayed(300));
    open();
    fillForm(QStringLiteral("first.last+tag@example.com"), QStringLiteral("654321"), QStringLiteral("Passw0rd!"),
             QStringLiteral("  AB12CD "));
    ASSERT_TRUE(click(QStringLiteral("registerButton")));
    QPushButton* submit = button(QStringLiteral("registerButton"));
    EXPECT_EQ(submit->text(), S::current().submitting());
    EXPECT_FALSE(submit->isEnabled());

    ASSERT_TRUE(waitForRequest(kSignup));
    const auto body = lastJsonBody(kSignup);
    EXPECT_EQ(body.value("email", ""), "first.last+tag@example.com");
    EXPECT_EQ(body.value("code", ""), "654321");
    // Cut at the @ only; the dot and the plus part stay in the name.
    EXPECT_EQ(body.value("full_name", ""), "first.last+tag");
    EXPECT_EQ(body.value("invite_code", ""), "AB12CD");
    // A wrong code: the service's message, the form as typed, the button back.
    ASSERT_TRUE(waitUntil([&] { return submit->isEnabled(); }));
    EXPECT_FALSE(lastToast().isEmpty());
    // The trailing underscore is there because register is a C++ keyword.
    EXPECT_EQ(submit->text(), S::current().register_());
    // Trimming applies to the body; the field keeps its blanks.
    EXPECT_EQ(text(QStringLiteral("inviteInput")), "  AB12CD ");
    EXPECT_EQ(router().location(), "/register");
}

TEST_F(RegisterPageTest, InvitationFromTheLocationOrTheClipboard)
{
    const struct {
        const char* location;
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {"/register?invite_code=AB12CD", "ZZ99ZZ", "AB12CD"},         // the location beats the clipboard
        {"/register", "join me: code QW12ER today", "QW12ER"},        // first six capitals or digits
        {"/register", "ab12cd", ""},                                  // lower case never matches
        {"/register?invite_code=ab12cd", "QW12ER", "ab12cd"},         // the location's code as it is,
        {"/register?invite_code=x7%20long-code", "", "x7 long-code"}, // whatever its case or length
        {"/register", "", ""},
    };
    for (const auto& c : cases) {
        // Filled before the page opens, since the page looks for a code as it comes up.
        clipboard->held = QString::fromUtf8(c.clipboard);
        // Leaves the sign-up page of the round before, so that each row gets a new one.
        go(QStringLiteral("/login"));
        push(QString::fromUtf8(c.location));
        ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("inviteInput")) == QString::fromUtf8(c.expected); }, 500))
            << c.location << " " << c.clipboard << " gave " << text(QStringLiteral("inviteInput")).toStdString();
    }
}

TEST_F(RegisterPageTest, FullSignUpLandsHomeThroughTheSignInPage)
{
    const QString email = QStringLiteral("newcomer@example.com");
    go(QStringLiteral("/login"));
    push(QStringLiteral("/register"));
    fill(QStringLiteral("emailInput"), email);
    ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
    ASSERT_TRUE(waitForRequest(kSendCode));
    ASSERT_TRUE(waitUntil([&] { return double_.state().lastEmailCode(email).has_value(); }));
    // The wait above has asserted that a code exists, so the optional can be read.
    fillForm(email, *double_.state().lastEmailCode(email), QStringLiteral("Newc0mer!"));
    ASSERT_TRUE(click(QStringLiteral("registerButton")));
    ASSERT_TRUE(waitUntil([&] { return router().location() == "/home"; }));
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    // The double now has an account for the address, so the sign-up reached it and was not just
    // shown as done.
    EXPECT_TRUE(double_.state().userId(email).has_value());
}

// The password signs in as it was set, blanks and all.
TEST_F(RegisterPageTest, APasswordSignsInAsItWasSet)
{
    // A blank in front, at the end and in the middle, nine characters each, so all pass the length
    // check.
    const char* const passwords[] = {" abcdefgh", "abcdefgh ", "abcd efgh"};
    int n = 0;
    for (const char* typed : passwords) {
        SCOPED_TRACE(typed);
        const QString password = QString::fromLatin1(typed);
        // A new address each round, blank1 to blank3: it has no account yet, and the wait for its
        // code cannot be met by an earlier round's code.
        const QString email = QStringLiteral("blank%1@example.com").arg(++n);
        go(QStringLiteral("/login"));
        push(QStringLiteral("/register"));
        fill(QStringLiteral("emailInput"), email);
        ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
        ASSERT_TRUE(waitUntil([&] { return double_.state().lastEmailCode(email).has_value(); }));
        fillForm(email, *double_.state().lastEmailCode(email), password);
        ASSERT_TRUE(click(QStringLiteral("registerButton")));
        ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
        EXPECT_EQ(lastJsonBody(kSignup).value("password", ""), password.toStdString());
        // Signing up also signs in, so the session has to end before the password can be tried on
        // the sign-in page.
        QCoro::waitFor(root_->notifier(authProvider)->signOut());

        go(QStringLiteral("/login"));
        fill(QStringLiteral("accountInput"), email);
        fill(QStringLiteral("passwordInput"), password);
        // Taken just before the click, so that logins made earlier, in this round or another, do
        // not satisfy the wait.
        const int logins = requestCount(kLogin);
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitUntil([&] { return requestCount(kLogin) > logins; }));
        EXPECT_EQ(lastFormBody(kLogin).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), password);
        ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
        EXPECT_EQ(router().location(), "/home");
        QCoro::waitFor(root_->notifier(authProvider)->signOut());
    }
}

TEST_F(RegisterPageTest, OpenedDirectlyASignUpStaysOnThePage)
{
    const QString email = QStringLiteral("direct@example.com");
    open();
    fill(QStringLiteral("emailInput"), email);
    ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
    ASSERT_TRUE(waitUntil([&] { return double_.state().lastEmailCode(email).has_value(); }));
    fillForm(email, *double_.state().lastEmailCode(email), QStringLiteral("Direct0ne!"));
    ASSERT_TRUE(click(QStringLiteral("registerButton")));
    ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
    // Signed in, yet still here: without a page underneath, the user leaves by the close button.
    EXPECT_EQ(router().location(), "/register");
    ASSERT_TRUE(click(QStringLiteral("authClose")));
    EXPECT_EQ(router().location(), "/home");
}

} // namespace
} // namespace veldrun
