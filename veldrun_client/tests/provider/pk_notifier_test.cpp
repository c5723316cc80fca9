// The PK notifiers against the service double: matching, private rooms, the
// room poll, the battle's progress sync, leaderboard and history.
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_battle_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/signed_in_fixture.h"

#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace veldrun::pk_notifier_test {

using service_double::Fault;
using service_double::ServiceState;
using testing::finish;

const QString kPk = QStringLiteral("/api/v1/pk");
// The star stands for the room id, so a reply can be set for a room's check without naming the
// room.
const QString kCheckPattern = QStringLiteral("/api/v1/pk/room/*/check");
// Short enough to see a poll run within a test. The same interval serves as the window in which a
// stopped poll must send nothing more.
constexpr std::chrono::milliseconds kFastPoll{40};

// Runs the notifiers in the root container, signed in as the trader, while the double answers
// their requests. The tests steer the double by its clock, its bot delay and its faults, then
// compare what the notifier holds with what the double recorded. The poll goes on by itself
// between these steps, so a test that needs a fixed order slows it down first.
class PkNotifierTest : public testing::SignedInFixture {
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        feedback = std::make_shared<testing::RecordingUiFeedback>();
        // Replaced before the PK notifiers are watched below, so that the toasts they raise land
        // in the recorder the tests read.
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback));
        traderId = double_.state().userId(ServiceState::traderEmail()).value_or(QString());
        // Signed in before the finder is installed, so that set-up itself counts as no sign-in.
        // OneCheckAfterEverySignIn relies on this: it expects zero active-room checks at its
        // start.
        root_->notifier(authProvider)->setState(AuthState::authenticated(UserModel({.id = traderId.toStdString()})));
        // A minute without a bot keeps a public match waiting for the length of a test; one that
        // wants a race lowers the delay itself.
        double_.state().setBotJoinDelay(60000);
        // As the app does at start-up.
        findHeldRoomsAfterEverySignIn(*root_);
        watch = root_->watch(pkProvider);
        battleWatch = root_->watch(pkBattleProvider);
        notifier().setPollInterval(kFastPoll);
    }

    PKNotifier& notifier() { return *watch.notifier(); }
    const PKState& state() { return watch.state(); }
    PKBattleNotifier& battle() { return *battleWatch.notifier(); }
    const PKBattleState& battleState() { return battleWatch.state(); }

    // A notifier of its own for the user `userId`, polling fast.
    std::unique_ptr<PKNotifier> separateNotifier(const QString& userId)
    {
        // Stands outside the container, so the notifier under test learns nothing of its rooms
        // except from the service. The id is captured by value, since the callback outlives this
        // call. Destroying the notifier leaves its room open at the double, which tests use to
        // make a room opened elsewhere.
        auto pk = std::make_unique<PKNotifier>([userId] { return userId; }, feedback);
        pk->setPollInterval(kFastPoll);
        return pk;
    }

    // Requests add up over the whole test, so callers compare two counts taken around a window
    // rather than expect a fixed number.
    std::size_t checksOf(const QString& roomId)
    {
        return double_.requestsTo(kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check")).size();
    }

    // Runs the loop until no request of the client is on its way, so that a
    // check sent just before the poll stopped is counted before the window.
    static bool noRequestInFlight()
    {
        return waitUntil([] {
            // Finished replies can still be children of the client until they are deleted, so each
            // one's own state is asked. With no replies at all the test holds at once.
            const auto replies = httpClient().findChildren<QNetworkReply*>();
            return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isFinished(); });
        });
    }

    // Counts by the start of the path, whatever the method or the room id, so that one call covers
    // the exits of all rooms.
    std::size_t requestsUnder(const QString& prefix)
    {
        std::size_t n = 0;
        for (const auto& request : double_.requests()) {
            n += request.path.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }

    // A public match that is racing on the double, seen by the poll.
    void raceAgainstTheBot()
    {
        // The delay stays at 0 after this helper. A test that then needs a waiting public room has
        // to raise it again.
        double_.state().setBotJoinDelay(0);
        // A failed ASSERT leaves this helper alone, not the test that called it. Callers that go
        // on to build on the race check HasFatalFailure() or assert the room's values first.
        ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
        ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    }

    // Shared by the container's override, the separate notifiers and the test itself, so an empty
    // toast list speaks for all of them.
    std::shared_ptr<testing::RecordingUiFeedback> feedback;
    QString traderId;
    toolkit::Watch<PKNotifier> watch;
    toolkit::Watch<PKBattleNotifier> battleWatch;
};

TEST_F(PkNotifierTest, PublicMatchWaitsThenRacesOnMySession)
{
    // Leaves time to see the room waiting and polled before the bot joins; with no delay the poll
    // could find the race before the first expectations are read.
    double_.state().setBotJoinDelay(300);
    ASSERT_TRUE(finish(notifier().matchPublic(10, 5)));
    EXPECT_EQ(state().roomStatus, pk_status::waiting);
    EXPECT_EQ(state().duration, 5);
    ASSERT_TRUE(state().currentRoomId);
    EXPECT_TRUE(notifier().isPolling());

    ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    EXPECT_FALSE(notifier().isPolling());
    // The double's newest session of the trader belongs to this race, so the id the notifier took
    // is compared with the service's own record.
    const auto sessions = double_.state().sessionsOf(ServiceState::traderEmail());
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(state().mySessionId, sessions.back().id);

    // A check sent before the poll stopped may still be on its way. It is let in first, then the
    // count is taken, and a full poll interval must pass without raising it. Counting earlier
    // would blame that last check on a poll still running.
    ASSERT_TRUE(noRequestInFlight());
    const std::size_t checks = checksOf(*state().currentRoomId);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(checksOf(*state().currentRoomId), checks);
}

TEST_F(PkNotifierTest, RaceWithoutMySessionPicksBySignedInUser)
{
    struct Case {
        const char* userId;
        const char* session;
    };
    // The reply below names no session as the user's own, so the notifier compares ids: P1 is the
    // first player and gets S1, P2 gets S2. An empty id matches neither player and falls to the
    // second player's S2.
    const Case cases[] = {{"P1", "S1"}, {"P2", "S2"}, {"", "S2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        double_.clearFaults();
        auto pk = separateNotifier(QString::fromLatin1(c.userId));
        ASSERT_TRUE(finish(pk->matchPublic(10, 3)));
        double_.addFault("GET", kCheckPattern,
                         Fault::rawBody(R"({"status": "racing", "p1_id": "P1", "p1_session_id": "S1",)"
                                        R"( "p2_id": "P2", "p2_session_id": "S2"})"),
                         -1);
        ASSERT_TRUE(waitUntil([&] { return pk->state().roomStatus == pk_status::racing; }));
        EXPECT_EQ(pk->state().mySessionId, QString::fromLatin1(c.session));
    }
}

TEST_F(PkNotifierTest, ARaceSeenWhileARenameIsOnItsWayStillKnowsTheUser)
{
    // The rename's state holds no user until its reply comes.
    double_.addFault("PUT", QStringLiteral("/api/v1/app/me"), Fault::held());
    auto rename = root_->notifier(authProvider)->updateUser(QStringLiteral("Renamed Trader"));
    // The request must have reached the double before the race starts; until then nothing shows
    // that the auth state is really the loading one without a user.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    ASSERT_EQ(root_->read(authProvider).status, AuthStatus::loading);

    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    // The trader is the first player here and the reply carries no session of the user's own. S1
    // can come only from a remembered user id: with an empty one the choice would fall to S2, as
    // the last case of the test before shows.
    const std::string racing = R"({"status": "racing", "p1_id": ")" + traderId.toStdString() +
        R"(", "p1_session_id": "S1", "p2_id": "P2", "p2_session_id": "S2"})";
    double_.addFault("GET", kCheckPattern, Fault::rawBody(QByteArray::fromStdString(racing)), -1);
    ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    EXPECT_EQ(state().mySessionId, QStringLiteral("S1"));

    // Lets the rename finish while the test still stands, so that no held reply or unfinished task
    // is left behind.
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(finish(std::move(rename)));
}

