#pragma once
// The PK arena: its configuration, the leaderboard and the user's battle
// history, and the rooms the account holds (a public search, the user's own
// private room, a room joined) through their whole lifecycle with the one
// 2-second room poll, which its PKRooms keeps. A battle's progress is
// PKBattleNotifier's.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/pk/pk_models.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/provider/pk_rooms.h"
#include "veldrun_client/src/util/date_time.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

class UiFeedback;

struct PKState {
    std::optional<PKConfigModel> config;
    // A configuration, leaderboard or history load is running.
    bool isLoading = false;
    // The text of the last configuration, leaderboard or history load that
    // failed; cleared by the next one that works.
    QString errorMessage;
    // Empty once the room is dissolved, gone or over, or when no private
    // room is open.
    std::optional<QString> currentRoomId;
    // The six-character code of a private room.
    std::optional<QString> activeRoomCode;
    std::optional<DateTime> roomCreatedAt;
    // The room's battle length in minutes, kept here alone.
    std::int64_t duration = 3;
    // "waiting", "racing", "dissolved" or "finished".
    std::optional<QString> roomStatus;
    // Why the last poll of the room failed; empty once one works again.
    QString pollError;
    // The user's own training session of the battle.
    std::optional<QString> mySessionId;
    // The battle was under way before the app saw it begin (the open-room
    // check found it racing, or it began while the user was signed out or
    // was met after a sign-out without being seen waiting since): its time
    // left is the room's to tell.
    bool raceFoundUnderWay = false;
    // The room was held waiting and its battle came and went unseen (while
    // the user was away): it stays, "finished", for its result to show.
    bool resultUnseen = false;
    // Counts the rooms entered (matched, created, joined or found open):
    // each starts its battle afresh.
    std::uint64_t roomsEntered = 0;
    std::optional<std::vector<PKRankingModel>> rankings;
    std::optional<PKRankingModel> myRanking;
    std::optional<std::vector<PKHistoryItemModel>> history;
    // The service's count of history entries, from the last page loaded.
    std::int64_t totalHistory = 0;
    // The next history page to load (the paging asks for it).
    std::int64_t currentPage = 1;
    bool hasMoreHistory = true;
    // Page 1 of the history is loading.
    bool isHistoryLoading = false;
};

class PKNotifier : public toolkit::Notifier<PKState> {
    Q_OBJECT
public:
    // The signed-in user's id, "" when nobody is signed in.
    using UserIdSource = PKRooms::UserIdSource;

    static constexpr std::chrono::milliseconds kPollInterval = PKRooms::kPollInterval;

    PKNotifier(UserIdSource currentUserId, std::shared_ptr<UiFeedback> feedback, QObject* parent = nullptr);
    ~PKNotifier() override;

