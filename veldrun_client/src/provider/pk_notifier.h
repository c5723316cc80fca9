#pragma once
// The PK arena: its configuration, the rooms the account holds (a public
// search, the user's own private room, a room joined) through their whole
// lifecycle with the one 2-second room poll, the leaderboard and the user's
// battle history. A battle's progress is PKBattleNotifier's.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/pk/pk_models.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/notifier_call.h"
#include "veldrun_client/src/util/date_time.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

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

namespace pk_status {
inline const QString waiting = QStringLiteral("waiting");
inline const QString racing = QStringLiteral("racing");
inline const QString dissolved = QStringLiteral("dissolved");
inline const QString finished = QStringLiteral("finished");
} // namespace pk_status

// The answer of a private-room join.
struct PKJoinResult {
    bool joined = false;
    // The service's or the check's failure text; empty after a join.
    QString message;

    explicit operator bool() const { return joined; }
};

// How leaving or dissolving a room ended.
struct PKLeaveOutcome {
    enum class Ended {
        // Left or dissolved at the service, or there was nothing to leave.
        left,
        // The service no longer had the room: it had expired, or was never
        // found.
        expired,
        // The room waited no longer: its battle runs.
        started,
        // The room's battle is over: the room is no longer open. `message`
        // holds the service's refusal, when it gave one.
        finished,
        // The exit was carried out on a room whose battle had begun: the
        // battle counts as lost.
        forfeited,
        // The session ended on the way: the search stays, without its poll,
        // and is left once the same user signs in again.
        interrupted,
        // Refused, or failed on the way; `message` says why.
        failed,
        // The notifier was released meanwhile.
        outdated,
    };

    Ended ended = Ended::left;
    QString message;
    // An exit that did not happen, or a room whose battle runs, keeps the
    // room: with its poll, or in its battle when the look before an exit
    // found it begun.
    bool roomKept = false;

    [[nodiscard]] bool succeeded() const { return ended == Ended::left; }
};

// How the way was cleared before a new search or room.
struct PKClearWay {
    enum class Ended {
        // Nothing of the user's waits: a new search or room may go ahead.
        clear,
        // The user's battle runs (met by a leave waited for, or found under
        // way): it opens, and nothing new starts.
        battle,
        // The user's own room was not ended; `left` says how.
        ownRoomStays,
        // The search was not left; `left` says how.
        searchStays,
        // The user's open room could not be read; `message` says why.
        unread,
        // The notifier was released meanwhile.
        outdated,
    };

    Ended ended = Ended::clear;
    std::optional<PKLeaveOutcome> left;
    QString message;

    [[nodiscard]] bool clear() const { return ended == Ended::clear; }
};

class PKNotifier : public toolkit::Notifier<PKState> {
    Q_OBJECT
public:
    // The signed-in user's id, "" when nobody is signed in.
    using UserIdSource = std::function<QString()>;

    static constexpr std::chrono::milliseconds kPollInterval{2000};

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
    // unread and no room poll runs, the check runs again on the poll's
    // interval for the signed-in user, until one answers or a room is
    // entered.
    QCoro::Task<bool> checkMyActiveRoom();
    // Returns once no open-room check is on its way.
    QCoro::Task<> afterRoomCheck();
    [[nodiscard]] bool openRoomUnread() const { return openRoomUnread_; }
    // Before a new search or room, and before a sign-out: waits for an
    // open-room check on its way (and checks again after one that failed)
    // and for the leaves on their way, then ends the user's own room waiting
    // as Dissolve Room does, or a search still on as Cancel does. A battle
    // under way is left to run. Answers how the way ended.
    QCoro::Task<PKClearWay> clearTheWay();
    // The way cleared before the user's own sign-out; an exit that met its
    // battle begun meanwhile is told as a loss.
    QCoro::Task<> endWaitsBeforeSignOut();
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
    [[nodiscard]] std::uint64_t racesEntered() const { return racesEntered_; }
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
    // ended session too) stops it. A public search that an ended session
    // stopped is left at the service when the same user signs in again
    // (nothing else could find it again), and the user is told; a private
    // room held is watched again. The rest of the state stays.
    void stopPollOnSignOut(toolkit::Scope& scope);

signals:
    // The last leave or dissolve on its way has ended: none is on its way.
    void noLeaveOnItsWay();
    // The last open-room check on its way has been taken in.
    void noRoomCheckOnItsWay();

private:
    // What a look at a room found, with the room's reply.
    struct RoomLook {
        enum class Seen { waiting, racing, finished, gone, unread };
        Seen seen = Seen::unread;
        std::optional<PKRoomResponseModel> room;
        // Why the look failed; none when the service answered.
        std::optional<QString> failure;
    };
    // How asking to leave ended; with the room's reply when a look found its
    // battle begun before any exit was carried out.
    struct LeaveAnswer {
        PKLeaveOutcome outcome;
        std::optional<PKRoomResponseModel> race;
        // The exit was carried out but the room could not be read after it.
        bool unreadAfterExit = false;
    };
    // A public search that an ended session stopped, left once its user
    // signs in again.
    struct InterruptedSearch {
        QString user;
        // Its exit was carried out before the room could be read: only the
        // read remains.
        bool exited = false;
    };