// A room the poll finds dissolved, or whose battle came and went unseen (the
// app was away), is no longer open: the poll stops. A dissolved room
// empties; one whose battle is over stays, over, for its result to show.
TEST_F(PkNotifierTest, ARoomNoLongerOpenStopsThePoll)
{
    const struct {
        const char* name;
        bool battleOver;
        QString status;
    } cases[] = {
        {"dissolved by age", false, pk_status::dissolved},
        {"its battle over unseen", true, pk_status::finished},
    };
    // Both cases open the same kind of room and part after it: one ages past its time with nobody
    // joining, the other is joined and its battle runs out while the poll sleeps. The poll is then
    // the one to find out, and what it leaves in the state is compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = finish(notifier().createPrivate(50, 3));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Z]{6}$")).match(code).hasMatch()) << code.toStdString();
        EXPECT_EQ(state().activeRoomCode, code);
        EXPECT_EQ(state().roomStatus, pk_status::waiting);
        EXPECT_TRUE(state().roomCreatedAt);
        EXPECT_TRUE(notifier().isPolling());
        // Copied now, since a dissolved room's id is emptied from the state and the double must
        // still be asked about it.
        const QString roomId = state().currentRoomId.value_or(QString());

        if (c.battleOver) {
            // The poll sees neither the rival nor the battle.
            notifier().setPollInterval(std::chrono::hours(1));
            ASSERT_TRUE(noRequestInFlight());
            ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
            // One second past the three-minute battle, 181 in all, so that the double has it over
            // when the fast poll resumes and the notifier goes from waiting to finished without
            // having seen racing.
            double_.state().advanceClock(3 * 60 + 1);
            notifier().setPollInterval(kFastPoll);
        } else {
            // Old enough, at 301 seconds, for the double to dissolve a room nobody joined.
            double_.state().advanceClock(301);
        }
        ASSERT_TRUE(waitUntil([&] { return state().roomStatus == c.status; }));
        EXPECT_EQ(double_.state().room(roomId)->status, c.status);
        // A dissolved room leaves an empty string, not an unset value. Leaving the room below is
        // what unsets it, and code that tests for a room must allow for both.
        EXPECT_EQ(state().currentRoomId, c.battleOver ? roomId : QString());
        EXPECT_EQ(state().resultUnseen, c.battleOver);
        if (!c.battleOver) {
            EXPECT_EQ(state().activeRoomCode, QString());
        }
        EXPECT_FALSE(notifier().holdsOwnRoom());
        EXPECT_FALSE(notifier().isPolling());
        ASSERT_TRUE(noRequestInFlight());
        const std::size_t checks = checksOf(roomId);
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_EQ(checksOf(roomId), checks);
        // Left from its result: nothing is sent, the room empties.
        EXPECT_EQ(finish(notifier().cancelMatch()).ended, PKLeaveOutcome::Ended::left);
        // Both cases end unset here, the dissolved one included, whose id was an empty string
        // until now.
        EXPECT_FALSE(state().currentRoomId);
        EXPECT_FALSE(state().resultUnseen);
    }
}

TEST_F(PkNotifierTest, CancelLeavesOnlyAWaitingRoomAndKeepsTheConfiguration)
{
    finish(notifier().loadConfig());
    ASSERT_TRUE(state().config);
    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    const QString waitingRoom = *state().currentRoomId;
    finish(notifier().cancelMatch());
    // The waiting room is the one that costs a request: the exit is sent and the double dissolves
    // the room. The count of 1 is the mark the racing case below is measured against.
    EXPECT_EQ(requestsUnder(kPk + QStringLiteral("/room/exit/")), 1u);
    EXPECT_EQ(double_.state().room(waitingRoom)->status, pk_status::dissolved);
    EXPECT_FALSE(notifier().isPolling());
    EXPECT_TRUE(state().config);
    EXPECT_FALSE(state().currentRoomId);
    EXPECT_FALSE(state().roomStatus);

    raceAgainstTheBot();
    finish(notifier().cancelMatch());
    // Still 1: cancelling in a race clears the room on the client and sends no exit, so the count
    // from the waiting room stands.
    EXPECT_EQ(requestsUnder(kPk + QStringLiteral("/room/exit/")), 1u);
    EXPECT_FALSE(state().roomStatus);
    EXPECT_FALSE(state().mySessionId);
    EXPECT_TRUE(state().config);
}

TEST_F(PkNotifierTest, DissolveWaitingPrivateRoom)
{
    finish(notifier().createPrivate(10, 3));
    // Read before the dissolve, which clears the room from the state.
    const QString roomId = *state().currentRoomId;
    finish(notifier().dissolveRoom(roomId));
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    EXPECT_FALSE(notifier().isPolling());
    EXPECT_FALSE(state().activeRoomCode);
}