    // The newest request of each kind wins (an older one answers outdated);
    // a failure's text is in errorMessage too.
    QCoro::Task<LoadOutcome> loadConfig();
    // The user's open private room, or none; leaves a room alone while its
    // poll runs, while it is being left or while its battle is on. A room
    // found waiting is held with its own length and creation time, and
    // watched; one found racing is met at once (`raceFoundUnderWay`). A
    // check that fails changes nothing (the room held stays, watched) and
    // answers false; the open room is unread until a check answers. Runs
    // once after every sign-in (at start-up too). While the open room is
    // unread and no room poll runs, the check runs again for the signed-in
    // user, until one answers or a room is entered: first after the poll's
    // interval, then after twice the wait each time it fails again, up to
    // PKRooms::kRecheckCeiling intervals; a check asked for (this call)
    // starts that wait again.
    QCoro::Task<bool> checkMyActiveRoom();
    // The wait before the next check of an unread open room.
    [[nodiscard]] std::chrono::milliseconds recheckDelay() const;
    // Returns once no open-room check is on its way.
    QCoro::Task<> afterRoomCheck();
    [[nodiscard]] bool openRoomUnread() const;
    // Before a new search or room, and before a sign-out: waits for an
    // open-room check on its way (and checks again after one that failed)
    // and for the leaves on their way, then ends the user's own room waiting
    // as Dissolve Room does, or a search still on as Cancel does. A battle
    // under way is left to run. Answers how the way ended.
    QCoro::Task<PKClearWay> clearTheWay();
    // What the app's close waits for: a public search waiting, or a leave
    // on its way.
    [[nodiscard]] bool endsAtClose() const;
    // Before the app's window closes: waits for the leaves on their way,
    // then ends a public search still waiting as Cancel Match does (an exit
    // that meets its battle begun counts as a loss, as Cancel's does). A
    // private room waiting stays, found at the next start. Answers false
    // when a battle was met on the way: it opens, and the window stays.
    QCoro::Task<bool> endSearchBeforeClose();
    // The way cleared before the user's own sign-out; an exit that met its
    // battle begun meanwhile is told as a loss, and a room found over just
    // ends (no result opens). Answers how the way ended; a battle met before
    // it began (its page opened then, and was left) does not stop it.
    QCoro::Task<PKClearWay> endWaitsBeforeSignOut();
    // Entering a room (matched, created, joined or found open) starts its
    // battle afresh: no session, and `roomsEntered` counts it. Every room
    // held while it waits is watched by the one poll while the user is
    // signed in: entered, found, kept after a leave that did not happen, and
    // again after the next sign-in.
    QCoro::Task<bool> matchPublic(std::int64_t betAmount, std::int64_t duration);
    // The room code, "" on failure.
    QCoro::Task<QString> createPrivate(std::int64_t betAmount, std::int64_t duration);
    QCoro::Task<PKJoinResult> joinPrivate(QString roomCode);
    // A public search waits for an opponent, its poll running.
    [[nodiscard]] bool searching() const;
    // The user's own private room waits, held.
    [[nodiscard]] bool holdsOwnRoom() const;
    // Counts the battles met (by the poll, or by a leave that found one
    // begun).
    [[nodiscard]] std::uint64_t racesEntered() const;
    // Returns once no leave or dissolve is on its way.
    QCoro::Task<> afterLeaves();
    // Stops the poll and leaves a waiting room. The exit would forfeit a
    // battle begun, so the room is looked at first: a battle begun is met
    // (the room goes racing, as the poll would make it), a room over or gone
    // is not left. Once the service has answered, the room fields clear (the
    // history, ranks and configuration stay), unless another room was
    // entered meanwhile. An exit that did not happen (refused while the room
    // still waits, or failed on the way), or one refused because the room's
    // battle runs, keeps the room and starts its poll again; an exit carried
    // out on a battle begun meanwhile answers `forfeited`. An exit that failed
    // on its way is read first: a battle begun is met, one over was lost to
    // the exit, a room gone was left. A session that ends on the way leaves a
    // search unsettled to the next sign-in (`interrupted`). Answers how it
    // ended; the caller tells it.
    QCoro::Task<PKLeaveOutcome> cancelMatch();
    // Stops the poll and dissolves `roomId` while the room waits. The room
    // fields clear however the service answered (unless another room was
    // entered meanwhile), but for a refusal because the room's battle runs:
    // that keeps the room and starts its poll again, for the battle to be
    // met. Answers how it ended; the caller tells it.
    QCoro::Task<PKLeaveOutcome> dissolveRoom(QString roomId);
    // The status a progress report of `roomId`'s battle answered; a room
    // left or entered since changes nothing.
    void takeBattleStatus(const QString& roomId, const QString& status);
    // The result of the room found over has opened (`resultUnseen` clears;
    // the room stays until it is left).
    void resultShown();
    QCoro::Task<LoadOutcome> getPkRankings();
    QCoro::Task<LoadOutcome> getMyPkRanking();
    // The next page of ten, or page 1 again when refreshing (outdating a
    // page on its way). A next page is asked for once at a time, never while
    // page 1 loads (it answers outdated then) and not after the last (it
    // answers at once).
    QCoro::Task<LoadOutcome> getPkHistory(bool isRefresh = false);
    // Starts getPkHistory(true) without waiting.
    void refreshPkHistory();
    // How the newest load of history page 1 ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestHistoryLoad() const { return historyPages_.firstEnded(); }

    [[nodiscard]] bool isPolling() const;
    void setPollInterval(std::chrono::milliseconds interval);
    // The room poll acts for the signed-in user: a sign-out in `scope` (an
    // ended session too) stops it. The rest of the state stays.
    void stopPollOnSignOut(toolkit::Scope& scope);
    // The user signed in: a public search that an ended session stopped is
    // left at the service when the same user is back (nothing else could
    // find it again), and the user is told; a private room held is watched
    // again; a battle held that ran on meanwhile has its time left told
    // anew (`raceFoundUnderWay`); and the open room is checked.
    void findHeldRooms();

private:
    PKRooms* rooms_;
    PagedLoad historyPages_;
    NewestLoad configTag_;
    NewestLoad rankingsTag_;
    NewestLoad myRankingTag_;
    // Configuration, leaderboard and history loads.
    RunningLoads loads_;
};

// The one PK notifier of the run; reads the signed-in user from authProvider.
extern const toolkit::Holder<PKNotifier> pkProvider;

// From now on for the run (once per scope; the app installs it at
// start-up): after every sign-in in `scope`, at start-up with a remembered
// one too, the PK notifier (made for it where none is) finds the rooms the
// account holds. Not a reload of the user within a session.
void findHeldRoomsAfterEverySignIn(toolkit::Scope& scope);

} // namespace veldrun
