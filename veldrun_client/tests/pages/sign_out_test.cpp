// A sign-out ends what acts for the user (the PK room poll), a 401 ends
// only the session of the token its request carried (also during a rename),
// whoever signs in after another user's session ended finds nothing of that
// user, a search an expiry stopped is left when its user is back, and a
// training page's close on its way when its user goes says nothing.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/sign_in_return.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/pages/pk/pk_history_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kTradePath = QStringLiteral("/api/v1/training/trade");
const QString kSignOutMePath = QStringLiteral("/api/v1/app/me");
const QString kSignOutPkHistoryPath = QStringLiteral("/api/v1/pk/history");
const QString kSignOutMyRankPath = QStringLiteral("/api/v1/pk/rankings/me");
const QString kSignOutExitPath = QStringLiteral("/api/v1/pk/room/exit/");
const QString kSignOutClosePath = QStringLiteral("/api/v1/training/close");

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

    // The battles the history page shows, by room id.
    static QStringList shownBattles(const PKHistoryPage* page)
    {
        const QAbstractItemModel* model = page->list()->view()->model();
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row) {
            ids << model->index(row, 0).data(PKHistoryIdRole).toString();
        }
        return ids;
    }
    // The name on the leaderboard's "Me" card; empty while none shows.
    [[nodiscard]] QString myRankName() const
    {
        const QWidget* card = find(QStringLiteral("pkMyRankCard"));
        const auto* name = card != nullptr ? card->findChild<QLabel*>(QStringLiteral("rankName")) : nullptr;
        return name != nullptr ? name->text() : QString();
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

    // A daily session on its training page, left for the profile: its close
    // is on its way, the reply held back. Answers the session's id.
    QString leaveTrainingWithItsCloseHeld()
    {
        auto* page = qobject_cast<LearnKlinePage*>(openTraining(TrainType::random));
        if (page == nullptr || !waitUntil([&] { return find(QStringLiteral("stepButton")) != nullptr; })) {
            return {};
        }
        const QString id = page->session().notifier()->state().sessionId;
        const auto closes = double_.requestsTo(kSignOutClosePath).size();
        double_.addFault("POST", kSignOutClosePath, Fault::held());
        EXPECT_NE(go(AppLocations::profile), nullptr);
        EXPECT_TRUE(waitForRequest(kSignOutClosePath, static_cast<int>(closes) + 1));
        EXPECT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        return id;
    }

    // The held close lands after the user went: the service settled the
    // session, and the app, no longer that user's, says nothing of it.
    void theHeldCloseLandsUnsaid(const QString& id)
    {
        ASSERT_TRUE(double_.releaseHeld());
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        ASSERT_TRUE(double_.state().session(id).has_value());
        EXPECT_TRUE(double_.state().session(id)->finalTotalAssets.has_value());
        const QString notSaved = S::current().trainingResultNotSaved(QString());
        for (const QString& toast : toasts()) {
            EXPECT_FALSE(toast.startsWith(notSaved)) << toast.toStdString();
        }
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
    // A poll's next turn passed, every reply back: no request for the user,
    // one toast.
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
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
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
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

TEST_F(SignOutTest, ARenameThatMeetsAnExpiryLeavesNothingOfTheUserToTheNextOne)
{
    // The seeded opponents' pictures are at an address that does not resolve.
    const testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    // The trader's battles and own rank, on screen before the rename.
    double_.state().addPkHistory(ServiceState::traderEmail(), 3);
    const QStringList rivalBattles = double_.state().addPkHistory(ServiceState::rivalEmail(), 2);
    auto* history = qobject_cast<PKHistoryPage*>(push(AppLocations::pkHistory));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownBattles(history).size() >= 3; }));
    const QStringList traderBattles = shownBattles(history);
    ASSERT_NE(push(AppLocations::pkLeaderboard), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !myRankName().isEmpty(); }));
    const QString traderName = myRankName();

    // Edit Profile, a new name, Confirm, once the service has ended the session.
    QSignalSpy reloaded(root_->notifier(authProvider), &toolkit::NotifierBase::changed);
    ASSERT_NE(go(AppLocations::profile), nullptr);
    ASSERT_TRUE(reloaded.count() > 0 || reloaded.wait(5000));
    ASSERT_TRUE(click(QStringLiteral("editProfileRow")));
    auto* nickname = find<QLineEdit>(QStringLiteral("nicknameInput"));
    ASSERT_NE(nickname, nullptr);
    nickname->clear();
    ASSERT_TRUE(type(nickname, QStringLiteral("Chart Fan")));
    double_.state().revokeTokens(ServiceState::traderEmail());
    const qsizetype toastsBefore = toasts().size();
    ASSERT_TRUE(click(QStringLiteral("editConfirm")));
    // As any expiry: said once, and the sign-in page opens.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }))
        << router().location().toStdString();
    EXPECT_EQ(toasts().mid(toastsBefore), QStringList{S::current().signInAgain()})
        << toasts().mid(toastsBefore).join(" | ").toStdString();
    EXPECT_EQ(double_.lastRequestTo(kSignOutMePath)->method, "PUT");

    signInThroughThePage(ServiceState::rivalEmail());
    ASSERT_FALSE(HasFatalFailure());

    // The rival's battles, their reply withheld: meanwhile none at all.
    double_.addFault("GET", kSignOutPkHistoryPath, Fault::held());
    const auto historyGets = static_cast<int>(double_.requestsTo(kSignOutPkHistoryPath).size());
    history = qobject_cast<PKHistoryPage*>(push(AppLocations::pkHistory));
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitForRequest(kSignOutPkHistoryPath, historyGets + 1));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    EXPECT_TRUE(shownBattles(history).isEmpty()) << shownBattles(history).join(" ").toStdString();
    EXPECT_NE(find(QStringLiteral("pkHistoryLoading")), nullptr);
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return shownBattles(history).contains(rivalBattles.value(0)); }));
    for (const QString& id : shownBattles(history)) {
        EXPECT_FALSE(traderBattles.contains(id)) << id.toStdString();
    }

    // The rival's own rank does not come: no "Me" card, none of the trader's.
    double_.addFault("GET", kSignOutMyRankPath, Fault::withStatus(503, QStringLiteral("ranks are resting")));
    ASSERT_NE(push(AppLocations::pkLeaderboard), nullptr);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("ranks are resting")); }))
        << toasts().join(" | ").toStdString();
    EXPECT_NE(find(QStringLiteral("pkRankRow")), nullptr);
    EXPECT_TRUE(myRankName().isEmpty()) << myRankName().toStdString() << ", the trader: " << traderName.toStdString();
    EXPECT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
}

