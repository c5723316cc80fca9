// The shared pieces of the auth pages: the e-mail and password checks, the
// back and close controls, Esc, and the verification-code countdown.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/pages/auth/auth_pages.h"
#include "veldrun_client/tests/pages/auth/auth_page_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;

// The check takes the text as it stands and refuses blanks around it. Trimming is the page's part,
// as the code request tests below show.
TEST(AuthChecks, EmailPattern)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"trader@example.com", true},
        {"First.Last+Tag@Example.COM", true},  // capitals, dots and plus
        {"a_b%c-d@sub-domain.example.org", true},
        {"trader@example.c", false},           // one-letter ending
        {" trader@example.com", false},        // blanks around
        {"trader@example.com ", false},
        {"trader@examplecom", false},          // no dot after the at sign
        {"trader.example.com", false},
        {"tra der@example.com", false},
        {"", false},
        {"trader@example.com\nx@y.zz", false}, // the whole text, one line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

TEST(AuthChecks, PasswordLengthCountsCharacters)
{
    // Sixteen of these are 32 UTF-16 units and still pass, while four are 8 units and fail. A
    // check on `QString::size()` would get both wrong.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x91"); // one character, two UTF-16 units
    const struct {
        QString password;
        bool valid;
    } cases[] = {
        {QString(7, QLatin1Char('a')), false},
        {QString(8, QLatin1Char('a')), true},
        {QString(16, QLatin1Char('a')), true},
        {QString(17, QLatin1Char('a')), false},
        {emoji.repeated(16), true},
        {emoji.repeated(17), false},
        {emoji.repeated(4), false},
    };
    for (const auto& c : cases) {
        // The number printed on failure is in UTF-16 units, so the row of 17 emoji reports 34.
        EXPECT_EQ(isPasswordLengthValid(c.password), c.valid) << c.password.size();
    }
}

using AuthFrame = testing::AuthPageFixture;

TEST_F(AuthFrame, BackPopsAPushedPageAndOpensSignInOtherwise)
{
    // `go` lays down the base page and `push` puts one on top. A depth of 1 afterwards shows that
    // the register page was popped, and not that a second sign-in page was opened over it.
    go(QStringLiteral("/login"));
    push(QStringLiteral("/register"));
    ASSERT_TRUE(click(QStringLiteral("authBack")));
    EXPECT_EQ(router().location(), "/login");
    EXPECT_EQ(router().rootDepth(), 1);

    // Opened with `go`, the page has nothing beneath it to pop to, so the back control has to open
    // /login itself.
    go(QStringLiteral("/forgot-password"));
    ASSERT_FALSE(router().canPop());
    ASSERT_TRUE(click(QStringLiteral("authBack")));
    EXPECT_EQ(router().location(), "/login");
}

TEST_F(AuthFrame, CloseGoesHomeFromEveryPage)
{
    for (const char* location : {"/login", "/register", "/forgot-password"}) {
        go(QStringLiteral("/home"));
        push(QStringLiteral("/login"));
        // The sign-in page is already on the stack from the line above. For the other two the
        // stack is home, sign-in and the page itself, so closing has to take off two pages and not
        // just the top one.
        if (QString::fromLatin1(location) != "/login") {
            push(QString::fromLatin1(location));
        }
        ASSERT_TRUE(click(QStringLiteral("authClose"))) << location;
        EXPECT_EQ(router().location(), "/home") << location;
        EXPECT_EQ(router().rootDepth(), 1) << location;
        EXPECT_FALSE(router().canPop()) << location;
    }
}

TEST_F(AuthFrame, EscapeRunsTheBackControlOrClosesTheSignInPage)
{
    go(QStringLiteral("/login"));
    push(QStringLiteral("/forgot-password"));
    QLineEdit* email = edit(QStringLiteral("emailInput"));
    ASSERT_NE(email, nullptr);
    // The key is sent to a focused input, so the test also proves that a text field does not
    // swallow Esc.
    email->setFocus();
    QTest::keyClick(email, Qt::Key_Escape);
    EXPECT_EQ(router().location(), "/login");

    // The sign-in page was opened with `go` and has no page to go back to; here Esc does what the
    // close control does and leads home.
    QLineEdit* account = edit(QStringLiteral("accountInput"));
    ASSERT_NE(account, nullptr);
    account->setFocus();
    QTest::keyClick(account, Qt::Key_Escape);
    EXPECT_EQ(router().location(), "/home");
}

