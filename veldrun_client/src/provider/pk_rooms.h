#pragma once
// The rooms the PK account holds (a public search, the user's own private
// room, a room joined), for PKNotifier, whose state keeps their fields:
// entering them, the open-room check after every sign-in and again while it
// is unread, the one 2-second poll that watches a room while it waits,
// leaving and dissolving them, clearing the way before a new one and ending
// what waits before a sign-out.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/pk/pk_models.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace veldrun {

class PKNotifier;
class UiFeedback;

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
    // The room held waiting was found over (`finished`): its battle came and
    // went unseen, and the room stays for its result to show
    // (`PKState::resultUnseen`). Not while what waits ends for a sign-out.
    bool resultShows = false;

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

// Owned by its PKNotifier (its parent), whose state it changes: it goes
// with the notifier, and stops once the notifier is released. What each
// operation does is told where PKNotifier offers it.
class PKRooms : public QObject {
    Q_OBJECT
public:
    // The signed-in user's id, "" when nobody is signed in.
    using UserIdSource = std::function<QString()>;

    static constexpr std::chrono::milliseconds kPollInterval{2000};
    // An unread open room is checked again after the poll's interval, then
    // after twice the wait before each time it fails again, up to this many
    // of the poll's intervals.
    static constexpr int kRecheckCeiling = 8;

    PKRooms(PKNotifier& pk, UserIdSource currentUserId, std::shared_ptr<UiFeedback> feedback);
    ~PKRooms() override;

    QCoro::Task<bool> checkMyActiveRoom();
    QCoro::Task<> afterRoomCheck();
    [[nodiscard]] bool openRoomUnread() const { return openRoomUnread_; }
    QCoro::Task<PKClearWay> clearTheWay();
    QCoro::Task<PKClearWay> endWaitsBeforeSignOut();
    [[nodiscard]] bool endsAtClose() const;
    QCoro::Task<bool> endSearchBeforeClose();
    QCoro::Task<bool> matchPublic(std::int64_t betAmount, std::int64_t duration);
    QCoro::Task<QString> createPrivate(std::int64_t betAmount, std::int64_t duration);
    QCoro::Task<PKJoinResult> joinPrivate(QString roomCode);
    [[nodiscard]] bool searching() const;
    [[nodiscard]] bool holdsOwnRoom() const;
    [[nodiscard]] std::uint64_t racesEntered() const { return racesEntered_; }
    QCoro::Task<> afterLeaves();
    QCoro::Task<PKLeaveOutcome> cancelMatch();
    QCoro::Task<PKLeaveOutcome> dissolveRoom(QString roomId);
    void takeBattleStatus(const QString& roomId, const QString& status);
    [[nodiscard]] bool isPolling() const;
    void setPollInterval(std::chrono::milliseconds interval);
    void stopPollOnSignOut(toolkit::Scope& scope);
    void findHeldRooms();
    [[nodiscard]] std::chrono::milliseconds recheckDelay() const { return recheckDelay_; }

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

    // Awaits `task` while the notifier lives: nothing once it was released.
    template <class T>
    QCoro::Task<std::optional<T>> whileHeld(QCoro::Task<T> task);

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
    // user's. `foundUnderWay`: not seen to begin (so is one not seen waiting
    // since the user was away).
    void enterRace(const PKRoomResponseModel& room, bool foundUnderWay = false);
    void countCheckOff();
    // Counts one leave off; the last one tells noLeaveOnItsWay.
    void countLeaveOff();
    // The user's session ended (signed out, or ended by the service).
    void endSession();
    // The open-room check itself.
    QCoro::Task<bool> checkOpenRoom();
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

    PKNotifier& pk_;
    UserIdSource currentUserId_;
    std::shared_ptr<UiFeedback> feedback_;
    QTimer* pollTimer_;
    // Checks an unread open room again.
    QTimer* recheckTimer_;
    std::chrono::milliseconds pollInterval_ = kPollInterval;
    // The wait before the next check of an unread open room.
    std::chrono::milliseconds recheckDelay_ = kPollInterval;
    // Outdates the replies of earlier polls and of active-room checks sent
    // before a room was entered, started, ended or left.
    RequestTag pollTag_;
    RequestTag roomTag_;
    std::uint64_t racesEntered_ = 0;
    // Leaves on their way: the active-room check leaves their room alone,
    // and a new search or room waits for them.
    int leaving_ = 0;
    // What waits ends before a sign-out: a room found over is not kept for
    // its result.
    bool endingForSignOut_ = false;
    // The user whose public search the running poll follows.
    std::optional<QString> searchUser_;
    // The public search an ended session stopped.
    std::optional<InterruptedSearch> interruptedSearch_;
    // Counts the sessions ended: a leave on its way when one ends stops.
    std::uint64_t sessionEnds_ = 0;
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

} // namespace veldrun
