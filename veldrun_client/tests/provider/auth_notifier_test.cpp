/*
 * Drives the app's sign-in state against the service double, from the restore at start-up through
 * login, signup, password recovery and rename to sign-out. A test usually stores a token, calls
 * AuthNotifier and then compares the notifier's state, the stored token and the recorded toasts,
 * which have to agree. Much of it turns on which failures end a session: a refused token does, a
 * lost connection does not. The restore cases form a table, while other tests delay a reply so
 * that a sign-out or a rename overtakes it. The fixture installs the sign-out hook before a test
 * sends its requests, because the 401 cases depend on it.
 */
#include "veldrun_client/src/provider/auth_notifier.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/support_api.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kRefresh = QStringLiteral("/api/v1/app/refresh-token");
// Shared by two requests, GET to load the user and PUT to rename, so a fault for this address has
// to name the right method.
const QString kAuthMe = QStringLiteral("/api/v1/app/me");
const QString kSignup = QStringLiteral("/api/v1/app/signup");
const QString kAuthLogin = QStringLiteral("/api/v1/app/login");

// Starts without a stored session and gives the tests short ways to the notifier, its state and
// the token. Toasts go to a recorder instead of the screen.
class AuthNotifierTest : public testing::ServiceFixture {
protected:
    // The base set-up has to run first, since root_ and the HTTP client are used right after it.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The app side and the fixture share one recorder, so what the notifier shows can be read
        // from feedback_->toasts.
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));
        installSignOutHook(httpClient());
    }

    AuthNotifier& auth() { return *root_->notifier(authProvider); }
    // A reference to the notifier's present state. A value that is needed after a change has to be
    // copied before it.
    const AuthState& state() { return auth().state(); }
    static std::optional<QString> token() { return AuthInterceptor::storedToken(); }
    // Stores a token the double has issued, without going through login(). The notifier knows
    // nothing of it until initAuth() is called, so its status is unchanged on return.
    QString signIn()
    {
        const QString issued = double_.state().issueToken(ServiceState::traderEmail());
        storeToken(issued);
        return issued;
    }
    // Runs the event loop until `done` holds (the sign-in completes after
    // login() has returned).
    void expectNoLogoutSuccessToast() const { EXPECT_FALSE(feedback_->toasts.contains(AuthNotifier::logoutSuccess)); }

    std::shared_ptr<testing::RecordingUiFeedback> feedback_ = std::make_shared<testing::RecordingUiFeedback>();
};

// What should be stored after a restore: nothing, the token from before, or a different one that
// the service accepts.
enum class TokenAfter { none, kept, replaced };

// Declared ahead because the two types need each other: the table row names the test class in its
// arrange function, and the test class takes the row as its parameter.
class AuthRestoreTest;

// One start-up situation with its expected end. The fields cover what the user can notice (status
// and toast) and what decides the next start (the stored token).
struct RestoreCase {
    const char* name;
    // Prepares the double and the store; answers the stored token ("" when none).
    std::function<QString(service_double::ServiceDouble&, AuthRestoreTest&)> arrange;
    AuthStatus status;
    TokenAfter token;
    QString toast; // empty: none
    // How often the user is loaded. 0 means that the restore stopped at the token and did not go
    // on to the user.
    int meRequests;
};

// The table's lambdas are not members of the class, so the helpers they call are made public here.
class AuthRestoreTest : public AuthNotifierTest, public ::testing::WithParamInterface<RestoreCase> {
public:
    using AuthNotifierTest::signIn;
    using AuthNotifierTest::storeToken;
};