TEST_F(AuthFrame, FirstInputHasTheKeyboardAndTabFollowsTheForm)
{
    go(QStringLiteral("/login"));
    QLineEdit* account = edit(QStringLiteral("accountInput"));
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(account->hasFocus());
    const QStringList order{QStringLiteral("passwordInput"), QStringLiteral("forgotPasswordLink"),
                            QStringLiteral("loginButton"), QStringLiteral("registerLink")};
    QWidget* next = account;
    for (const QString& name : order) {
        next = next->nextInFocusChain();
        // Qt's focus chain links widgets whatever their focus policy, labels and containers
        // included, so those that Tab would pass over are skipped. Only the policy is looked at,
        // not whether a widget is visible or enabled.
        while (next != nullptr && !(next->focusPolicy() & Qt::TabFocus)) {
            next = next->nextInFocusChain();
        }
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->objectName(), name);
    }
}

TEST_F(AuthFrame, CardIsAtMost400WideAndCentred)
{
    go(QStringLiteral("/login"));
    // Looked up anew at each use, so no pointer is held across a resize.
    const auto card = [&] { return find(QStringLiteral("authCard")); };
    ASSERT_NE(card(), nullptr);
    for (const int width : {1200, 393, 320}) {
        app->resize(width, 852);
        // Lets the layout settle at the new size before anything is measured.
        QCoreApplication::processEvents();
        const QRect box(card()->mapTo(app.get(), QPoint(0, 0)), card()->size());
        // 400 logical pixels at most, whatever the window's scale.
        EXPECT_EQ(box.width(), std::min(width, 400)) << width;
        // `QRect::center` rounds down from the last pixel inside: at 1200 the card spans 400 to
        // 799 and its centre is 599, against 600 for the window. Hence the tolerance of 1.
        EXPECT_NEAR(box.center().x(), width / 2, 1) << width;
        // The close button floats over the top-left corner, clear of the card.
        const QWidget* close = find(QStringLiteral("authClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_LT(close->mapTo(app.get(), QPoint(0, 0)).x(), 20) << width;
    }
}

TEST_F(AuthFrame, TextsFollowALanguageSwitch)
{
    go(QStringLiteral("/register"));
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("zh"))));
    // Only the title is waited for. The texts below are read straight after it, so they have to
    // change in the same pass.
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(QStringLiteral("authTitle"))->text() == "新用户注册"; }));
    EXPECT_EQ(edit(QStringLiteral("emailInput"))->placeholderText(), "请输入邮箱");
    EXPECT_EQ(button(QStringLiteral("registerButton"))->text(), "注 册");
    EXPECT_EQ(button(QStringLiteral("getCodeButton"))->text(), "获取验证码");
    // The open page has to follow the switch away from Chinese too.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
    EXPECT_TRUE(waitUntil([&] { return button(QStringLiteral("registerButton"))->text() == "Register"; }));
}

struct CodePage {
    const char* location;
    // Sent as the request's `type` and also used as the test's name suffix, so it must be unique
    // among the pages and made of letters, digits or underscores.
    const char* type;
    bool forAccount; // codes go to a known account (recovery) or a new one
};

class CodeRequest : public testing::AuthPageFixture, public ::testing::WithParamInterface<CodePage> {
protected:
    void SetUp() override
    {
        AuthPageFixture::SetUp();
        // A failed ASSERT in the base's `SetUp` only returns from that function; this keeps the
        // page from being opened on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        go(QString::fromLatin1(GetParam().location));
    }

    [[nodiscard]] QString countdown() const
    {
        // The empty text stands for no countdown, and the tests wait on that to learn when one
        // starts.
        const auto* label = find<QLabel>(QStringLiteral("codeCountdown"));
        return label != nullptr ? label->text() : QString();
    }
    [[nodiscard]] bool getCodeShown() const { return button(QStringLiteral("getCodeButton")) != nullptr; }
};

