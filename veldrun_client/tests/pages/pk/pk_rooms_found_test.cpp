// Every room the account holds is found from the start, against the double:
// a private room an earlier run left (its battle begun before or after the
// start) whichever tab the user is on, a Logout with the user's own room
// waiting or a search on, and a Start, Create or Join pressed before the
// open-room check answered or after it failed. Each ends with the battle
// shown or the room ended, and no room of the user's at the double racing
// or over unseen.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <ostream>

namespace veldrun::pk_rooms_found_test {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// The user's own 5-minute room, left open by an earlier run: its battle
// begun before the start (a minute in) or after it. The app finds it at
// start-up with the remembered sign-in, wherever the user is, and opens its
// battle: at once on the battle's own clock, or when the friend joins.
struct EarlierRunRow {
    const char* name;
    const QString& tab;
    bool begunBeforeTheStart;
};

void PrintTo(const EarlierRunRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkRoomOfAnEarlierRunTest : public testing::PkPageFixture, public ::testing::WithParamInterface<EarlierRunRow> {
protected:
    QString startRoute() const override { return GetParam().tab; }
    void beforeStart() override
    {
        const std::optional<QString> code = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 5);
        ASSERT_TRUE(code);
        code_ = *code;
        if (GetParam().begunBeforeTheStart) {
            ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code_));
            double_.state().advanceClock(60);
        }
    }

    QString code_;
};

TEST_P(PkRoomOfAnEarlierRunTest, ItsBattleOpensWhereverTheUserIs)
{
    const EarlierRunRow& row = GetParam();
    if (!row.begunBeforeTheStart) {
        EXPECT_EQ(router().location(), row.tab);
        // The start-up is over (the set-up saw every reply in); the friend
        // joins now.
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code_));
    }
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString() << " " << toasts().join('|').toStdString()
                               << " " << pkState().roomStatus.value_or("none").toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    if (row.begunBeforeTheStart) {
        // A minute and a moment of the five gone.
        EXPECT_LE(battle->remainingSeconds(), 4 * 60);
        EXPECT_GE(battle->remainingSeconds(), 4 * 60 - 10);
    } else {
        EXPECT_EQ(battle->remainingSeconds(), 5 * 60);
    }
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(double_.state().room(pkState().currentRoomId.value_or(QString()))->code, code_);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    expectNoRoomUnseen();
}

// On the arena's own tab the lobby's check watched the room already; only a
// battle begun before the start is met there wrongly without the app.
INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkRoomOfAnEarlierRunTest,
    ::testing::Values(EarlierRunRow{"BegunBeforeOnTrainingCenter", AppLocations::trainingCenter, true},
                      EarlierRunRow{"BegunBeforeOnHome", AppLocations::home, true},
                      EarlierRunRow{"BegunBeforeOnTheArena", AppLocations::pk, true},
                      EarlierRunRow{"BegunBeforeOnWatchlist", AppLocations::watchlist, true},
                      EarlierRunRow{"BegunBeforeOnPersonalCenter", AppLocations::profile, true},
                      EarlierRunRow{"BegunAfterOnTrainingCenter", AppLocations::trainingCenter, false},
                      EarlierRunRow{"BegunAfterOnHome", AppLocations::home, false},
                      EarlierRunRow{"BegunAfterOnWatchlist", AppLocations::watchlist, false},
                      EarlierRunRow{"BegunAfterOnPersonalCenter", AppLocations::profile, false}),
    [](const ::testing::TestParamInfo<EarlierRunRow>& info) { return std::string(info.param.name); });

// Logout first ends what waits for the user at the service while the token
// still works: the user's own room (found by the lobby) is dissolved, a
// search whose dialog was closed beside is left. Then whoever signs in finds
// nothing open, and nothing of it races later.
enum class Waiting { ownRoom, search };
struct LogoutRow {
    const char* name;
    Waiting waiting;
    bool sameUser;
};