TEST_P(AuthRestoreTest, StartUpRestore)
{
    const RestoreCase& c = GetParam();
    // Runs before the restore, as it sets up the faults and the token. Its answer is what a kept
    // or replaced token is compared with.
    const QString before = c.arrange(double_, *this);
    // With true the restore first exchanges the stored token and then loads the user; without it,
    // as in later tests, the user is loaded with the token as it is.
    QCoro::waitFor(auth().initAuth(true));

    EXPECT_EQ(state().status, c.status);
    EXPECT_EQ(state().user.has_value(), c.status == AuthStatus::authenticated);
    switch (c.token) {
    case TokenAfter::none:
        EXPECT_EQ(token(), std::nullopt);
        break;
    case TokenAfter::kept:
        EXPECT_EQ(token(), before);
        break;
    case TokenAfter::replaced:
        ASSERT_TRUE(token().has_value());
        EXPECT_NE(*token(), before);
        EXPECT_TRUE(double_.state().isTokenValid(*token()));
        break;
    }
    if (c.toast.isEmpty()) {
        EXPECT_TRUE(feedback_->toasts.isEmpty()) << feedback_->toasts.join('|').toStdString();
    } else {
        // The toast may come after initAuth() has ended, so it is waited for. The loop then
        // accepts the same text more than once but no other text.
        EXPECT_TRUE(waitUntil([&] { return !feedback_->toasts.isEmpty(); }));
        for (const QString& shown : feedback_->toasts) {
            EXPECT_EQ(shown, c.toast);
        }
    }
    // In the row that stops the double there is no service left to load the user from, so the
    // count is compared just while it runs.
    if (double_.isRunning()) {
        EXPECT_EQ(double_.requestsTo(kAuthMe).size(), static_cast<std::size_t>(c.meRequests));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AuthRestoreTest,
    ::testing::Values(
        RestoreCase{"NoToken", [](auto&, auto&) { return QString(); }, AuthStatus::initial, TokenAfter::none, {}, 0},
        RestoreCase{"EmptyToken",
                    [](auto&, AuthRestoreTest& t) {
                        // Storing an empty token has to end like having none: nothing is asked of
                        // the service and no toast appears.
                        t.storeToken(QString());
                        return QString();
                    },
                    AuthStatus::initial, TokenAfter::none, {}, 0},
        RestoreCase{"Refreshed", [](auto&, AuthRestoreTest& t) { return t.signIn(); }, AuthStatus::authenticated,
                    TokenAfter::replaced, {}, 1},
        RestoreCase{"RefreshRejected",
                    [](auto&, AuthRestoreTest& t) {
                        // Not a token the double has issued, so the exchange is refused. The
                        // stored token goes, and the user is not asked for.
                        t.storeToken(QStringLiteral("expired-token"));
                        return QStringLiteral("expired-token");
                    },
                    AuthStatus::unauthenticated, TokenAfter::none, QStringLiteral("Could not validate credentials"), 0},
        RestoreCase{"RefreshForbidden",
                    [](service_double::ServiceDouble& d, AuthRestoreTest& t) {
                        // The token itself is good here; a 403 on the exchange is enough to sign
                        // out, and the service's text reaches the user.
                        d.addFault("POST", "/api/v1/app/refresh-token", Fault::withStatus(403, "Account locked"));
                        return t.signIn();
                    },
                    AuthStatus::unauthenticated, TokenAfter::none, QStringLiteral("Account locked"), 0},
        RestoreCase{"ServiceUnreachable",
                    [](service_double::ServiceDouble& d, AuthRestoreTest& t) {
                        const QString issued = t.signIn();
                        // No answer is not a refusal. The token stays for the next start, and the
                        // status goes back to initial rather than to unauthenticated.
                        d.stop();
                        return issued;
                    },
                    AuthStatus::initial, TokenAfter::kept, QStringLiteral("Connection error"), 0},
        RestoreCase{"UserLoadDown",
                    [](service_double::ServiceDouble& d, AuthRestoreTest& t) {
                        // The exchange has worked by the time the user load fails, so the new
                        // token must stay stored. As the reply has no detail text, the toast falls
                        // back to a general one.
                        d.addFault("GET", "/api/v1/app/me", Fault::withoutDetail(503));
                        return t.signIn();
                    },
                    AuthStatus::initial, TokenAfter::replaced, QStringLiteral("The server is down"), 1}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST_F(AuthNotifierTest, RestoreShowsLoadingWithoutUserOrMessage)
{
    signIn();
    // Puts an old message into the state so that its absence during loading shows it was cleared,
    // not merely that there was none.
    auth().setState(AuthState::unauthenticated(QStringLiteral("old")));
    auto task = auth().initAuth(true);
    EXPECT_EQ(state().status, AuthStatus::loading);
    EXPECT_FALSE(state().user.has_value());
    EXPECT_FALSE(state().msg.has_value());
    QCoro::waitFor(std::move(task));
    EXPECT_EQ(state().status, AuthStatus::authenticated);
    EXPECT_EQ(state().user->email(), ServiceState::traderEmail().toStdString());
}

// A user with a session reloads three times: normally, with the connection lost, and with a
// revoked token. Only the last may end the session.
TEST_F(AuthNotifierTest, ReloadKeepsTheSessionOnTransientFailureAndSignsOutOnRejection)
{
    const QString issued = signIn();
    QCoro::waitFor(auth().initAuth());
    ASSERT_EQ(state().status, AuthStatus::authenticated);
    EXPECT_EQ(token(), issued) << "a reload does not refresh the token";
    EXPECT_TRUE(double_.requestsTo(kRefresh).empty());

    // Drops two requests, and this one reload must use up both: a drop left over would meet the
    // next reload, which has to be answered with a refusal.
    double_.addFault("GET", "/api/v1/app/me", Fault::dropped(), 2);
    QCoro::waitFor(auth().initAuth());
    EXPECT_EQ(state().status, AuthStatus::authenticated);
    ASSERT_TRUE(state().user.has_value());
    EXPECT_EQ(token(), issued);
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("Connection error")});

    // Emptied so that the last comparison sees the toasts of the refusal alone.
    feedback_->toasts.clear();
    double_.state().revokeTokens(ServiceState::traderEmail());
    QCoro::waitFor(auth().initAuth());
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, S::current().signInAgain());
    EXPECT_EQ(token(), std::nullopt);
    // The 401 ended the session and said so; the reload adds nothing.
    ASSERT_TRUE(allRepliesIn());
    // Compared once the outstanding replies are in, so that a second, late toast would not be
    // missed.
    EXPECT_EQ(feedback_->toasts, QStringList{S::current().signInAgain()});
}

