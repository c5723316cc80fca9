// Every room the account holds is watched, against the double: a private
// room of the user's that the lobby finds waiting (left by an earlier run, a
// dissolve that failed or an ended session), the user's own room before a
// new search or join, a Cancel's leave that met its battle while a new search
// waited, and a battle begun while the user was signed out.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <ostream>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

class PkRoomsHeldTest : public testing::PkPageFixture {
protected:
    // A 5-minute room made in the waiting room: its code.
    QString createFiveMinuteRoom()
    {
        if (!click(QStringLiteral("pkDuration_5")) || !click(QStringLiteral("pkRoomButton")) ||
            !waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; })) {
            return {};
        }
        return pkState().activeRoomCode.value_or(QString());
    }
};

// A private room of the user's that the lobby finds waiting is watched from
// then on: the rival's arrival opens its battle on the lobby or over another
// tab, on a clock of the room's own length (the last room held was a
// 3-minute one, or none).
enum class Left { byAnEarlierRun, byAFailedDissolve, byAnEarlierRunThenAnEndedSession };
enum class Where { lobby, anotherTab };
struct FoundRow {
    const char* name;
    Left left;
    Where where;
};

void PrintTo(const FoundRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkFoundRoomTest : public PkRoomsHeldTest, public ::testing::WithParamInterface<FoundRow> {};

TEST_P(PkFoundRoomTest, IsWatchedAndItsBattleOpensWhereverTheUserIs)
{
    const FoundRow& row = GetParam();
    QString code;
    if (row.left == Left::byAFailedDissolve) {
        ASSERT_NE(openLobby(), nullptr);
        code = createFiveMinuteRoom();
        ASSERT_FALSE(code.isEmpty());
        double_.addFault("POST", kPk + QStringLiteral("/room/dissolve/*"),
                         Fault::withStatus(500, QStringLiteral("Dissolving is down")));
        ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
        ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
        ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    } else {
        const std::optional<QString> made = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 5);
        ASSERT_TRUE(made);
        code = *made;
        ASSERT_NE(openLobby(), nullptr);
    }
    ASSERT_TRUE(lobbyOffersMyRoom());
    if (row.where == Where::anotherTab) {
        ASSERT_NE(go(AppLocations::profile), nullptr);
    }
    if (row.left == Left::byAnEarlierRunThenAnEndedSession) {
        double_.state().revokeTokens(ServiceState::traderEmail());
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_FALSE(pk().isPolling());
        signInThroughThePage(ServiceState::traderEmail());
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(router().location(), row.where == Where::lobby ? QStringLiteral("/pk") : AppLocations::profile);
    }
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    EXPECT_EQ(battle->remainingSeconds(), 5 * 60);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(double_.state().room(pkState().currentRoomId.value_or(QString()))->code, code);
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkFoundRoomTest,
    ::testing::Values(FoundRow{"AnEarlierRunsOnTheLobby", Left::byAnEarlierRun, Where::lobby},
                      FoundRow{"AnEarlierRunsOnAnotherTab", Left::byAnEarlierRun, Where::anotherTab},
                      FoundRow{"AFailedDissolvesOnTheLobby", Left::byAFailedDissolve, Where::lobby},
                      FoundRow{"AFailedDissolvesOnAnotherTab", Left::byAFailedDissolve, Where::anotherTab},
                      FoundRow{"AfterAnExpiryOnTheLobby", Left::byAnEarlierRunThenAnEndedSession, Where::lobby},
                      FoundRow{"AfterAnExpiryOnAnotherTab", Left::byAnEarlierRunThenAnEndedSession,
                               Where::anotherTab}),
    [](const ::testing::TestParamInfo<FoundRow>& info) { return std::string(info.param.name); });

// Start Random Match and Join Private Room with the user's own room waiting
// first dissolve it, under their cover; a room whose rival came meanwhile
// opens its battle instead, and nothing new starts.
using Press = testing::LobbyPress;
struct OwnRoomRow {
    const char* name;
    Press press;
    bool rivalCame;
};