void PrintTo(const LogoutRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkLogoutTest : public testing::PkPageFixture, public ::testing::WithParamInterface<LogoutRow> {};

TEST_P(PkLogoutTest, EndsWhatWaitsForTheUserFirst)
{
    const LogoutRow& row = GetParam();
    QString roomId;
    QString leave;
    if (row.waiting == Waiting::ownRoom) {
        ASSERT_TRUE(double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 3));
        ASSERT_NE(openLobby(), nullptr);
        ASSERT_TRUE(lobbyOffersMyRoom());
        roomId = pkState().currentRoomId.value_or(QString());
        leave = kPk + QStringLiteral("/room/dissolve/") + roomId;
    } else {
        ASSERT_NE(openLobby(), nullptr);
        roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        ASSERT_TRUE(clickMask(PKLobbyPage::kSearchingDialogTag));
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) == nullptr; }));
        leave = kPk + QStringLiteral("/room/exit/") + roomId;
    }
    ASSERT_TRUE(allRepliesIn());
    ASSERT_NE(go(AppLocations::profile), nullptr);
    ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(leave), 1);
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    EXPECT_FALSE(pk().isPolling());
    EXPECT_FALSE(pkState().currentRoomId.has_value() && !pkState().currentRoomId->isEmpty());

    // A rival or a friend would have come by now.
    double_.state().setBotJoinDelay(0);
    const QString who = row.sameUser ? ServiceState::traderEmail() : ServiceState::rivalEmail();
    signInThroughThePage(who);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(double_.state().joinPrivateRoom(ServiceState::rivalEmail(),
                                              double_.state().room(roomId)->code),
              false);
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());
    EXPECT_EQ(battlePages(), 0);
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    expectNoRoomUnseen(ServiceState::traderEmail());
    expectNoRoomUnseen(ServiceState::rivalEmail());
}

INSTANTIATE_TEST_SUITE_P(PkRooms, PkLogoutTest,
                         ::testing::Values(LogoutRow{"OwnRoomThenTheSameUser", Waiting::ownRoom, true},
                                           LogoutRow{"OwnRoomThenAnotherUser", Waiting::ownRoom, false},
                                           LogoutRow{"SearchThenTheSameUser", Waiting::search, true},
                                           LogoutRow{"SearchThenAnotherUser", Waiting::search, false}),
                         [](const ::testing::TestParamInfo<LogoutRow>& info) { return std::string(info.param.name); });

// Start, Create and Join wait for the open-room check on its way, and check
// again after one that failed: the user's own room left by an earlier run is
// ended first, as Dissolve Room does, and never left waiting unwatched.
enum class Check { onItsWay, failed };
using Press = testing::LobbyPress;
struct PressRow {
    const char* name;
    Check check;
    Press press;
};

void PrintTo(const PressRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkPressBeforeTheCheckTest : public testing::PkPageFixture, public ::testing::WithParamInterface<PressRow> {
protected:
    QString startRoute() const override { return AppLocations::pk; }
    bool awaitStartUpReplies() const override { return false; }
    void beforeStart() override
    {
        const std::optional<QString> code = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 3);
        ASSERT_TRUE(code);
        ownCode_ = *code;
        // The start-up check and the lobby's.
        if (GetParam().check == Check::onItsWay) {
            double_.addFault("GET", kMyActive, Fault::held(), 2);
        } else {
            double_.addFault("GET", kMyActive, Fault::withStatus(503, QStringLiteral("Rooms are resting")), 2);
        }
    }

    QString ownCode_;
};