TEST_P(CodeRequest, SendsTheTrimmedAddressAndCountsDownOnce)
{
    // Recovery needs an address that has an account, registration one that has none.
    const QString email =
        GetParam().forAccount ? service_double::ServiceState::traderEmail() : QStringLiteral("new.user@example.com");
    fill(QStringLiteral("emailInput"), QStringLiteral("  ") + email + QStringLiteral(" "));
    ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
    ASSERT_TRUE(waitUntil([&] { return !countdown().isEmpty(); }));

    const auto request = double_.lastRequestTo(kSendCode);
    ASSERT_TRUE(request.has_value());
    // Address and type travel in the query string, not in the body. The address must arrive
    // without the blanks typed around it.
    EXPECT_EQ(request->queryValue(QStringLiteral("email")), email);
    EXPECT_EQ(request->queryValue(QStringLiteral("type")), QString::fromLatin1(GetParam().type));
    EXPECT_EQ(countdown(), "60s");
    EXPECT_FALSE(getCodeShown());
    // The steps of 1, 58 and 1 seconds add up to 60. The last one brings the button back, so "0s"
    // is never expected on screen, and the timer count of 1 just before it rules out a second
    // ticker.
    clock->advance(1s);
    EXPECT_EQ(countdown(), "59s");
    clock->advance(58s);
    EXPECT_EQ(countdown(), "1s");
    EXPECT_EQ(clock->activeTimers(), 1);
    clock->advance(1s);
    EXPECT_TRUE(getCodeShown());
    EXPECT_EQ(clock->activeTimers(), 0);

    // Another request starts again at 60 with a single ticker.
    ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
    // The log still holds the first request, so the new one is the second.
    ASSERT_TRUE(waitForRequest(kSendCode, 2));
    ASSERT_TRUE(waitUntil([&] { return countdown() == "60s"; }));
    EXPECT_EQ(clock->activeTimers(), 1);

    // Closing the page stops it.
    go(QStringLiteral("/home"));
    EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_P(CodeRequest, BadAddressesAndRefusalsKeepGetCode)
{
    const struct {
        const char* email;
        QString toast;
    } local[] = {
        {"   ", S::current().enterPhoneOrEmail()},
        {"not-an-address", S::current().invalidEmailFormat()},
        {"user@example.c", S::current().invalidEmailFormat()},
    };
    for (const auto& c : local) {
        fill(QStringLiteral("emailInput"), QString::fromLatin1(c.email));
        ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
        EXPECT_EQ(lastToast(), c.toast) << c.email;
    }
    EXPECT_EQ(requestCount(kSendCode), 0);

    double_.addFault("POST", kSendCode, Fault::withStatus(429, QStringLiteral("Too many requests")));
    fill(QStringLiteral("emailInput"), QStringLiteral("user@example.com"));
    ASSERT_TRUE(click(QStringLiteral("getCodeButton")));
    // The service's own words are shown to the user, and the refusal must not start a countdown.
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "Too many requests"; }));
    EXPECT_TRUE(getCodeShown());
    EXPECT_EQ(clock->activeTimers(), 0);
}

// While a code is on its way, Get Code takes no press: a double-click or a
// second click sends one request; a refusal or the code lets it be asked
// again.
TEST_P(CodeRequest, PressesWhileACodeIsOnItsWaySendOneRequest)
{
    fill(QStringLiteral("emailInput"), GetParam().forAccount ? service_double::ServiceState::traderEmail()
                                                              : QStringLiteral("new.user@example.com"));
    struct Row {
        const char* name;
        bool refused;
        bool doubleClick;
    };
    // The refused row has to come first: it leaves Get Code in place for the next one, whereas a
    // code that is sent replaces the button with the countdown.
    for (const Row& row : {Row{"refused, double-click", true, true}, Row{"sent, two clicks", false, false}}) {
        SCOPED_TRACE(row.name);
        const int before = requestCount(kSendCode);
        // Holding the reply keeps the first request open while the second press arrives. Answered
        // at once, the button might already have changed and the test would show nothing.
        double_.addFault("POST", kSendCode,
                         row.refused ? Fault::withStatus(429, QStringLiteral("Too many requests")).hold()
                                     : Fault::held());
        QWidget* getCode = button(QStringLiteral("getCodeButton"));
        ASSERT_NE(getCode, nullptr);
        if (row.doubleClick) {
            QWidget* window = getCode->window();
            // Sent to the window, so that Qt finds the widget under the pointer as it does for a
            // real mouse. The button's centre is therefore given in window coordinates.
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                               getCode->mapTo(window, getCode->rect().center()));
        } else {
            ASSERT_TRUE(click(getCode));
            ASSERT_TRUE(click(getCode));
        }
        // The held reply shows that the request has reached the double; releasing it before then
        // would find nothing to release.
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        ASSERT_TRUE(double_.releaseHeld());
        // A second request would be in the double's log once every reply is in.
        ASSERT_TRUE(allRepliesIn());
        // Counted from `before`, as the log runs on through both rows: from 0 to 1 in the first,
        // from 1 to 2 in the second.
        EXPECT_EQ(requestCount(kSendCode), before + 1);
    }
    // Reached after the row that was sent: its two clicks must have started one countdown with one
    // ticker.
    EXPECT_EQ(countdown(), "60s");
    EXPECT_EQ(clock->activeTimers(), 1);
}

// Each page's type names its tests, giving the suffixes "register" and "resetpwd".
INSTANTIATE_TEST_SUITE_P(Pages, CodeRequest,
                         ::testing::Values(CodePage{"/register", "register", false},
                                           CodePage{"/forgot-password", "resetpwd", true}),
                         [](const auto& info) { return std::string(info.param.type); });

} // namespace
} // namespace veldrun