// A leave the service refuses is read with the room's own status: gone (it
// expired, or was never found), racing, over, or still waiting. An exit is
// sent only after a look finds the room still waiting: a battle begun is met
// instead, a room over or gone is not left. Only an exit that did not
// happen, or a room whose battle runs, keeps the room; a room over stays for
// its result; nothing is toasted here.
TEST_F(PkNotifierTest, ARefusedLeaveIsReadWithTheRoomsStatus)
{
    using Ended = PKLeaveOutcome::Ended;
    // What the client holds afterwards. With cleared there is no room and no status; keptPolling
    // is a room shown as waiting with the poll on; racing is a battle met, its poll stopped and
    // session S1 taken; forResult is a finished room kept until its result has been seen.
    enum class After { cleared, keptPolling, racing, forResult };
    // The order matters: dissolve indexes this array, 0 for the exit and 1 for the dissolve. Each
    // pattern serves a fault as it stands, and with its star chopped off it is the prefix the
    // requests are counted by.
    const QString leaveOf[] = {kPk + QStringLiteral("/room/exit/*"), kPk + QStringLiteral("/room/dissolve/*")};
    const QByteArray racing =
        R"({"status": "racing", "my_session_id": "S1", "p1_session_id": "S1", "p2_session_id": "S2"})";
    const QByteArray finished = R"({"status": "finished", "p1_session_id": "S1", "p2_session_id": "S2"})";
    // The room as the double has it.
    const Fault asItIs;
    // The leave's status code decides how a finished room is read. With a 400 the exit was
    // refused, so a check that then says finished means the battle ended by itself, and the room
    // stays for its result. With a 503 the exit may have gone through, so the same check means the
    // exit lost the battle: it is forfeited and the room cleared. Refused leaves of a waiting room
    // differ too: a failed exit keeps the room and its poll, a failed dissolve clears it.
    const struct {
        const char* name;
        bool dissolve;
        bool expire;  // the room outlives its time at the double
        std::optional<Fault> leaveFault;
        // Used up one per check, in this order; once they run out the double answers for itself.
        // That is why asItIs stands first in some cases: it lets the look before the exit find the
        // room waiting, so that the next reply meets the read after the exit.
        std::vector<Fault> checks;  // the room's checks in turn
        Ended ended;
        // Holds the service's own words where a leave failed, or was refused because the battle
        // was over. It is empty for the other endings and for a finish found by the look, before a
        // leave was sent.
        QString message;
        After after;
        bool left;  // the leave went to the service
    } cases[] = {
        {"dissolving an expired room", true, true, std::nullopt, {}, Ended::expired, QString(), After::cleared, true},
        {"dissolving a room not found", true, false, Fault::withStatus(404, QStringLiteral("Room not found")), {},
         Ended::expired, QString(), After::cleared, true},
        {"dissolving a room that has begun", true, false, Fault::withStatus(400, QStringLiteral("Not waiting")),
         {Fault::rawBody(racing)}, Ended::started, QString(), After::keptPolling, true},
        {"dissolving a room whose battle is over", true, false,
         Fault::withStatus(400, QStringLiteral("Only a waiting room can be dissolved")), {Fault::rawBody(finished)},
         Ended::finished, QStringLiteral("Only a waiting room can be dissolved"), After::forResult, true},
        {"a dissolve refused while the room waits", true, false, Fault::withStatus(409, QStringLiteral("Not now")),
         {}, Ended::failed, QStringLiteral("Not now"), After::cleared, true},
        {"dissolving while the service is down", true, false,
         Fault::withStatus(503, QStringLiteral("Rooms are resting")), {}, Ended::failed,
         QStringLiteral("Rooms are resting"), After::cleared, true},
        {"leaving an expired room", false, true, std::nullopt, {}, Ended::expired, QString(), After::cleared, false},
        {"leaving a room that has begun", false, false, std::nullopt, {Fault::rawBody(racing)}, Ended::started,
         QString(), After::racing, false},
        {"leaving a room that began between the look and the exit", false, false,
         Fault::withStatus(400, QStringLiteral("Not waiting")), {asItIs, Fault::rawBody(racing)}, Ended::started,
         QString(), After::keptPolling, true},
        {"leaving a room whose battle is over", false, false, std::nullopt, {Fault::rawBody(finished)},
         Ended::finished, QString(), After::forResult, false},
        {"leaving a room over between the look and the exit", false, false,
         Fault::withStatus(400, QStringLiteral("Not waiting")), {asItIs, Fault::rawBody(finished)}, Ended::finished,
         QStringLiteral("Not waiting"), After::forResult, true},
        {"an exit refused while the room waits", false, false, Fault::withStatus(409, QStringLiteral("Not now")),
         {}, Ended::failed, QStringLiteral("Not now"), After::keptPolling, true},
        {"leaving while the service is down", false, false,
         Fault::withStatus(503, QStringLiteral("Rooms are resting")), {}, Ended::failed,
         QStringLiteral("Rooms are resting"), After::keptPolling, true},
        // An exit that failed on its way may have been carried out: the room
        // is read before the search goes on.
        {"an exit failed on its way, the battle begun", false, false,
         Fault::withStatus(503, QStringLiteral("Rooms are resting")), {asItIs, Fault::rawBody(racing)},
         Ended::started, QString(), After::racing, true},
        {"an exit failed on its way, the battle over", false, false,
         Fault::withStatus(503, QStringLiteral("Rooms are resting")), {asItIs, Fault::rawBody(finished)},
         Ended::forfeited, QString(), After::cleared, true},
        {"an exit failed on its way, the room gone", false, false,
         Fault::withStatus(503, QStringLiteral("Rooms are resting")),
         {asItIs, Fault::withStatus(404, QStringLiteral("Room not found"))}, Ended::left, QString(), After::cleared,
         true},
        // A look that fails lets the exit go; the read after it still finds
        // the battle the exit lost.
        {"a failed look, then a battle lost by the exit", false, false, std::nullopt,
         {Fault::withStatus(503, QStringLiteral("Rooms are resting")), Fault::rawBody(finished)}, Ended::forfeited,
         QString(), After::cleared, true},
        // The look just before found the room waiting: a read that fails
        // after a carried-out exit counts as left.
        {"an exit carried out, its read failed", false, false, std::nullopt,
         {asItIs, Fault::withStatus(503, QStringLiteral("Rooms are resting"))}, Ended::left, QString(),
         After::cleared, true},
    };
    // The poll must not see the room expire or begin first.
    notifier().setPollInterval(std::chrono::hours(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies a case did not use up would otherwise answer the checks of the next one, and its
        // room would seem to race or end before it was left.
        double_.clearFaults();
        ASSERT_FALSE(finish(notifier().createPrivate(10, 3)).isEmpty());
        const QString roomId = *state().currentRoomId;
        // Earlier cases have sent leaves of their own, so this case is judged by the difference,
        // one or none.
        const std::size_t leaves = requestsUnder(leaveOf[c.dissolve ? 1 : 0].chopped(1));
        // Only the double's clock moves. With the poll an hour away the notifier still believes
        // the room is waiting when it leaves.
        if (c.expire) {
            double_.state().advanceClock(301);
        }
        if (c.leaveFault) {
            double_.addFault("POST", leaveOf[c.dissolve ? 1 : 0], *c.leaveFault);
        }
        for (const Fault& check : c.checks) {
            double_.addFault("GET", kCheckPattern, check);
        }
        // The dissolve goes straight to the service, while the cancel looks at the room first. A
        // case's first check therefore answers the read after a refused dissolve, but the look
        // before an exit.
        const PKLeaveOutcome left =
            c.dissolve ? finish(notifier().dissolveRoom(roomId)) : finish(notifier().cancelMatch());
        EXPECT_EQ(left.ended, c.ended);
        EXPECT_EQ(left.message, c.message);
        EXPECT_EQ(requestsUnder(leaveOf[c.dissolve ? 1 : 0].chopped(1)) - leaves, c.left ? 1u : 0u);
        const bool kept = c.after != After::cleared;
        // A room kept for its result still has its id in the state, yet the outcome does not call
        // it kept: roomKept speaks of a room that is waiting or racing, resultShows of one that is
        // over.
        EXPECT_EQ(left.roomKept, kept && c.after != After::forResult);
        EXPECT_EQ(left.resultShows, c.after == After::forResult);
        EXPECT_EQ(state().resultUnseen, c.after == After::forResult);
        // Racing stops the poll as well, so a started battle is not polled once it has been met.
        // In the keptPolling cases where the battle has begun, the status still reads waiting and
        // the running poll is left to find the race.
        EXPECT_EQ(notifier().isPolling(), c.after == After::keptPolling);
        EXPECT_EQ(state().currentRoomId, kept ? std::optional<QString>(roomId) : std::nullopt);
        const std::optional<QString> status = c.after == After::racing        ? std::optional(pk_status::racing)
                                              : c.after == After::keptPolling ? std::optional(pk_status::waiting)
                                              : c.after == After::forResult   ? std::optional(pk_status::finished)
                                                                              : std::nullopt;
        EXPECT_EQ(state().roomStatus, status);
        if (c.after == After::racing) {
            EXPECT_EQ(state().mySessionId, QStringLiteral("S1"));
        }
        EXPECT_TRUE(feedback->toasts.isEmpty()) << feedback->toasts.join('|').toStdString();
        // The next case opens a room of its own.
        double_.clearFaults();
        // With the faults gone the search that was kept can be left properly. This shows that a
        // failed leave does not block a later one.
        if (c.after == After::keptPolling) {
            EXPECT_TRUE(finish(notifier().cancelMatch()).succeeded());
        }
        // Clears what a racing or finished case still holds, so that the next room starts from an
        // empty state.
        finish(notifier().cancelMatch());
        // A refused dissolve cleared the room on the client while the double still has it open.
        // Its outcome is not read, since in other cases the room is already gone.
        finish(apiDissolveRoom(roomId));
    }
}

// The active-room check answered while a Cancel's exit is on its way (the
// lobby reloads as the searching dialog closes) leaves the search alone, so
// that an exit that fails keeps it.
TEST_F(PkNotifierTest, AnActiveRoomCheckDuringAnExitLeavesTheSearchAlone)
{
    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    const QString roomId = *state().currentRoomId;
    // Both held and failing: the reply stays back until released, which makes a window for the
    // active-room check, and then says that the exit did not work.
    double_.addFault("POST", kPk + QStringLiteral("/room/exit/*"),
                     Fault::withStatus(503, QStringLiteral("Rooms are resting")).hold());
    auto cancel = notifier().cancelMatch();
    // The cancel looks at the room before it sends the exit, so a held reply is the sign that the
    // exit itself is now out.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    finish(notifier().checkMyActiveRoom());
    // The room is a public match, which the active-room answer does not name. Taken at its word,
    // that answer would have cleared the search while its exit was still undecided.
    EXPECT_EQ(state().currentRoomId, roomId);
    ASSERT_TRUE(double_.releaseHeld());
    const PKLeaveOutcome left = finish(std::move(cancel));
    EXPECT_TRUE(left.roomKept);
    EXPECT_EQ(state().currentRoomId, roomId);
    EXPECT_EQ(state().roomStatus, pk_status::waiting);
    EXPECT_TRUE(notifier().isPolling());
}

TEST_F(PkNotifierTest, JoiningAPrivateRoom)
{
    // Sent as it is: the service judges the code.
    const PKJoinResult unknown = finish(notifier().joinPrivate(QStringLiteral("ab12")));
    // A refused join opens no room, so no poll starts; the reason comes back in the result for the
    // caller to show.
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.message, "Room not found");
    EXPECT_EQ(double_.requestsTo(kPk + QStringLiteral("/private/join/ab12")).size(), 1u);
    EXPECT_FALSE(notifier().isPolling());

    QString code;
    {
        // The host goes at the end of this block, but its room stays open at the double for the
        // rival to join by its code.
        auto host = separateNotifier(traderId);
        code = finish(host->createPrivate(10, 3));
        ASSERT_FALSE(code.isEmpty());
    }
    // Requests go out in the name of whoever is signed in, so the rival has to be signed in before
    // the guest sends its join.
    signIn(ServiceState::rivalEmail());
    auto guest = separateNotifier(double_.state().userId(ServiceState::rivalEmail()).value_or(QString()));
    EXPECT_TRUE(finish(guest->joinPrivate(code)));
    EXPECT_EQ(guest->state().activeRoomCode, code);
    EXPECT_TRUE(guest->isPolling());
    ASSERT_TRUE(waitUntil([&] { return guest->state().roomStatus == pk_status::racing; }));
    EXPECT_TRUE(guest->state().mySessionId);

    // The same code a second time, now that the battle has begun: the room takes no one else, and
    // the refusal has to come back as a message.
    const PKJoinResult closed = finish(guest->joinPrivate(code));  // no longer open: no toast from here
    EXPECT_FALSE(closed);
    EXPECT_FALSE(closed.message.isEmpty());  // for the lobby's own toast
    EXPECT_TRUE(feedback->toasts.isEmpty());
    EXPECT_FALSE(finish(notifier().joinPrivate(QStringLiteral("ab12"))).message.isEmpty());
}