void PrintTo(const OwnRoomRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkOwnRoomTest : public PkRoomsHeldTest, public ::testing::WithParamInterface<OwnRoomRow> {};

TEST_P(PkOwnRoomTest, ANewSearchOrJoinFirstEndsIt)
{
    const OwnRoomRow& row = GetParam();
    const std::optional<QString> own = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 3);
    ASSERT_TRUE(own);
    const QString friendsCode = row.press == Press::join ? rivalRoomCode() : QString();
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(lobbyOffersMyRoom());
    const QString ownId = pkState().currentRoomId.value_or(QString());
    const QString dissolve = kPk + QStringLiteral("/room/dissolve/") + ownId;
    if (row.rivalCame) {
        // Unseen by the poll yet.
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), *own));
    }
    const int matches = requestCount(kMatch);
    const int joins = joinRequests();
    double_.addFault("POST", dissolve, Fault::handledLate());
    pressOnLobby(row.press, friendsCode);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    EXPECT_TRUE(covered());
    EXPECT_EQ(requestCount(kMatch), matches);
    EXPECT_EQ(joinRequests(), joins);
    ASSERT_TRUE(double_.releaseHeld());

    if (row.rivalCame) {
        ASSERT_TRUE(waitUntil([&] { return pk().isPolling(); }));
        pk().setPollInterval(kFastPoll);
        ASSERT_NE(battleShown(), nullptr);
        EXPECT_EQ(pkState().currentRoomId, ownId);
    } else if (row.press == Press::start) {
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        EXPECT_EQ(double_.state().room(ownId)->status, pk_status::dissolved);
    } else {
        ASSERT_NE(battleShown(), nullptr);
        EXPECT_EQ(double_.state().room(ownId)->status, pk_status::dissolved);
    }
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_FALSE(covered());
    EXPECT_EQ(requestCount(dissolve), 1);
    EXPECT_EQ(requestCount(kMatch) - matches, row.press == Press::start && !row.rivalCame ? 1 : 0);
    EXPECT_EQ(joinRequests() - joins, row.press == Press::join && !row.rivalCame ? 1 : 0);
    EXPECT_EQ(battlePages(), onBattle() ? 1 : 0);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(PkRooms, PkOwnRoomTest,
                         ::testing::Values(OwnRoomRow{"StartWhileItWaits", Press::start, false},
                                           OwnRoomRow{"JoinWhileItWaits", Press::join, false},
                                           OwnRoomRow{"StartAfterItsRivalCame", Press::start, true},
                                           OwnRoomRow{"JoinAfterItsRivalCame", Press::join, true}),
                         [](const ::testing::TestParamInfo<OwnRoomRow>& info) { return std::string(info.param.name); });

// A Start, Create or Join that waited for a Cancel's leave goes no further
// when that leave met its battle: the look found the rival in, or a failed
// exit's read did. The battle opens; no search or room is made under it.
enum class Met { atTheLook, atAFailedExitsRead };
struct CancelRow {
    const char* name;
    Met met;
    Press then;
};