TEST_P(PkPressBeforeTheCheckTest, EndsTheOwnRoomFirst)
{
    const PressRow& row = GetParam();
    const QString friendsCode = row.press == Press::join ? rivalRoomCode() : QString();
    ASSERT_NE(openLobby(), nullptr);
    if (row.check == Check::onItsWay) {
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 2; }));
    } else {
        ASSERT_TRUE(waitUntil([&] { return requestCount(kMyActive) == 2 && double_.pendingFaults() == 0; }));
        ASSERT_TRUE(allRepliesIn());
    }
    // Nothing known of the room: the lobby offers a new one.
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());
    const auto asked = [&] { return requestCount(kMatch) + requestCount(kCreate) + joinRequests(); };
    const int askedBefore = asked();
    pressOnLobby(row.press, friendsCode);
    ASSERT_FALSE(HasFatalFailure());
    if (row.check == Check::onItsWay) {
        // Under the press's cover, nothing asked but the two checks.
        ASSERT_TRUE(waitUntil([&] { return covered(); }));
        EXPECT_EQ(httpClient().awaitedReplies(), 2);
        while (double_.heldReplies() > 0) {
            ASSERT_TRUE(double_.releaseHeld());
        }
    }
    const QString ownId = [&] {
        for (const auto& room : double_.state().roomsOf(ServiceState::traderEmail())) {
            if (room.code == ownCode_) {
                return room.id;
            }
        }
        return QString();
    }();
    ASSERT_FALSE(ownId.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return double_.state().room(ownId)->status == pk_status::dissolved; }))
        << double_.state().room(ownId)->status.toStdString();
    switch (row.press) {
    case Press::start:
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        double_.state().setBotJoinDelay(0);
        break;
    case Press::create: {
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
        const QString code = pkState().activeRoomCode.value_or(QString());
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
        break;
    }
    case Press::join: break;
    }
    ASSERT_NE(battleShown(), nullptr) << router().location().toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_FALSE(covered());
    EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/dissolve/") + ownId), 1);
    EXPECT_EQ(asked() - askedBefore, 1);
    EXPECT_EQ(battlePages(), 1);
    // Only the waiting room's word that the friend came.
    for (const QString& toast : toasts()) {
        EXPECT_EQ(toast, S::current().opponentJoined());
    }
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkPressBeforeTheCheckTest,
    ::testing::Values(PressRow{"StartWhileTheCheckIsOnItsWay", Check::onItsWay, Press::start},
                      PressRow{"CreateWhileTheCheckIsOnItsWay", Check::onItsWay, Press::create},
                      PressRow{"JoinWhileTheCheckIsOnItsWay", Check::onItsWay, Press::join},
                      PressRow{"StartAfterAFailedCheck", Check::failed, Press::start},
                      PressRow{"CreateAfterAFailedCheck", Check::failed, Press::create},
                      PressRow{"JoinAfterAFailedCheck", Check::failed, Press::join}),
    [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

// The open-room check after a sign-in fails (at start-up with the
// remembered sign-in, or after a sign-in on the page): the user's own room,
// left by an earlier run, is unknown. Away from the arena the app asks again
// by itself until the service answers, then stops asking; the friend's join
// opens the battle wherever the user is, whether the friend came while the
// service was down or after.
enum class SignedIn { atStartUp, onThePage };
struct UnreadRow {
    const char* name;
    SignedIn signedIn;
    const QString& tab;
    bool friendCameWhileDown;
};

void PrintTo(const UnreadRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkUnreadOpenRoomTest : public testing::PkPageFixture, public ::testing::WithParamInterface<UnreadRow> {
protected:
    QString startRoute() const override { return GetParam().tab; }
    void beforeStart() override
    {
        if (GetParam().signedIn == SignedIn::atStartUp) {
            leaveRoomAndFailTheCheck();
        }
    }
    void leaveRoomAndFailTheCheck()
    {
        const std::optional<QString> code = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 5);
        ASSERT_TRUE(code);
        code_ = *code;
        // Down until the test brings it back.
        double_.addFault("GET", kMyActive, Fault::withStatus(503, QStringLiteral("Rooms are resting")), 1000);
    }

    QString code_;
};

TEST_P(PkUnreadOpenRoomTest, IsCheckedAgainUntilTheServiceAnswers)
{
    const UnreadRow& row = GetParam();
    if (row.signedIn == SignedIn::onThePage) {
        ASSERT_NE(go(AppLocations::profile), nullptr);
        ASSERT_TRUE(click(QStringLiteral("logoutButton")));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        // Only what follows the sign-in counts.
        feedback->toasts.clear();
        leaveRoomAndFailTheCheck();
        ASSERT_FALSE(HasFatalFailure());
        signInThroughThePage(ServiceState::traderEmail());
        ASSERT_FALSE(HasFatalFailure());
        // The sign-in's notifier, on the fixture's fast interval.
        pk().setPollInterval(kFastPoll);
        ASSERT_NE(go(row.tab), nullptr);
    }
    EXPECT_EQ(router().location(), row.tab);
    // Asked again and again while the service is down.
    const int failedBefore = requestCount(kMyActive);
    ASSERT_TRUE(waitForRequest(kMyActive, failedBefore + 2));
    EXPECT_EQ(battlePages(), 0);
    if (row.friendCameWhileDown) {
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code_));
    }
    ASSERT_TRUE(allRepliesIn());
    const int failed = requestCount(kMyActive);
    double_.clearFaults();
    if (!row.friendCameWhileDown) {
        // Found waiting: the room poll watches it.
        ASSERT_TRUE(waitUntil([&] { return pk().isPolling(); }));
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code_));
    }
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString() << " " << toasts().join('|').toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    // One check answered, and none after it.
    EXPECT_EQ(requestCount(kMyActive), failed + 1);
    EXPECT_FALSE(pk().openRoomUnread());
    EXPECT_EQ(battle->remainingSeconds(), 5 * 60);
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(double_.state().room(pkState().currentRoomId.value_or(QString()))->code, code_);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkUnreadOpenRoomTest,
    ::testing::Values(
        UnreadRow{"AtStartUpOnTrainingCenterFriendAfter", SignedIn::atStartUp, AppLocations::trainingCenter, false},
        UnreadRow{"AtStartUpOnTrainingCenterFriendWhileDown", SignedIn::atStartUp, AppLocations::trainingCenter,
                  true},
        UnreadRow{"AtStartUpOnHomeFriendAfter", SignedIn::atStartUp, AppLocations::home, false},
        UnreadRow{"OnThePageOnTrainingCenterFriendAfter", SignedIn::onThePage, AppLocations::trainingCenter, false},
        UnreadRow{"OnThePageOnTrainingCenterFriendWhileDown", SignedIn::onThePage, AppLocations::trainingCenter,
                  true}),
    [](const ::testing::TestParamInfo<UnreadRow>& info) { return std::string(info.param.name); });