TEST_F(PkNotifierTest, AnOpenRoomFoundIsWatchedWithItsOwnLengthAndAge)
{
    // With no room open at the service the check must start no poll, so the polling seen further
    // down comes from the room that was found.
    finish(notifier().checkMyActiveRoom());
    EXPECT_FALSE(notifier().isPolling());
    // The last battle held was 3 minutes long, in a room made now.
    raceAgainstTheBot();
    ASSERT_FALSE(HasFatalFailure());
    finish(notifier().cancelMatch());
    double_.state().setBotJoinDelay(60000);
    // A 5-minute room an earlier run left open, 40 seconds old.
    std::optional<DateTime> createdAt;
    {
        auto elsewhere = separateNotifier(traderId);
        ASSERT_FALSE(finish(elsewhere->createPrivate(10, 5)).isEmpty());
        createdAt = elsewhere->state().roomCreatedAt;
        finish(elsewhere->afterLeaves());
    }
    ASSERT_TRUE(createdAt);
    // The clock moves after the room was made, so a creation time equal to the one noted earlier
    // shows that the service's time was taken and not the moment of finding.
    double_.state().advanceClock(40);
    finish(notifier().checkMyActiveRoom());
    ASSERT_EQ(state().roomStatus, pk_status::waiting);
    EXPECT_EQ(state().duration, 5);
    EXPECT_EQ(state().roomCreatedAt, createdAt);
    // The full 300 seconds: the room's age of 40 seconds is not taken off, since its battle has
    // not begun.
    EXPECT_EQ(battleState().timeLeft, 5 * 60);
    // Watched from now on: a friend joining starts its battle here.
    EXPECT_TRUE(notifier().isPolling());
    // A friend needs the code, which the notifier has from the check alone: it did not create this
    // room itself.
    const QString code = state().activeRoomCode.value_or(QString());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    EXPECT_TRUE(state().mySessionId);
}

// A room found with its battle under way is met at once, from its own
// reply: the user's session, the room's length, and the time left the
// room's to tell.
TEST_F(PkNotifierTest, ARoomFoundRacingIsMetAtOnce)
{
    std::optional<QString> code;
    {
        auto elsewhere = separateNotifier(traderId);
        code = finish(elsewhere->createPrivate(10, 5));
        finish(elsewhere->afterLeaves());
    }
    ASSERT_TRUE(code && !code->isEmpty());
    // The battle begins at the double while the notifier under test knows of no room, so it cannot
    // have seen the change from waiting to racing.
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), *code));
    const auto sessions = double_.state().sessionsOf(ServiceState::traderEmail());
    ASSERT_FALSE(sessions.empty());
    // Noted beforehand because the counter runs on over the notifier's life; meeting this race
    // must raise it by exactly one.
    const std::uint64_t races = notifier().racesEntered();
    EXPECT_TRUE(finish(notifier().checkMyActiveRoom()));
    EXPECT_EQ(state().roomStatus, pk_status::racing);
    EXPECT_EQ(state().mySessionId, sessions.back().id);
    EXPECT_EQ(state().duration, 5);
    EXPECT_TRUE(state().raceFoundUnderWay);
    EXPECT_EQ(notifier().racesEntered(), races + 1);
    // The race is already met, so there is nothing left for the poll to wait for.
    EXPECT_FALSE(notifier().isPolling());
    // A room entered afterwards is seen to begin.
    finish(notifier().cancelMatch());
    raceAgainstTheBot();
    // The flag belongs to the room and not to the notifier. The poll saw this battle start from
    // waiting, so the mark of the race found before must be gone.
    EXPECT_FALSE(state().raceFoundUnderWay);
}

// A check that fails is not read as "no room": what is held stays, and the
// open room is unread until a check answers; clearing the way checks again
// first, and goes no further while it stays unread.
TEST_F(PkNotifierTest, AFailedCheckIsNotNoRoom)
{
    const QString myActive = kPk + QStringLiteral("/private/my-active");
    std::optional<QString> code;
    {
        auto elsewhere = separateNotifier(traderId);
        code = finish(elsewhere->createPrivate(10, 3));
        finish(elsewhere->afterLeaves());
    }
    ASSERT_TRUE(code && !code->isEmpty());
    // Two failures, one for the check asked for here and one for the check clearTheWay makes by
    // itself. The third request gets the double's real answer.
    double_.addFault("GET", myActive, Fault::withStatus(503, QStringLiteral("Rooms are resting")), 2);
    EXPECT_FALSE(finish(notifier().checkMyActiveRoom()));
    EXPECT_TRUE(notifier().openRoomUnread());
    EXPECT_FALSE(state().roomStatus);
    EXPECT_FALSE(state().currentRoomId);
    const PKClearWay unread = finish(notifier().clearTheWay());
    // Going on without an answer could start a new match while an older room is still open, so
    // clearing stops here and hands the service's message on.
    EXPECT_EQ(unread.ended, PKClearWay::Ended::unread);
    EXPECT_EQ(unread.message, QStringLiteral("Rooms are resting"));
    EXPECT_EQ(double_.requestsTo(myActive).size(), 2u);

    // Read again: the room found is ended before anything new.
    const PKClearWay cleared = finish(notifier().clearTheWay());
    EXPECT_TRUE(cleared.clear());
    EXPECT_FALSE(notifier().openRoomUnread());
    // One more check, now answered, and it found the room opened elsewhere. Clearing the way then
    // dissolved it, as the double's record of the trader's last room shows.
    EXPECT_EQ(double_.requestsTo(myActive).size(), 3u);
    const auto rooms = double_.state().roomsOf(ServiceState::traderEmail());
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(rooms.back().code, *code);
    EXPECT_EQ(rooms.back().status, pk_status::dissolved);
    EXPECT_FALSE(notifier().holdsOwnRoom());
}