void PrintTo(const CancelRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkCancelMetItsBattleTest : public PkRoomsHeldTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(PkCancelMetItsBattleTest, NothingNewStartsUnderTheBattle)
{
    const CancelRow& row = GetParam();
    const QString code = row.then == Press::join ? rivalRoomCode() : QString();
    ASSERT_NE(openLobby(), nullptr);
    const QString roomId = startSearch();
    ASSERT_FALSE(roomId.isEmpty());
    pk().setPollInterval(std::chrono::hours(1));
    ASSERT_TRUE(allRepliesIn());
    const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
    if (row.met == Met::atTheLook) {
        double_.addFault("GET", kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check"),
                         Fault::handledLate());
    } else {
        double_.addFault("POST", exit, Fault::withStatus(502, QStringLiteral("Bad gateway")).hold());
    }
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    const int matches = requestCount(kMatch);
    const int creates = requestCount(kCreate);
    const int joins = joinRequests();
    pressOnLobby(row.then, code);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return covered() && httpClient().awaitedReplies() == 1; }));
    // The rival comes before the look, or before the read after the exit.
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(double_.releaseHeld());

    ASSERT_NE(battleShown(), nullptr);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_FALSE(covered());
    EXPECT_EQ(requestCount(kMatch), matches);
    EXPECT_EQ(requestCount(kCreate), creates);
    EXPECT_EQ(joinRequests(), joins);
    EXPECT_EQ(requestCount(exit), row.met == Met::atTheLook ? 0 : 1);
    EXPECT_EQ(pkState().currentRoomId, roomId);
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkCancelMetItsBattleTest,
    ::testing::Values(CancelRow{"AtTheLookWhileStartWaits", Met::atTheLook, Press::start},
                      CancelRow{"AtTheLookWhileCreateWaits", Met::atTheLook, Press::create},
                      CancelRow{"AtTheLookWhileJoinWaits", Met::atTheLook, Press::join},
                      CancelRow{"AtAFailedExitsReadWhileStartWaits", Met::atAFailedExitsRead, Press::start},
                      CancelRow{"AtAFailedExitsReadWhileJoinWaits", Met::atAFailedExitsRead, Press::join}),
    [](const ::testing::TestParamInfo<CancelRow>& info) { return std::string(info.param.name); });

// A battle begun while the user is signed out (a Cancel's look found the
// rival in as the session ended) opens nowhere, not over the sign-in page;
// after the next sign-in it opens once, on the battle's own clock.
TEST_F(PkRoomsHeldTest, ABattleBegunWhileSignedOutOpensOnceAfterTheNextSignIn)
{
    ASSERT_NE(openLobby(), nullptr);
    const QString roomId = startSearch();
    ASSERT_FALSE(roomId.isEmpty());
    pk().setPollInterval(std::chrono::hours(1));
    ASSERT_TRUE(allRepliesIn());
    double_.state().setBotJoinDelay(0);
    double_.addFault("GET", kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check"), Fault::held());
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    // The next load of the user's rank finds the session ended.
    double_.state().revokeTokens(ServiceState::traderEmail());
    (void)pk().getMyPkRanking();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return pkState().roomStatus == pk_status::racing; }));
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_NE(qobject_cast<LoginPage*>(currentPage()), nullptr) << router().location().toStdString();
    EXPECT_EQ(battlePages(), 0);
    // A minute of the battle's three goes by before the user is back.
    double_.state().advanceClock(60);

    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    // Its clock runs from the battle's own time left.
    EXPECT_LE(battle->remainingSeconds(), 2 * 60);
    EXPECT_GE(battle->remainingSeconds(), 2 * 60 - 10);
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/exit/") + roomId), 0);
    expectNoRoomUnseen();
    // Back from the battle: the page the user came back to, and no second
    // battle page.
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return !onBattle(); }));
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(router().location(), QStringLiteral("/pk"));
    EXPECT_EQ(battlePages(), 0);
}

// The user's own room waits when the session ends; while the user is away
// the friend joins and the battle runs its time out. Back after the sign-in,
// wherever the user is, the room held shows the battle's result as the
// result page reads it, and Return to Arena ends the room.
enum class BackOn { waitingRoom, anotherTab };
struct PlayedAwayRow {
    const char* name;
    BackOn backOn;
};

void PrintTo(const PlayedAwayRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkPlayedAwayTest : public PkRoomsHeldTest, public ::testing::WithParamInterface<PlayedAwayRow> {};

TEST_P(PkPlayedAwayTest, ItsResultShowsOnceTheUserIsBack)
{
    const PlayedAwayRow& row = GetParam();
    ASSERT_NE(openLobby(), nullptr);
    const QString code = createFiveMinuteRoom();
    ASSERT_FALSE(code.isEmpty());
    const QString roomId = pkState().currentRoomId.value_or(QString());
    if (row.backOn == BackOn::anotherTab) {
        ASSERT_NE(go(AppLocations::profile), nullptr);
    }
    double_.state().revokeTokens(ServiceState::traderEmail());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(allRepliesIn());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    double_.state().advanceClock(5 * 60 + 1);
    feedback->toasts.clear();

    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(resultShown(roomId), nullptr) << router().location().toStdString() << " "
                                            << toasts().join('|').toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::finished);
    // Neither player traded: the room's detail tells a draw.
    EXPECT_EQ(labelText(QStringLiteral("pkResultTitle")), S::current().draw());
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    EXPECT_EQ(battlePages(), 0);
    for (const QWidget* page : app->findChildren<PKWaitingRoomPage*>()) {
        EXPECT_FALSE(router().contains(page));
    }
    EXPECT_FALSE(pk().isPolling());
    expectNoRoomUnseen();

    ASSERT_TRUE(click(QStringLiteral("pkReturnToArenaButton")));
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_FALSE(pkState().currentRoomId.has_value() && !pkState().currentRoomId->isEmpty());
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());
}