class PkRoomsFoundTest : public testing::PkPageFixture {};

// The code of a private room whose battle is over says nothing of a public
// search begun later, even one begun before the lobby's check answered: the
// room button offers a new room, not "Return to My Room".
TEST_F(PkRoomsFoundTest, AFinishedPrivateBattlesCodeNeverMarksALaterSearch)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), pkState().activeRoomCode.value_or("")));
    ASSERT_NE(battleShown(), nullptr);
    // The battle's time runs out at the service; the next step finds it over.
    double_.state().advanceClock(3 * 60 + 1);
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(allRepliesIn());
    double_.addFault("GET", kMyActive, Fault::held());
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return onLobby() && double_.heldReplies() == 1; }));
    // Its code is still held, its room over: not a room of the user's to
    // return to.
    ASSERT_EQ(pkState().roomStatus, pk_status::finished);
    ASSERT_FALSE(pkState().activeRoomCode.value_or(QString()).isEmpty());
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());

    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());
    EXPECT_FALSE(pk().holdsOwnRoom());
    double_.state().setBotJoinDelay(0);
    ASSERT_NE(battleShown(), nullptr);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(battlePages(), 1);
}

// A private battle the user left with a cowardly exit, the rival still
// playing: after a Logout and a sign-in nothing of it opens again, though
// the room still races at the service.
TEST_F(PkRoomsFoundTest, ABattleTheUserLeftStaysLeftAfterTheNextSignIn)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
    const QString roomId = pkState().currentRoomId.value_or(QString());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), pkState().activeRoomCode.value_or("")));
    ASSERT_NE(battleShown(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
    ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/*/sync")));
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(double_.state().room(roomId)->status, pk_status::racing);

    ASSERT_NE(go(AppLocations::profile), nullptr);
    ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    const int checks = requestCount(kMyActive);
    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    pk().setPollInterval(kFastPoll);
    ASSERT_TRUE(waitForRequest(kMyActive, checks + 1));
    ASSERT_NE(go(AppLocations::trainingCenter), nullptr);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(battlePages(), 0);
    EXPECT_FALSE(onBattle());
    EXPECT_NE(pkState().roomStatus, pk_status::racing);
    EXPECT_FALSE(pkState().currentRoomId.has_value() && !pkState().currentRoomId->isEmpty());
    // The rival plays on.
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::racing);
}

} // namespace
} // namespace veldrun::pk_rooms_found_test
