// A sign-out ends what acts for the user (the PK room poll), a 401 ends
// only the session of the token its request carried, and whoever signs in
// after another user's session ended finds nothing of that user.
#include "testing/service_double/src/service_state.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/sign_in_return.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kTradePath = QStringLiteral("/api/v1/training/trade");

class SignOutTest : public testing::PkPageFixture {
protected:
    const AuthState& auth() { return root_->read(authProvider); }

    // Requests since `from` in the double's log whose path holds `part`.
    [[nodiscard]] int requestsSince(std::size_t from, const QString& part) const
    {
        const auto& log = double_.requests();
        int count = 0;
        for (std::size_t i = from; i < log.size(); ++i) {
            count += log[i].path.contains(part) ? 1 : 0;
        }
        return count;
    }

    void signInThroughThePage(const QString& email)
    {
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }))
            << router().location().toStdString();
        ASSERT_TRUE(type(QStringLiteral("accountInput"), email));
        ASSERT_TRUE(type(QStringLiteral("passwordInput"), ServiceState::seedPassword()));
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitUntil([&] { return auth().signedIn(); }));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) == nullptr; }));
    }

    // A daily session on its training page with one buy, then the service
    // ends the user's session at the next step; answers the session.
    QPointer<LearnCandleNotifier> trainUntilTheSessionEnds(const QString& email)
    {
        auto* page = qobject_cast<LearnKlinePage*>(openTraining(TrainType::random));
        if (page == nullptr || !waitUntil([&] { return find(QStringLiteral("confirmTradeButton")) != nullptr; })) {
            return nullptr;
        }
        const QPointer<LearnCandleNotifier> session(page->session().notifier());
        EXPECT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_TRUE(waitUntil([&] { return session->state().tradeLoglist.size() == 1; }));
        double_.state().revokeTokens(email);
        EXPECT_TRUE(click(QStringLiteral("stepButton")));
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
        return session;
    }
};

TEST_F(SignOutTest, SigningOutStopsARunningSearchAndNothingMoreGoesOutForTheUser)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) == nullptr; }));
    ASSERT_TRUE(pk().isPolling());
    const QPointer<PKNotifier> searching(&pk());

    ASSERT_NE(go(AppLocations::profile), nullptr);
    const qsizetype toastsBefore = toasts().size();
    ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    const std::size_t signedOutAt = double_.requests().size();

    // The search's state went with the user, and its poll with it.
    EXPECT_TRUE(searching.isNull() || !searching->isPolling());
    EXPECT_FALSE(pk().isPolling());
    EXPECT_FALSE(pkState().currentRoomId.has_value());
    // Several poll intervals later: no request for the user, one toast.
    idle(10 * static_cast<int>(kFastPoll.count()));
    EXPECT_EQ(requestsSince(signedOutAt, QStringLiteral("/pk/")), 0);
    EXPECT_EQ(toasts().mid(toastsBefore), QStringList{AuthNotifier::logoutSuccess});
    EXPECT_EQ(qobject_cast<LoginPage*>(currentPage()) != nullptr, true);
}

TEST_F(SignOutTest, ASessionEndedByTheServiceStopsThePollToo)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return pk().isPolling(); }));
    double_.state().revokeTokens(ServiceState::traderEmail());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    EXPECT_FALSE(pk().isPolling());
    const std::size_t endedAt = double_.requests().size();
    idle(10 * static_cast<int>(kFastPoll.count()));
    EXPECT_EQ(requestsSince(endedAt, QStringLiteral("/pk/")), 0);
    EXPECT_EQ(toasts().count(S::current().signInAgain()), 1) << toasts().join(" | ").toStdString();
}

TEST_F(SignOutTest, A401ToAnOlderTokenLeavesTheNewerSignInAlone)
{
    ASSERT_TRUE(auth().signedIn());
    const std::optional<QString> old = AuthInterceptor::storedToken();
    ASSERT_TRUE(old.has_value());
    double_.addFault("GET", QStringLiteral("/api/v1/app/me"), Fault::withStatus(401, QStringLiteral("Not authenticated")));
    // Sent with the old token; a sign-in stores a new one before its reply is read.
    auto refused = apiGetMe();
    const QString fresh = double_.state().issueToken(ServiceState::traderEmail());
    storeToken(fresh);
    const ApiResult<UserModel> reply = QCoro::waitFor(std::move(refused));
    EXPECT_EQ(reply.code(), QStringLiteral("401"));

    EXPECT_EQ(AuthInterceptor::storedToken(), fresh);
    EXPECT_TRUE(auth().signedIn());
    EXPECT_FALSE(router().location().startsWith(AppLocations::login));
    EXPECT_FALSE(toasts().contains(S::current().signInAgain())) << toasts().join(" | ").toStdString();

    // A 401 to the token stored now still ends the session.
    double_.addFault("GET", QStringLiteral("/api/v1/app/me"), Fault::withStatus(401, QStringLiteral("Not authenticated")));
    (void)QCoro::waitFor(apiGetMe());
    EXPECT_FALSE(auth().signedIn());
    EXPECT_FALSE(AuthInterceptor::storedToken().has_value());
}

TEST_F(SignOutTest, AnotherUserSigningInAfterAnEndedSessionSeesNoneOfIt)
{
    // The trader's battles, loaded before the session ends.
    double_.state().addPkHistory(ServiceState::traderEmail(), 3);
    QCoro::waitFor(pk().getPkHistory(true));
    ASSERT_FALSE(pkState().history.value_or(std::vector<PKHistoryItemModel>{}).empty());
    const QPointer<LearnCandleNotifier> traderSession = trainUntilTheSessionEnds(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(find(QStringLiteral("loginButton")), nullptr);
    // Kept for the trader's return until someone signs in.
    ASSERT_FALSE(traderSession.isNull());
    EXPECT_FALSE(traderSession->state().sessionId.isEmpty());

    signInThroughThePage(ServiceState::rivalEmail());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(router().location(), AppLocations::home);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->findChildren<LearnKlinePage*>().isEmpty());
    EXPECT_TRUE(traderSession.isNull()) << traderSession->state().sessionId.toStdString();
    EXPECT_FALSE(root_->read(signInReturnProvider).has_value());
    EXPECT_TRUE(pkState().history.value_or(std::vector<PKHistoryItemModel>{}).empty());
    EXPECT_EQ(pkState().totalHistory, 0);
}

TEST_F(SignOutTest, TheSameUserSigningInAgainFindsTheTrainingSessionAsLeft)
{
    const QPointer<LearnCandleNotifier> left = trainUntilTheSessionEnds(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(left.isNull());
    const QString id = left->state().sessionId;
    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    auto* back = qobject_cast<LearnKlinePage*>(currentPage());
    ASSERT_NE(back, nullptr) << router().location().toStdString();
    EXPECT_EQ(back->session().notifier(), left.data());
    const LearnCandleState& state = back->session().notifier()->state();
    EXPECT_EQ(state.sessionId, id);
    EXPECT_EQ(state.tradeLoglist.size(), 1u);
    EXPECT_TRUE(state.isTrainging);
}

} // namespace
} // namespace veldrun