// An unread open room is checked again by itself, less often each time the
// check fails again: after the poll's interval, then twice the wait, up to a
// few intervals. A check asked for (the lobby in view, a sign-in) goes at
// once and starts the waits again; one that answers ends them.
TEST_F(PkNotifierTest, AnUnreadOpenRoomIsCheckedAgainLessOftenEachTime)
{
    using std::chrono::milliseconds;
    const QString myActive = kPk + QStringLiteral("/private/my-active");
    // Long enough that each wait is read before the check after it goes.
    constexpr milliseconds interval{100};
    notifier().setPollInterval(interval);
    // Far more failures than the checks made here, so the service stays down until the faults are
    // cleared.
    double_.addFault("GET", myActive, Fault::withStatus(503, QStringLiteral("Rooms are resting")), 1000);
    EXPECT_FALSE(finish(notifier().checkMyActiveRoom()));
    ASSERT_TRUE(notifier().openRoomUnread());
    // The first wait is read right after the first check failed; the loop adds five more, one for
    // each check from the second to the sixth.
    std::vector<milliseconds> waits{notifier().recheckDelay()};
    // Read as each check goes out: the wait before the one after it.
    for (std::size_t sent = 2; sent <= 6; ++sent) {
        ASSERT_TRUE(waitUntil([&] { return double_.requestsTo(myActive).size() >= sent; }));
        waits.push_back(notifier().recheckDelay());
    }
    // At 100 ms the waits run 100, 200, 400, 800, 800, 800: doubled three times, then held at the
    // ceiling of eight intervals.
    EXPECT_EQ(waits, (std::vector<milliseconds>{interval, 2 * interval, 4 * interval, 8 * interval,
                                                8 * interval, 8 * interval}));
    EXPECT_EQ(8 * interval, PKRooms::kRecheckCeiling * interval);

    // Asked for: at once, and the waits start again.
    ASSERT_TRUE(allRepliesIn());
    const std::size_t before = double_.requestsTo(myActive).size();
    EXPECT_FALSE(finish(notifier().checkMyActiveRoom()));
    EXPECT_EQ(double_.requestsTo(myActive).size(), before + 1);
    EXPECT_EQ(notifier().recheckDelay(), interval);

    // The service answers: no check after it.
    double_.clearFaults();
    // Nobody asks here: the check already scheduled finds the service answering and ends the
    // unread state.
    ASSERT_TRUE(waitUntil([&] { return !notifier().openRoomUnread(); }));
    // The first window is as long as the longest wait, so a check still scheduled would go out
    // within it. The second, of the same length, must then pass without a request.
    ASSERT_TRUE(allRepliesInAfter(PKRooms::kRecheckCeiling * interval));
    const std::size_t answered = double_.requestsTo(myActive).size();
    ASSERT_TRUE(allRepliesInAfter(PKRooms::kRecheckCeiling * interval));
    EXPECT_EQ(double_.requestsTo(myActive).size(), answered);
}

// A public match entered after a private battle whose result was left by
// Esc (the room over, its code still held) holds no code: it is a search,
// not the user's own room.
TEST_F(PkNotifierTest, APublicMatchAfterAPrivateBattleHoldsNoCode)
{
    const std::optional<QString> code = finish(notifier().createPrivate(10, 3));
    ASSERT_TRUE(code && !code->isEmpty());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), *code));
    ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    // Ends the battle through a sync reply, so the room is over without having been left and its
    // code is still in the state.
    double_.addFault("POST", kPk + QStringLiteral("/room/*/sync"),
                     Fault::rawBody(R"({"status": "finished", "opponent_score": 0.01, "time_left": 0})"));
    ASSERT_TRUE(finish(battle().syncProgress(QStringLiteral("2025-01-03"), true, 0.01, 10.0)));
    ASSERT_EQ(state().roomStatus, pk_status::finished);
    ASSERT_EQ(state().activeRoomCode, code);
    double_.clearFaults();

    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    ASSERT_EQ(state().roomStatus, pk_status::waiting);
    // Falling back to "none" tells an unset code from an empty one, and here the code must be set
    // and empty. The old battle's code would make this search look like the user's own room.
    EXPECT_EQ(state().activeRoomCode.value_or(QStringLiteral("none")), QString());
    EXPECT_TRUE(notifier().searching());
    EXPECT_FALSE(notifier().holdsOwnRoom());
}

// The open room is checked once after every sign-in, and not at a rename
// (whose reload passes through loading with the session kept).
TEST_F(PkNotifierTest, OneCheckAfterEverySignIn)
{
    const QString myActive = kPk + QStringLiteral("/private/my-active");
    AuthNotifier& auth = *root_->notifier(authProvider);
    // A copy, since the states set below replace the one it is read from.
    const AuthState signedIn = auth.state();
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(double_.requestsTo(myActive).size(), 0u);
    // Loading and back without passing through unauthenticated, as a rename does. The session is
    // the same one, so no check may follow.
    auth.setState(AuthState::loading());
    auth.setState(signedIn);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(double_.requestsTo(myActive).size(), 0u);
    // Signed out first, which makes the same two states that follow a sign-in, and one check goes
    // out.
    auth.setState(AuthState::unauthenticated());
    auth.setState(AuthState::loading());
    auth.setState(signedIn);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(double_.requestsTo(myActive).size(), 1u);
}

// The rooms are found after every sign-in whether or not anything made the
// PK notifier before it: the finder makes it where none is. A sign-in within the session (a rename's
// reload) finds nothing anew.
class PkHeldRoomsFinderTest : public testing::SignedInFixture {};

TEST_F(PkHeldRoomsFinderTest, FindsTheRoomsAfterEverySignInWithNoNotifierMadeBefore)
{
    const QString myActive = kPk + QStringLiteral("/private/my-active");
    const QString trader = double_.state().userId(ServiceState::traderEmail()).value_or(QString());
    const AuthState signedIn = AuthState::authenticated(UserModel({.id = trader.toStdString()}));
    AuthNotifier& auth = *root_->notifier(authProvider);
    // Installed once, however often asked.
    findHeldRoomsAfterEverySignIn(*root_);
    findHeldRoomsAfterEverySignIn(*root_);
    // Installing the finder must not make the notifier; that it appears later, at the sign-in, is
    // what the loop shows.
    ASSERT_FALSE(root_->contains(pkProvider));
    for (std::size_t signIns = 1; signIns <= 2; ++signIns) {
        SCOPED_TRACE(signIns);
        auth.setState(AuthState::unauthenticated());
        // The last user's state goes (a fresh notifier), or none was made.
        root_->reset(pkProvider);
        auth.setState(AuthState::loading());
        auth.setState(signedIn);
        EXPECT_TRUE(root_->contains(pkProvider));
        ASSERT_TRUE(allRepliesIn());
        // The count equals the number of sign-ins. Had the second call above installed another
        // finder, the first round would already show two checks.
        EXPECT_EQ(double_.requestsTo(myActive).size(), signIns);
    }
    // No sign-out comes before this, so it is a reload within the session and the count stays at
    // 2.
    auth.setState(AuthState::loading());
    auth.setState(signedIn);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(double_.requestsTo(myActive).size(), 2u);
}

TEST_F(PkNotifierTest, RoomPollStopsWhenTheRoomIsGone)
{
    // Both answers mean that the user has no such room any more, so either one ends the poll and
    // leaves the room dissolved, with its id emptied.
    for (int status : {404, 403}) {
        SCOPED_TRACE(status);
        finish(notifier().createPrivate(10, 3));
        ASSERT_TRUE(notifier().isPolling());
        // Needed after the poll has emptied the id, both to count the checks and to dissolve the
        // room at the double.
        const QString roomId = *state().currentRoomId;
        double_.addFault("GET", kCheckPattern, Fault::withStatus(status, QStringLiteral("Room not found")));
        ASSERT_TRUE(waitUntil([&] { return !notifier().isPolling(); }));
        EXPECT_EQ(state().roomStatus, pk_status::dissolved);
        EXPECT_EQ(state().currentRoomId, QString());
        ASSERT_TRUE(noRequestInFlight());
        const std::size_t checks = checksOf(roomId);
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_EQ(checksOf(roomId), checks);
        // Leave the double's room, so the next case can open one.
        finish(apiDissolveRoom(roomId));
        signIn(ServiceState::traderEmail());
    }
}