TEST_F(AuthNotifierTest, A401EndsTheSessionOnceAndSaysSignInAgain)
{
    int ended = 0;
    // Installs the hook again with a callback, which makes the number of ended sessions countable.
    installSignOutHook(httpClient(), [&] { ++ended; });
    signIn();
    QCoro::waitFor(auth().initAuth());
    ASSERT_EQ(state().status, AuthStatus::authenticated);
    double_.state().revokeTokens(ServiceState::traderEmail());

    // Three calls of one page refused at once.
    auto first = apiGetInvitedUsers(1);
    // The calls are started before one is waited for, so they are under way together with the same
    // revoked token. Waiting in between would test three refusals in a row instead.
    auto second = apiGetMyTickets();
    auto third = apiGetInvitedUsers(2);
    EXPECT_FALSE(QCoro::waitFor(std::move(first)).success());
    EXPECT_FALSE(QCoro::waitFor(std::move(second)).success());
    EXPECT_FALSE(QCoro::waitFor(std::move(third)).success());
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, S::current().signInAgain());
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_EQ(feedback_->toasts, QStringList{S::current().signInAgain()});
    // Three refusals make one ended session and one toast; the first ends it, and the others find
    // nothing left to end.
    EXPECT_EQ(ended, 1);

    // Signed in again, the next ended session says it again.
    signIn();
    QCoro::waitFor(auth().initAuth());
    ASSERT_EQ(state().status, AuthStatus::authenticated);
    double_.state().revokeTokens(ServiceState::traderEmail());
    EXPECT_FALSE(QCoro::waitFor(apiGetInvitedUsers(1)).success());
    // One toast from before and one from this session. Saying it once holds for a session, not for
    // the life of the app.
    EXPECT_EQ(feedback_->toasts.size(), 2);
    EXPECT_EQ(ended, 2);
}