INSTANTIATE_TEST_SUITE_P(PkRooms, PkPlayedAwayTest,
                         ::testing::Values(PlayedAwayRow{"BackOnTheWaitingRoom", BackOn::waitingRoom},
                                           PlayedAwayRow{"BackOnAnotherTab", BackOn::anotherTab}),
                         [](const ::testing::TestParamInfo<PlayedAwayRow>& info) {
                             return std::string(info.param.name);
                         });

// A training started on the training centre whose reply lands after the
// battle of the user's room opened meanwhile pushes no training page over the
// battle; the loading cover, held by both, stays until the battle's own load
// ends.
TEST_F(PkRoomsHeldTest, AnEarlierActionsPageNeverCoversTheBattleOpenedMeanwhile)
{
    const QString trainingStart = QStringLiteral("/api/v1/training/start");
    const QString sessionDetail = QStringLiteral("/api/v1/training/detail");
    const std::optional<QString> code = double_.state().openPrivateRoom(ServiceState::traderEmail(), 10, 5);
    ASSERT_TRUE(code);
    // Found, and watched from the training centre.
    ASSERT_TRUE(QCoro::waitFor(pk().checkMyActiveRoom()));
    ASSERT_TRUE(pk().isPolling());
    ASSERT_NE(go(AppLocations::trainingCenter), nullptr);
    ASSERT_TRUE(allRepliesIn());
    const auto trainingPages = [&] {
        int count = 0;
        for (const LearnKlinePage* page : app->findChildren<LearnKlinePage*>()) {
            count += router().contains(page) ? 1 : 0;
        }
        return count;
    };

    double_.addFault("POST", trainingStart, Fault::held());
    double_.addFault("GET", sessionDetail, Fault::held());
    ASSERT_TRUE(click(QStringLiteral("randomCard")));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    EXPECT_TRUE(covered());
    // The friend joins: the battle opens, its session on its way.
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), *code));
    ASSERT_TRUE(waitUntil([&] { return onBattle() && double_.heldReplies() == 2; }));

    // The training's reply lands first.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return httpClient().awaitedReplies() == 1; }));
    EXPECT_TRUE(onBattle()) << router().location().toStdString();
    EXPECT_EQ(trainingPages(), 0);
    EXPECT_TRUE(covered()) << "the battle's load still holds the cover";

    ASSERT_TRUE(double_.releaseHeld());
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_FALSE(covered());
    EXPECT_TRUE(onBattle());
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(trainingPages(), 0);
    expectNoRoomUnseen();
}

// A battle whose session ended under it runs on at the service: back after
// the sign-in, its clock runs from the battle's own time left, not from the
// last report before the user was away.
TEST_F(PkRoomsHeldTest, ABattleBackAfterAnEndedSessionTakesItsTimeAnew)
{
    PKBattlePage* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(battle->remainingSeconds(), 3 * 60);
    // The next report finds the session ended.
    double_.state().revokeTokens(ServiceState::traderEmail());
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(allRepliesIn());
    double_.state().advanceClock(60);

    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_LE(battle->remainingSeconds(), 2 * 60);
    EXPECT_GE(battle->remainingSeconds(), 2 * 60 - 10);
    EXPECT_EQ(battlePages(), 1);
    expectNoRoomUnseen();
}

} // namespace
} // namespace veldrun