TEST_F(PkNotifierTest, ActiveRoomCheck)
{
    finish(notifier().checkMyActiveRoom());
    EXPECT_EQ(state().currentRoomId, QString());
    EXPECT_EQ(state().activeRoomCode, QString());
    // With no room found the status still reads waiting, beside an empty id and an empty code.
    // Waiting alone therefore does not prove that a room is held.
    EXPECT_EQ(state().roomStatus, pk_status::waiting);

    QString code;
    {
        auto host = separateNotifier(traderId);
        code = finish(host->createPrivate(10, 3));
    }
    // The first check left an empty id and a waiting status behind; that must not pass for a
    // search to be left alone, or the room opened elsewhere would go unnoticed.
    finish(notifier().checkMyActiveRoom());
    EXPECT_EQ(state().activeRoomCode, code);
    EXPECT_FALSE(state().currentRoomId.value_or(QString()).isEmpty());
    EXPECT_TRUE(state().roomCreatedAt);
}

TEST_F(PkNotifierTest, ActiveRoomCheckLeavesAWaitingPublicMatchAlone)
{
    // Half a second lets the active-room check come back while the match is still waiting, and
    // still brings the race within the test.
    double_.state().setBotJoinDelay(500);
    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    const QString roomId = *state().currentRoomId;
    finish(notifier().checkMyActiveRoom());
    // The answer tells of private rooms and so names none. It must not be read as the end of a
    // public search, or the match would lose its poll and its race.
    EXPECT_EQ(state().currentRoomId, roomId);
    EXPECT_TRUE(notifier().isPolling());
    ASSERT_TRUE(waitUntil([&] { return state().roomStatus == pk_status::racing; }));
    EXPECT_TRUE(state().mySessionId);
}

TEST_F(PkNotifierTest, ActiveRoomCheckSentBeforeAMatchDoesNotUndoIt)
{
    // Held back long enough for a match to be made and cancelled before the answer arrives, so the
    // answer describes a time before both.
    double_.addFault("GET", kPk + QStringLiteral("/private/my-active"), Fault::delayed(300));
    auto check = notifier().checkMyActiveRoom();
    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    finish(notifier().cancelMatch());
    finish(std::move(check));
    // Unset, not empty: an answer taken in would have written an empty id and a waiting status, as
    // ActiveRoomCheck shows. The late answer was dropped.
    EXPECT_FALSE(state().currentRoomId);
    EXPECT_FALSE(state().roomStatus);
}

TEST_F(PkNotifierTest, ActiveRoomCheckLeavesABattleAloneUntilItHasEnded)
{
    const QString myActive = kPk + QStringLiteral("/private/my-active");
    const QString sync = QStringLiteral("/api/v1/pk/room/*/sync");
    const QByteArray finished = R"({"status": "finished", "opponent_score": 0.1, "time_left": 0})";
    enum class When { sentAndAnsweredInTheBattle, sentInTheBattleAnsweredAfterIt, sentAfterTheBattle };
    const struct {
        const char* name;
        When when;
    } cases[] = {
        {"sent and answered in the battle", When::sentAndAnsweredInTheBattle},
        {"sent in the battle, answered after it ended", When::sentInTheBattleAnsweredAfterIt},
        {"sent after the battle ended", When::sentAfterTheBattle},
    };
    for (const auto& [name, when] : cases) {
        SCOPED_TRACE(name);
        // Drops the room the case before left over, so that the race below starts from an empty
        // state.
        finish(notifier().cancelMatch());
        raceAgainstTheBot();
        const std::optional<QString> roomId = state().currentRoomId;
        const std::optional<QString> session = state().mySessionId;
        ASSERT_TRUE(roomId && session);
        // The battle ends before the check is sent, so its answer is newer than the result and may
        // replace the room.
        if (when == When::sentAfterTheBattle) {
            double_.addFault("POST", sync, Fault::rawBody(finished));
            ASSERT_TRUE(finish(battle().syncProgress(QStringLiteral("2025-01-02"), true, 0.0, 10.0)));
        }
        // The service knows no open private room of the user's.
        double_.addFault("GET", myActive, Fault::held());
        auto check = notifier().checkMyActiveRoom();
        // Fixes the order: the check has reached the double before the battle is ended below, and
        // its answer waits until released.
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        if (when == When::sentInTheBattleAnsweredAfterIt) {
            double_.addFault("POST", sync, Fault::rawBody(finished));
            ASSERT_TRUE(finish(battle().syncProgress(QStringLiteral("2025-01-02"), true, 0.0, 10.0)));
        }
        ASSERT_TRUE(double_.releaseHeld());
        finish(std::move(check));
        // What counts is when the check was sent. Sent after the battle, its answer of no open
        // room is taken in; sent during it, the answer is dropped even if the battle has ended by
        // the time it comes.
        if (when == When::sentAfterTheBattle) {
            EXPECT_EQ(state().currentRoomId, QString());
            EXPECT_EQ(state().roomStatus, pk_status::waiting);
        } else {
            // The battle, and then its result, still read their room.
            EXPECT_EQ(state().currentRoomId, roomId);
            EXPECT_EQ(state().roomStatus,
                      when == When::sentAndAnsweredInTheBattle ? pk_status::racing : pk_status::finished);
        }
        // Taking in the answer changes the room but not the session, which stays in the state in
        // all three cases.
        EXPECT_EQ(state().mySessionId, session);
    }
}