TEST_F(AuthNotifierTest, A401WithoutASessionSignsOutWithItsText)
{
    // A stored token the service refuses, never restored into a session.
    storeToken(QStringLiteral("stale"));
    const auto result = QCoro::waitFor(apiGetInvitedUsers(1));
    EXPECT_FALSE(result.success());
    // Waited for because the call's result may be there before the state has changed.
    EXPECT_TRUE(waitUntil([&] { return state().status == AuthStatus::unauthenticated; }));
    // With no session to end, the message is the service's own text and not the request to sign in
    // again.
    EXPECT_EQ(state().msg, result.message());
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_EQ(feedback_->toasts, QStringList{result.message()});
}

TEST_F(AuthNotifierTest, LoginSignsInOnceTheUserIsLoaded)
{
    auto task = auth().login(ServiceState::traderEmail(), ServiceState::seedPassword());
    EXPECT_EQ(state().status, AuthStatus::loading);
    EXPECT_FALSE(state().user.has_value());
    QCoro::waitFor(std::move(task));

    // login() may return before the user has been loaded, so the test runs the event loop until
    // the status changes. Checking straight away could still find it loading.
    EXPECT_TRUE(waitUntil([&] { return state().status == AuthStatus::authenticated; }));
    EXPECT_EQ(state().user->email(), ServiceState::traderEmail().toStdString());
    ASSERT_TRUE(token().has_value());
    EXPECT_TRUE(double_.state().isTokenValid(*token()));
    EXPECT_TRUE(feedback_->toasts.isEmpty());
}

TEST_F(AuthNotifierTest, RefusedLoginSignsOutWithTheServiceText)
{
    // A token from earlier shows that a refused login also clears what was stored; a refused
    // signup, tested further down, leaves it alone.
    storeToken(QStringLiteral("left-over"));
    QCoro::waitFor(auth().login(ServiceState::traderEmail(), QStringLiteral("wrong-password")));

    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, QStringLiteral("Incorrect email or password"));
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("Incorrect email or password")});
    EXPECT_EQ(token(), std::nullopt);
}

TEST_F(AuthNotifierTest, FullNameIsTheEmailBeforeItsFirstAtSign)
{
    // The cut is made at the first at sign: "a@b@c" gives "a", not "a@b". Without an at sign the
    // whole text is the name, and with one in front the name is empty.
    const struct {
        QString email;
        QString fullName;
    } cases[] = {{"a@b.c", "a"}, {"abc", "abc"}, {"a@b@c", "a"}, {"@b.c", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        EXPECT_EQ(AuthNotifier::fullNameFromEmail(c.email), c.fullName);
        // Whether the signup is accepted does not matter here. The test reads the body that was
        // sent, to see that the name derived from the email is the one the service gets.
        QCoro::waitFor(auth().signup(c.email, QStringLiteral("Passw0rd!"), QStringLiteral("000000"), QString()));
        const auto sent = double_.lastRequestTo(kSignup);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(nlohmann::ordered_json::parse(sent->body.toStdString())["full_name"], c.fullName.toStdString());
    }
}

TEST_F(AuthNotifierTest, SignupWithCodeSignsIn)
{
    const QString email = QStringLiteral("newcomer@veldrun.test");
    EXPECT_TRUE(QCoro::waitFor(auth().sendVerificationCode(email, QStringLiteral("register"))));
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("Verification code sent")});
    EXPECT_EQ(state().status, AuthStatus::initial) << "sending a code leaves the state alone";
    // Takes the place of the user's mailbox: the double remembers the last code it sent to an
    // address, and signup has to pass that same code on.
    const std::optional<QString> code = double_.state().lastEmailCode(email);
    ASSERT_TRUE(code.has_value());

    QCoro::waitFor(auth().signup(email, QStringLiteral("Passw0rd!"), *code, QString()));
    EXPECT_TRUE(waitUntil([&] { return state().status == AuthStatus::authenticated; }));
    EXPECT_EQ(state().user->fullName(), "newcomer");
    EXPECT_TRUE(double_.state().isTokenValid(token().value_or(QString())));
}