TEST_F(SignOutTest, ASearchStoppedByAnExpiryIsLeftAtTheServiceWhenTheUserIsBack)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return pk().isPolling(); }));
    const QString room = pkState().currentRoomId.value_or(QString());
    ASSERT_FALSE(room.isEmpty());
    double_.state().revokeTokens(ServiceState::traderEmail());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_FALSE(pk().isPolling());
    EXPECT_EQ(double_.state().room(room)->status, "waiting");

    // Back where they were, the search is over at the service and on screen.
    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(router().location(), AppLocations::pk);
    ASSERT_TRUE(waitForRequest(kSignOutExitPath + room));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(S::current().randomMatchCancelled()); }))
        << toasts().join(" | ").toStdString();
    EXPECT_EQ(double_.state().room(room)->status, "dissolved");
    EXPECT_FALSE(pk().isPolling());
    EXPECT_NE(pkState().currentRoomId.value_or(QString()), room);
    EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    EXPECT_NE(find(QStringLiteral("pkStartMatchButton")), nullptr);
    EXPECT_EQ(toasts().count(S::current().randomMatchCancelled()), 1);
    EXPECT_EQ(double_.requestsTo(kSignOutExitPath + room).size(), 1u);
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

// A training page left just before a sign-out: its close is outdated once
// the user is gone, whatever the reply says.
TEST_F(SignOutTest, ACloseOnItsWayWhenTheUserSignsOutSaysNothing)
{
    const QString id = leaveTrainingWithItsCloseHeld();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(id.isEmpty());
    const qsizetype toastsBefore = toasts().size();
    ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    theHeldCloseLandsUnsaid(id);
    EXPECT_EQ(toasts().mid(toastsBefore), QStringList{AuthNotifier::logoutSuccess})
        << toasts().join(" | ").toStdString();
}

TEST_F(SignOutTest, ACloseOnItsWayWhenAnotherUserSignsInSaysNothing)
{
    const QString id = leaveTrainingWithItsCloseHeld();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(id.isEmpty());
    // The service ends the trader's session at the lobby's loads; the rival
    // signs in.
    double_.state().revokeTokens(ServiceState::traderEmail());
    go(AppLocations::pk);
    signInThroughThePage(ServiceState::rivalEmail());
    ASSERT_FALSE(HasFatalFailure());
    theHeldCloseLandsUnsaid(id);
}

} // namespace
} // namespace veldrun