TEST_F(PkNotifierTest, SyncProgress)
{
    // No room is held yet, so the call gives an unfinished outcome without sending a report.
    EXPECT_FALSE(finish(battle().syncProgress(QStringLiteral("2025-01-02"), false, 0.01, 10.0)));
    EXPECT_EQ(requestsUnder(kPk + QStringLiteral("/room/")), 0u);

    raceAgainstTheBot();
    EXPECT_FALSE(finish(battle().syncProgress(QStringLiteral("2025-01-02"), false, 0.01, 10.0)));
    EXPECT_GT(battleState().timeLeft, 0);
    const auto body = nlohmann::ordered_json::parse(
        double_.lastRequestTo(kPk + QStringLiteral("/room/") + *state().currentRoomId + QStringLiteral("/sync"))->body.toStdString());
    EXPECT_EQ(body["is_finished"], false);
    EXPECT_EQ(body["current_date"], "2025-01-02");

    struct Case {
        QByteArray reply;
        bool finished;
        double opponentScore;
        std::int64_t timeLeft;
        const char* status;
    };
    // The status alone decides whether the battle is over. In the second case the score and the
    // time are missing and read as 0, yet a time of 0 does not finish the battle while the status
    // says racing.
    const Case cases[] = {
        {R"({"status": "racing", "opponent_score": 0.12, "time_left": 42})", false, 0.12, 42, "racing"},
        {R"({"status": "racing"})", false, 0.0, 0, "racing"},
        {R"({"status": "finished", "opponent_score": -0.05})", true, -0.05, 0, "finished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        double_.addFault("POST", QStringLiteral("/api/v1/pk/room/*/sync"), Fault::rawBody(c.reply));
        const PKSyncOutcome outcome = finish(battle().syncProgress(QStringLiteral("2025-01-03"), true, 0.02, 10.5));
        EXPECT_EQ(outcome.finished, c.finished);
        EXPECT_EQ(outcome.timeLeft, c.timeLeft);
        EXPECT_DOUBLE_EQ(battleState().opponentScore, c.opponentScore);
        EXPECT_EQ(battleState().timeLeft, c.timeLeft);
        EXPECT_EQ(state().roomStatus, QString::fromLatin1(c.status));
    }

    double_.addFault("POST", QStringLiteral("/api/v1/pk/room/*/sync"), Fault::withStatus(500, "lost"));
    EXPECT_FALSE(finish(battle().syncProgress(QStringLiteral("2025-01-04"), true, 0.02, 10.5)));
    // Still finished from the last case of the loop: a report that fails changes neither the room
    // nor its battle, and raises no toast.
    EXPECT_EQ(state().roomStatus, pk_status::finished);
    EXPECT_TRUE(feedback->toasts.isEmpty());
}

TEST_F(PkNotifierTest, AnOutdatedSyncReplyTellsNoTimeButAFinishedRoomStaysFinished)
{
    raceAgainstTheBot();
    const QString sync = QStringLiteral("/api/v1/pk/room/*/sync");
    struct Case {
        QByteArray older;
        bool finished;
    };
    const Case cases[] = {
        {R"({"status": "racing", "opponent_score": 0.9, "time_left": 10})", false},
        {R"({"status": "finished", "opponent_score": 0.9, "time_left": 0})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.older.toStdString());
        // Two replies wait on one path and are taken in the order the reports arrive. The first is
        // delayed by 300 ms, so the second report is answered before it.
        double_.addFault("POST", sync, Fault::rawBody(c.older).delay(300));
        double_.addFault("POST", sync,
                         Fault::rawBody(R"({"status": "racing", "opponent_score": 0.3, "time_left": 170})"));
        // The older report must reach the double first, so that it takes the delayed reply.
        const QString syncPath = kPk + QStringLiteral("/room/") + *state().currentRoomId + QStringLiteral("/sync");
        const std::size_t sent = double_.requestsTo(syncPath).size();
        auto older = battle().syncProgress(QStringLiteral("2025-01-02"), false, 0.01, 10.0);
        // Waiting for the count to grow shows that the older report has arrived. Sent back to
        // back, the two could change places and the newer one would take the delayed reply.
        ASSERT_TRUE(waitUntil([&] { return double_.requestsTo(syncPath).size() > sent; }));
        auto newer = battle().syncProgress(QStringLiteral("2025-01-03"), false, 0.02, 10.5);
        const PKSyncOutcome latest = finish(std::move(newer));
        const PKSyncOutcome late = finish(std::move(older));
        EXPECT_EQ(latest.timeLeft, 170);
        // An unset time tells the caller that this reply was overtaken, which is not the same as a
        // time of 0.
        EXPECT_EQ(late.timeLeft, std::nullopt);
        // A finish in the overtaken reply is still handed to its caller, though the score, the
        // time left and the room's status keep what the newer reply gave.
        EXPECT_EQ(late.finished, c.finished);
        EXPECT_EQ(battleState().timeLeft, 170);
        EXPECT_DOUBLE_EQ(battleState().opponentScore, 0.3);
        EXPECT_EQ(state().roomStatus, pk_status::racing);
    }
}

// A history page of `count` battles out of `total`.
QByteArray pkHistoryPage(int page, int count, int total)
{
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        // Page and index make the id, such as r2-0 for the first battle of page 2, so that no two
        // rows of the pages share one.
        items.push_back({{"room_id", QStringLiteral("r%1-%2").arg(page).arg(i).toStdString()},
                         {"ts_code", "600101.VX"},
                         {"start_date", "2025-01-02"},
                         {"created_at", "2025-01-02T03:04:05+00:00"},
                         {"bet_amount", 10},
                         {"duration", 3},
                         {"result", "win"},
                         {"user_score", 1.5},
                         {"opponent_score", -0.5},
                         {"opponent", {{"id", "o"}, {"nickname", "Otter"}, {"avatar", ""}}},
                         {"is_bot_match", true}});
    }
    // The size stays at 10 even when fewer rows are given, as on a last page of 5.
    const nlohmann::ordered_json body = {{"total", total}, {"page", page}, {"size", 10}, {"data", items}};
    return QByteArray::fromStdString(body.dump());
}

TEST_F(PkNotifierTest, HistoryPagesUntilEverythingIsLoaded)
{
    const QString path = kPk + QStringLiteral("/history");
    struct Step {
        bool refresh;
        int replyPage;
        int count;
        std::size_t held;
        std::int64_t nextPage;
        bool more;
    };
    // With a total of 25 the rows held go 10, 20, 25 and the next page 2, 3, 4. The third reply
    // brings 5 rows and reaches the total, so no more remain, though the next page has moved on to
    // 4.
    const Step steps[] = {
        {true, 1, 10, 10, 2, true},
        {false, 2, 10, 20, 3, true},
        {false, 3, 5, 25, 4, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.replyPage);
        double_.addFault("GET", path, Fault::rawBody(pkHistoryPage(step.replyPage, step.count, 25)));
        finish(notifier().getPkHistory(step.refresh));
        EXPECT_EQ(double_.lastRequestTo(path)->queryValue(QStringLiteral("page")), QString::number(step.replyPage));
        ASSERT_TRUE(state().history);
        EXPECT_EQ(state().history->size(), step.held);
        EXPECT_EQ(state().currentPage, step.nextPage);
        EXPECT_EQ(state().hasMoreHistory, step.more);
        EXPECT_EQ(state().totalHistory, 25);
        EXPECT_FALSE(state().isLoading);
    }
    // Nothing remains, so the call sends no request and the count stays at three.
    finish(notifier().getPkHistory());
    EXPECT_EQ(double_.requestsTo(path).size(), 3u);

    double_.addFault("GET", path, Fault::withStatus(500, "history down"));
    finish(notifier().getPkHistory(true));
    // A refresh that fails keeps the 25 rows already held; they are replaced by a reply, not
    // dropped when the refresh is sent.
    EXPECT_EQ(state().history->size(), 25u);
    EXPECT_FALSE(state().isLoading);
    // The page shows it.
    EXPECT_EQ(state().errorMessage, "history down");
    EXPECT_TRUE(feedback->toasts.isEmpty());
}

TEST_F(PkNotifierTest, AFurtherPageIsAskedForOnceAtATime)
{
    const QString path = kPk + QStringLiteral("/history");
    double_.addFault("GET", path, Fault::rawBody(pkHistoryPage(1, 10, 30)).delay(200));
    auto first = notifier().getPkHistory();
    // The second call ends while the first is still waiting for its delayed reply. Were it sent as
    // well, the same page would be asked for twice and its rows could be held twice.
    finish(notifier().getPkHistory());
    finish(std::move(first));
    EXPECT_EQ(double_.requestsTo(path).size(), 1u);
    EXPECT_EQ(state().history->size(), 10u);
}

TEST_F(PkNotifierTest, LeaderboardConfigurationAndTheirFailures)
{
    ASSERT_TRUE(finish(notifier().getPkRankings()).succeeded());
    const auto rankings = state().rankings;
    ASSERT_TRUE(rankings);
    EXPECT_FALSE(rankings->empty());
    EXPECT_EQ(double_.lastRequestTo(kPk + QStringLiteral("/rankings"))->queryValue(QStringLiteral("limit")),
              QStringLiteral("100"));
    EXPECT_TRUE(finish(notifier().getMyPkRanking()).succeeded());
    EXPECT_TRUE(state().myRanking);

    double_.addFault("GET", kPk + QStringLiteral("/rankings"), Fault::withStatus(503, "board closed"));
    // This reply arrives, but with a text where the switch should be true or false, so it cannot
    // be read as a configuration and counts as a failure.
    double_.addFault("GET", kPk + QStringLiteral("/config"), Fault::rawBody(R"({"is_enabled": "yes"})"));
    EXPECT_EQ(finish(notifier().getPkRankings()).failure, "board closed");
    EXPECT_EQ(state().errorMessage, "board closed");
    finish(notifier().loadConfig());
    // A failed reload leaves the earlier ranks in place, while the configuration, not loaded
    // before, stays unset.
    EXPECT_EQ(state().rankings, rankings);
    EXPECT_FALSE(state().config);
    EXPECT_FALSE(state().isLoading);
    EXPECT_FALSE(state().errorMessage.isEmpty());
    // The later failure has replaced the message of the earlier one, so the two do not add up.
    EXPECT_NE(state().errorMessage, "board closed");
    // The pages show them.
    EXPECT_TRUE(feedback->toasts.isEmpty());
}

// A search an expired session stopped ends alone when its user signs in
// again: the history, its paging, the ranks and the configuration stay.
TEST_F(PkNotifierTest, AnExpiredSearchEndsAloneWhenItsUserSignsInAgain)
{
    const QString history = kPk + QStringLiteral("/history");
    finish(notifier().loadConfig());
    double_.addFault("GET", history, Fault::rawBody(pkHistoryPage(1, 10, 25)));
    ASSERT_TRUE(finish(notifier().getPkHistory(true)).succeeded());
    ASSERT_TRUE(finish(notifier().getPkRankings()).succeeded());
    ASSERT_TRUE(finish(notifier().getMyPkRanking()).succeeded());
    // A copy of the whole state before the search, to compare field by field with what is left
    // after it.
    const PKState before = state();
    ASSERT_TRUE(before.config && before.rankings && before.myRanking);

    ASSERT_TRUE(finish(notifier().matchPublic(10, 3)));
    const QString room = state().currentRoomId.value_or(QString());
    ASSERT_FALSE(room.isEmpty());
    AuthNotifier* auth = root_->notifier(authProvider);
    auth->setState(AuthState::unauthenticated());
    // Signing out stops the poll at once, yet the room stays in the notifier, which is how it can
    // be ended when the same user comes back.
    EXPECT_FALSE(notifier().isPolling());
    auth->setState(AuthState::authenticated(UserModel({.id = traderId.toStdString()})));
    // The search is ended by requests that go out after the sign-in, so the toast is waited for;
    // the double is asked about the room only then.
    ASSERT_TRUE(waitUntil([&] { return feedback->toasts.contains(S::current().randomMatchCancelled()); }));
    EXPECT_EQ(double_.state().room(room)->status, pk_status::dissolved);

    EXPECT_FALSE(state().currentRoomId);
    EXPECT_FALSE(state().roomStatus);
    EXPECT_FALSE(state().mySessionId);
    EXPECT_EQ(state().config, before.config);
    EXPECT_EQ(state().rankings, before.rankings);
    EXPECT_EQ(state().myRanking, before.myRanking);
    ASSERT_TRUE(state().history);
    EXPECT_EQ(state().history->size(), 10u);
    EXPECT_EQ(state().totalHistory, 25);
    EXPECT_TRUE(state().hasMoreHistory);
    // The history pages on from where it was.
    double_.addFault("GET", history, Fault::rawBody(pkHistoryPage(2, 10, 25)));
    // Not a refresh, so the paging must have survived: page 2 is asked for and its 10 rows join
    // the 10 held.
    ASSERT_TRUE(finish(notifier().getPkHistory()).succeeded());
    EXPECT_EQ(double_.lastRequestTo(history)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(state().history->size(), 20u);
}

// A room entered after a battle whose result page was left without its
// leave (Esc instead of Return to Arena) starts its battle afresh, however
// it is entered.
TEST_F(PkNotifierTest, EveryRoomEnteredStartsItsBattleAfresh)
{
    enum class Enter { waitingMatch, racingMatch, create, join, openRoomFound };
    const struct {
        const char* name;
        Enter enter;
        std::int64_t duration;
        std::optional<QString> session;  // none: whatever the reply gave, not the last battle's
    } cases[] = {
        {"a match that waits", Enter::waitingMatch, 5, std::nullopt},
        {"a match that races at once", Enter::racingMatch, 3, QStringLiteral("s-ready")},
        {"a private room created", Enter::create, 5, std::nullopt},
        {"a private room joined", Enter::join, 5, QStringLiteral("s-joined")},
        {"an open room found", Enter::openRoomFound, 5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double_.clearFaults();
        // The case before left the poll an hour apart, and the race below is seen by the poll.
        notifier().setPollInterval(kFastPoll);
        raceAgainstTheBot();
        ASSERT_FALSE(HasFatalFailure());
        const std::optional<QString> lastSession = state().mySessionId;
        ASSERT_TRUE(lastSession);
        // A score and a time that a fresh battle does not have, -0.0005 and 7 seconds, so that a
        // value carried over into the next room shows.
        double_.addFault("POST", kPk + QStringLiteral("/room/*/sync"),
                         Fault::rawBody(R"({"status": "finished", "opponent_score": -0.0005, "time_left": 7})"));
        ASSERT_TRUE(finish(battle().syncProgress(QStringLiteral("2025-01-03"), true, 0.01, 10.0)));
        ASSERT_DOUBLE_EQ(battleState().opponentScore, -0.0005);
        ASSERT_EQ(battleState().timeLeft, 7);
        double_.state().setBotJoinDelay(60000);
        // Keeps the poll from changing the new room before it is read: what is compared below
        // comes from entering it, not from a later check.
        notifier().setPollInterval(std::chrono::hours(1));

        std::optional<QString> madeRoom;
        switch (c.enter) {
        case Enter::waitingMatch: ASSERT_TRUE(finish(notifier().matchPublic(10, c.duration))); break;
        case Enter::racingMatch:
            double_.addFault("POST", kPk + QStringLiteral("/match"),
                             Fault::rawBody(R"({"room_id": "r-ready", "status": "racing", "duration": 3,)"
                                            R"( "my_session_id": "s-ready"})"));
            ASSERT_TRUE(finish(notifier().matchPublic(10, c.duration)));
            break;
        case Enter::create: ASSERT_FALSE(finish(notifier().createPrivate(10, c.duration)).isEmpty()); break;
        case Enter::join:
            double_.addFault("POST", kPk + QStringLiteral("/private/join/*"),
                             Fault::rawBody(R"({"room_id": "r-joined", "room_code": "ABC123", "status": "waiting",)"
                                            R"( "duration": 5, "my_session_id": "s-joined"})"));
            ASSERT_TRUE(finish(notifier().joinPrivate(QStringLiteral("ABC123"))));
            break;
        case Enter::openRoomFound: {
            // Made by a direct request, past the notifier, so that the notifier still holds the
            // old battle when its check finds the room.
            const auto made = finish(apiCreatePrivateRoom(10, c.duration));
            ASSERT_TRUE(made.data());
            madeRoom = QString::fromStdString(made.data()->roomId().value_or(""));
            finish(notifier().checkMyActiveRoom());
            ASSERT_EQ(state().currentRoomId, madeRoom);
            break;
        }
        }
        // Entering a room must reset the battle as well as the room: the score goes to 0 and the
        // clock to the new length, 300 seconds for 5 minutes or 180 for 3, in place of the 7 left
        // over.
        EXPECT_DOUBLE_EQ(battleState().opponentScore, 0.0);
        EXPECT_EQ(state().duration, c.duration);
        EXPECT_EQ(battleState().timeLeft, c.duration * 60);
        EXPECT_NE(state().mySessionId, lastSession);
        if (c.session) {
            EXPECT_EQ(state().mySessionId, c.session);
        }
        double_.clearFaults();
        // Copied before the cancel clears it. The dissolve below then closes a room the cancel did
        // not end at the double; its outcome is not read, since the rooms of the set replies do
        // not exist there.
        const std::optional<QString> room = state().currentRoomId;
        finish(notifier().cancelMatch());
        if (room && !room->isEmpty()) {
            finish(apiDissolveRoom(*room));
        }
    }
}

TEST_F(PkNotifierTest, MatchingToastsAFailure)
{
    // A slow answer is not a failure. The toast list at the end must hold the one refusal alone,
    // so this match may not have added to it.
    double_.addFault("POST", kPk + QStringLiteral("/match"), Fault::delayed(200));
    EXPECT_TRUE(finish(notifier().matchPublic(10, 3)));

    finish(notifier().cancelMatch());
    double_.state().setPkEnabled(false);
    EXPECT_FALSE(finish(notifier().matchPublic(10, 3)));
    EXPECT_EQ(feedback->toasts, QStringList{QStringLiteral("The arena is closed")});
    EXPECT_FALSE(notifier().isPolling());
}

TEST_F(PkNotifierTest, ADisposedNotifierStopsPolling)
{
    QObject owner;
    // Made by hand under a parent, not by the container, so that the test can dispose of it
    // itself. The parent deletes it at the end should the event loop not have done so before.
    auto* pk = new PKNotifier([] { return QString(); }, feedback, &owner);
    pk->setPollInterval(kFastPoll);
    ASSERT_TRUE(finish(pk->matchPublic(10, 3)));
    const QString roomId = *pk->state().currentRoomId;
    // One check seen proves that the poll was running, without which its stopping would show
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return checksOf(roomId) > 0; }));
    pk->dispose();
    // Stopped at once, not only once the notifier is deleted on a later turn
    // of the loop.
    EXPECT_FALSE(pk->isPolling());
    // A check may have been out when the notifier was disposed of; it is let in before the count,
    // so that the window measures new checks.
    ASSERT_TRUE(noRequestInFlight());
    const std::size_t checks = checksOf(roomId);
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(checksOf(roomId), checks);
}

} // namespace veldrun::pk_notifier_test