TEST_F(AuthNotifierTest, RefusedSignupKeepsTheStoredToken)
{
    // Signing up does not use the stored token, so a refusal must leave it as it was, although the
    // status becomes unauthenticated.
    storeToken(QStringLiteral("kept"));
    QCoro::waitFor(auth().signup(ServiceState::traderEmail(), QStringLiteral("Passw0rd!"), QStringLiteral("1"),
                                 QString()));
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, QStringLiteral("The user with this email already exists"));
    EXPECT_EQ(feedback_->toasts, QStringList{*state().msg});
    EXPECT_EQ(token(), QStringLiteral("kept"));
}

// A refused code request is answered with false and a toast. The state must not change, since the
// user is still on the form that asked for the code.
TEST_F(AuthNotifierTest, RefusedVerificationCodeToastsAndLeavesTheState)
{
    EXPECT_FALSE(QCoro::waitFor(auth().sendVerificationCode(QStringLiteral("nobody@veldrun.test"),
                                                              QStringLiteral("resetpwd"))));
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("The user with this email does not exist")});
    EXPECT_EQ(state().status, AuthStatus::initial);
}

TEST_F(AuthNotifierTest, RecoverPasswordEndsSignedOutWithTheOutcome)
{
    const QString email = ServiceState::traderEmail();
    ASSERT_TRUE(QCoro::waitFor(auth().sendVerificationCode(email, QStringLiteral("resetpwd"))));
    // Removes the toast that announced the code, so the later comparisons hold the recovery's own.
    feedback_->toasts.clear();

    auto refused = auth().recoverPassword(QStringLiteral("not-the-code"), email, QStringLiteral("N3wPassword"));
    EXPECT_EQ(state().status, AuthStatus::loading);
    EXPECT_FALSE(QCoro::waitFor(std::move(refused)));
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, QStringLiteral("Invalid verification code"));

    // Asks for a new code after the refused attempt and then reads it from the double, so the
    // second attempt does not rest on the earlier one.
    ASSERT_TRUE(QCoro::waitFor(auth().sendVerificationCode(email, QStringLiteral("resetpwd"))));
    const QString code = double_.state().lastEmailCode(email).value_or(QString());
    feedback_->toasts.clear();
    EXPECT_TRUE(QCoro::waitFor(auth().recoverPassword(code, email, QStringLiteral("N3wPassword"))));
    // A successful recovery also ends signed out: the user has to log in with the new password.
    // The state's message says so, while the toast only confirms the change.
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(state().msg, QStringLiteral("Password reset successfully, please login with new password"));
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("Password updated successfully")});
}

TEST_F(AuthNotifierTest, RenameUpdatesTheUserAndAFailureKeepsTheSession)
{
    const QString issued = signIn();
    QCoro::waitFor(auth().initAuth());
    ASSERT_EQ(state().status, AuthStatus::authenticated);

    // While the rename is on its way the state is loading and has no user, so widgets that read
    // the user have to cope with its absence.
    auto rename = auth().updateUser(QStringLiteral("Renamed Trader"));
    EXPECT_EQ(state().status, AuthStatus::loading);
    EXPECT_FALSE(state().user.has_value());
    EXPECT_TRUE(QCoro::waitFor(std::move(rename)));
    EXPECT_EQ(state().user->fullName(), "Renamed Trader");

    // An empty name breaks the service's limit of 1 to 50 characters. The loading state had
    // dropped the user, so the failure has to bring back both the session and the former name.
    EXPECT_FALSE(QCoro::waitFor(auth().updateUser(QString())));
    EXPECT_EQ(state().status, AuthStatus::authenticated);
    EXPECT_EQ(state().user->fullName(), "Renamed Trader");
    EXPECT_EQ(token(), issued);
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("full_name must be 1 to 50 characters")});

    // A revoked token is a different kind of failure: the session ends, and since the user did not
    // log out, the toast for a logout must not appear.
    double_.state().revokeTokens(ServiceState::traderEmail());
    EXPECT_FALSE(QCoro::waitFor(auth().updateUser(QStringLiteral("Other"))));
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    EXPECT_EQ(token(), std::nullopt);
    expectNoLogoutSuccessToast();
}