    void startPollingReady();
    void stopPolling();
    // Checks the open room again on the poll's interval while it is unread,
    // the user is signed in and no room poll runs.
    void recheckWhileUnread();
    void recheckTick();
    // The one place a held room starts being watched: the poll starts when
    // a room waits, none runs and the notifier is mounted. `searchOf`: the
    // user whose public search it follows.
    void watchHeldRoom(std::optional<QString> searchOf = std::nullopt);
    // The poll's end on a room that races: `room`'s session becomes the
    // user's. `foundUnderWay`: not seen to begin (so is one met while the
    // user is signed out, or not seen waiting since).
    void enterRace(const PKRoomResponseModel& room, bool foundUnderWay = false);
    void countCheckOff();
    // Counts one leave off; the last one tells noLeaveOnItsWay.
    void countLeaveOff();
    void followSignIn(const AuthState& auth);
    QCoro::Task<> endInterruptedSearch(InterruptedSearch search);
    QCoro::Task<> pollTick();
    void applyJoinedRoom(const PKRoomResponseModel& room);
    // Stops the poll, leaves (or dissolves) `roomId` at the service while the
    // room waits, then clears the room unless another was entered meanwhile,
    // an exit did not happen or the room's battle runs. `searchOf`: the user
    // whose stopped search this is, when no poll follows it. Answers how the
    // leaving ended.
    QCoro::Task<PKLeaveOutcome> leaveRoom(std::optional<QString> roomId, bool dissolve,
                                          std::optional<QString> searchOf = std::nullopt);
    // Asks the service to leave (or dissolve) `roomId`; a refusal or a failed
    // exit is read with the room's own status: gone, racing, over, or still
    // waiting. An exit is sent only to a room that still waits, and what it
    // did is read from the room's status after it. Stops where a session
    // ended since `sessions` left a look unread or an exit not carried out.
    QCoro::Task<LeaveAnswer> askToLeave(QString roomId, bool dissolve, std::uint64_t sessions);
    // The room after the service answered a leave of `left`: the battle met,
    // the room kept with its poll, or cleared unless another was entered
    // since `entries`.
    PKLeaveOutcome finishLeave(const std::optional<QString>& left, std::uint64_t entries,
                               const std::optional<QString>& searching, bool dissolve, PKLeaveOutcome outcome,
                               const std::optional<PKRoomResponseModel>& race);
    // The room's status at the service; none once the notifier is released.
    QCoro::Task<std::optional<RoomLook>> lookAtRoom(QString roomId);
    void toast(const QString& text) const;

    UserIdSource currentUserId_;
    std::shared_ptr<UiFeedback> feedback_;
    QTimer* pollTimer_;
    // Checks an unread open room again.
    QTimer* recheckTimer_;
    // Outdates the replies of earlier polls and of active-room checks sent
    // before a room was entered, started, ended or left.
    RequestTag pollTag_;
    RequestTag roomTag_;
    std::uint64_t racesEntered_ = 0;
    // Leaves on their way: the active-room check leaves their room alone,
    // and a new search or room waits for them.
    int leaving_ = 0;
    PagedLoad historyPages_;
    NewestLoad configTag_;
    NewestLoad rankingsTag_;
    NewestLoad myRankingTag_;
    // Configuration, leaderboard and history loads.
    RunningLoads loads_;
    // The user whose public search the running poll follows.
    std::optional<QString> searchUser_;
    // The public search an ended session stopped.
    std::optional<InterruptedSearch> interruptedSearch_;
    // Counts the sessions ended: a leave on its way when one ends stops.
    std::uint64_t sessionEnds_ = 0;
    // A session runs: the next sign-in after none checks the open room.
    bool inSession_ = false;
    // The user signed out since the room held was last seen waiting: a
    // battle met on it may have begun meanwhile.
    bool unwatchedSinceSignOut_ = false;
    // Open-room checks on their way.
    int checking_ = 0;
    // The last open-room check failed: the open room is unknown.
    bool openRoomUnread_ = false;
    QString checkFailure_;
    toolkit::Watch<AuthNotifier> signIn_;
};

// The one PK notifier of the run; reads the signed-in user from authProvider.
extern const toolkit::Holder<PKNotifier> pkProvider;

} // namespace veldrun