TEST_F(AuthNotifierTest, ARenameThatTheServiceRefusesEndsTheSessionAsAnyOther)
{
    const struct {
        const char* name;
        int status;
        // A sign-out drops the user's state at once; an expiry keeps it for
        // the user's return.
        bool droppedAtOnce;
    } cases[] = {{"expired", 401, false}, {"refused", 403, true}};
    int dropped = 0;
    // The callback holds a reference to a local counter, so it is taken off again at the end of
    // the test, before the counter goes away.
    auth().setUserStateEnded([&dropped] { ++dropped; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropped = 0;
        signIn();
        QCoro::waitFor(auth().initAuth());
        ASSERT_EQ(state().status, AuthStatus::authenticated);
        const QString trader = auth().sessionUserId();
        ASSERT_FALSE(trader.isEmpty());

        double_.addFault("PUT", kAuthMe, Fault::withStatus(c.status, QStringLiteral("not yours")));
        EXPECT_FALSE(QCoro::waitFor(auth().updateUser(QStringLiteral("Renamed Trader"))));
        EXPECT_EQ(state().status, AuthStatus::unauthenticated);
        EXPECT_FALSE(auth().hasSession());
        EXPECT_EQ(dropped, c.droppedAtOnce ? 1 : 0);
        // After an expiry the notifier remembers whose session it was, to recognise that user on
        // return. After a 403 there is nothing kept, so there is no one to remember.
        EXPECT_EQ(auth().endedUserId().toStdString(), c.droppedAtOnce ? std::string() : trader.toStdString());

        // Someone else signs in: nothing of the trader stays, dropped once.
        storeToken(double_.state().issueToken(ServiceState::rivalEmail()));
        QCoro::waitFor(auth().initAuth());
        ASSERT_EQ(state().status, AuthStatus::authenticated);
        EXPECT_NE(auth().sessionUserId().toStdString(), trader.toStdString());
        // One drop in both rows, but at different times: after the 403 it came with the refusal,
        // after the 401 it comes now that another user has signed in.
        EXPECT_EQ(dropped, 1);
        // Ends the second user's session so that the next row starts signed out; a drop caused by
        // it does not matter, as the counter is reset there.
        QCoro::waitFor(auth().signOut());
    }
    auth().setUserStateEnded({});
}

TEST_F(AuthNotifierTest, LogoutWithoutMessageSaysLogoutSuccess)
{
    signIn();
    QCoro::waitFor(auth().signOut());
    EXPECT_EQ(state().status, AuthStatus::unauthenticated);
    // Signing out without a text leaves the state without a message; the confirmation is shown as
    // a toast alone.
    EXPECT_FALSE(state().msg.has_value());
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_EQ(feedback_->toasts, QStringList{AuthNotifier::logoutSuccess});
}

TEST_F(AuthNotifierTest, RefreshTokenReplacesTheStoredToken)
{
    const QString issued = signIn();
    EXPECT_TRUE(QCoro::waitFor(auth().refreshToken()));
    EXPECT_NE(token(), issued);
    EXPECT_TRUE(double_.state().isTokenValid(token().value_or(QString())));
    // Exchanging the token touches the store alone. No user is loaded, so the status stays
    // initial.
    EXPECT_EQ(state().status, AuthStatus::initial);

    // The reply counts as answered but has no token in it. That must be a failure that keeps the
    // stored token, or the user would lose a working sign-in.
    double_.addFault("POST", "/api/v1/app/refresh-token", Fault::rawBody("{\"token_type\": \"bearer\"}"));
    const auto before = token();
    EXPECT_FALSE(QCoro::waitFor(auth().refreshToken()));
    EXPECT_EQ(token(), before);
}

TEST_F(AuthNotifierTest, ASignOutWinsOverEveryReplyInFlight)
{
    // One row for a kind of request that can be under way at sign-out. method and path say which
    // request to delay, and start begins the call that sends it.
    struct Case {
        const char* name;
        QByteArray method;
        QString path; // the delayed request
        std::function<QCoro::Task<void>(AuthNotifier&)> start;
    };
    const Case cases[] = {
        {"reload", "GET", kAuthMe,
         [](AuthNotifier& a) -> QCoro::Task<void> { EXPECT_TRUE((co_await a.initAuth()).outdated); }},
        {"restore", "POST", kRefresh,
         [](AuthNotifier& a) -> QCoro::Task<void> { EXPECT_TRUE((co_await a.initAuth(true)).outdated); }},
        {"rename", "PUT", kAuthMe,
         [](AuthNotifier& a) -> QCoro::Task<void> { (void)co_await a.updateUser(QStringLiteral("Late Name")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        QCoro::waitFor(auth().initAuth());
        ASSERT_EQ(state().status, AuthStatus::authenticated);
        double_.clearRequests();
        feedback_->toasts.clear();

        double_.addFault(c.method, c.path, Fault::delayed(300));
        auto pending = c.start(auth());
        // The request has to be with the service before the sign-out; otherwise the row would test
        // a call that was stopped before it was sent.
        ASSERT_TRUE(waitUntil([&] { return !double_.requestsTo(c.path).empty(); }));
        QCoro::waitFor(auth().signOut());
        ASSERT_EQ(state().status, AuthStatus::unauthenticated);
        // Waited for after the sign-out, so the delayed reply has been dealt with when the state,
        // the token and the toasts are compared.
        QCoro::waitFor(std::move(pending));

        EXPECT_EQ(state().status, AuthStatus::unauthenticated);
        EXPECT_FALSE(state().user.has_value());
        EXPECT_EQ(token(), std::nullopt) << "no token comes back";
        EXPECT_EQ(feedback_->toasts, QStringList{AuthNotifier::logoutSuccess});
        // Nothing more is asked after the sign-out.
        EXPECT_EQ(double_.requests().size(), 1u);
    }
}

TEST_F(AuthNotifierTest, AReloadBegunBeforeARenameDoesNotUndoIt)
{
    signIn();
    QCoro::waitFor(auth().initAuth());
    ASSERT_EQ(state().status, AuthStatus::authenticated);
    // Copied so that the last line can show that the name really changed; had it been the new name
    // from the start, the test would pass without proving anything.
    const std::string before = state().user->fullName();

    double_.addFault("GET", kAuthMe, Fault::delayed(300));
    auto reload = auth().initAuth();
    // The first load is the one that signed in, the second the delayed reload. Waiting for it
    // makes sure that the reload began before the rename.
    ASSERT_TRUE(waitUntil([&] { return double_.requestsTo(kAuthMe).size() == 2; }));
    ASSERT_TRUE(QCoro::waitFor(auth().updateUser(QStringLiteral("Renamed Trader"))));
    // The reload ends after the rename. Its reply may still carry the former name, which must not
    // overwrite the new one.
    QCoro::waitFor(std::move(reload));
    EXPECT_EQ(state().status, AuthStatus::authenticated);
    EXPECT_EQ(state().user->fullName(), "Renamed Trader");
    EXPECT_NE(before, "Renamed Trader");
}

} // namespace
} // namespace veldrun
