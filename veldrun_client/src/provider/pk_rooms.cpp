#include "veldrun_client/src/provider/pk_rooms.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace veldrun {

namespace {

std::optional<QString> pkText(const std::optional<std::string>& value)
{
    return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

bool pkHasRoom(const std::optional<QString>& roomId)
{
    return roomId.has_value() && !roomId->isEmpty();
}

// A room that is no longer open: `status` ("dissolved" or "finished"),
// without its id and code.
void pkCloseRoom(PKState& s, const QString& status)
{
    s.roomStatus = status;
    s.currentRoomId = QString();
    s.activeRoomCode = QString();
    s.resultUnseen = false;
}

// The room and its battle as a new state has them.
void pkClearRoom(PKState& s)
{
    const PKState fresh;
    s.currentRoomId = fresh.currentRoomId;
    s.activeRoomCode = fresh.activeRoomCode;
    s.roomCreatedAt = fresh.roomCreatedAt;
    s.duration = fresh.duration;
    s.roomStatus = fresh.roomStatus;
    s.pollError = fresh.pollError;
    s.mySessionId = fresh.mySessionId;
    s.raceFoundUnderWay = fresh.raceFoundUnderWay;
    s.resultUnseen = fresh.resultUnseen;
}

// The room held waiting whose battle came and went unseen: kept, over, for
// its result to show.
void pkKeepForResult(PKState& s)
{
    s.roomStatus = pk_status::finished;
    s.resultUnseen = true;
}

// A room entered: its battle as yet unplayed, whatever the last one left.
void pkStartFresh(PKState& s)
{
    s.mySessionId = PKState().mySessionId;
    s.raceFoundUnderWay = false;
    s.resultUnseen = false;
    ++s.roomsEntered;
}

// Wakes once `rooms` say `signal`, or go: through a queued call to the
// application, which outlives them, so a wake said just before the rooms go
// (their notifier released) still arrives.
class PkRoomsSignal {
public:
    PkRoomsSignal(PKRooms* rooms, void (PKRooms::*signal)()) : rooms_(rooms), signal_(signal) {}

    [[nodiscard]] bool await_ready() const noexcept { return rooms_.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        struct Wait {
            bool woken = false;
            QMetaObject::Connection said;
            QMetaObject::Connection gone;
        };
        auto wait = std::make_shared<Wait>();
        const auto wake = [wait, waiting] {
            if (std::exchange(wait->woken, true)) {
                return;
            }
            QObject::disconnect(wait->said);
            QObject::disconnect(wait->gone);
            waiting.resume();
        };
        QObject* app = QCoreApplication::instance();
        wait->said = QObject::connect(rooms_.data(), signal_, app, wake, Qt::QueuedConnection);
        wait->gone = QObject::connect(rooms_.data(), &QObject::destroyed, app, wake, Qt::QueuedConnection);
    }

    void await_resume() const noexcept {}

private:
    QPointer<PKRooms> rooms_;
    void (PKRooms::*signal_)();
};

} // namespace

PKRooms::PKRooms(PKNotifier& pk, UserIdSource currentUserId, std::shared_ptr<UiFeedback> feedback)
    : QObject(&pk),
      pk_(pk),
      currentUserId_(std::move(currentUserId)),
      feedback_(std::move(feedback)),
      pollTimer_(new QTimer(this)),
      recheckTimer_(new QTimer(this))
{
    pollTimer_->setInterval(kPollInterval);
    recheckTimer_->setSingleShot(true);
    connect(pollTimer_, &QTimer::timeout, this, [this] { (void)pollTick(); });
    connect(recheckTimer_, &QTimer::timeout, this, [this] { recheckTick(); });
    connect(&pk_, &toolkit::NotifierBase::disposed, this, [this] {
        stopPolling();
        recheckTimer_->stop();
        // Nothing waits on leaves or checks that will not end.
        emit noLeaveOnItsWay();
        emit noRoomCheckOnItsWay();
    });
}

PKRooms::~PKRooms() = default;

template <class T>
QCoro::Task<std::optional<T>> PKRooms::whileHeld(QCoro::Task<T> task)
{
    const auto held = toolkit::alive(&pk_);
    T value = co_await std::move(task);
    if (!held) {
        co_return std::nullopt;
    }
    co_return std::optional<T>(std::move(value));
}

void PKRooms::stopPollOnSignOut(toolkit::Scope& scope)
{
    signIn_ = scope.watch(authProvider, this, [this](const AuthState& auth) {
        if (auth.status == AuthStatus::unauthenticated) {
            endSession();
        }
    });
}

void PKRooms::endSession()
{
    // Released when someone else signed in: their state is not ours.
    if (!pk_.mounted()) {
        return;
    }
    recheckTimer_->stop();
    // A leave on its way stops where it has not settled its search.
    ++sessionEnds_;
    // A room held may begin while nobody watches it.
    unwatchedSinceSignOut_ = true;
    const std::optional<QString> searching = isPolling() ? searchUser_ : std::nullopt;
    stopPolling();
    if (searching) {
        interruptedSearch_ = InterruptedSearch{.user = *searching, .exited = false};
    }
}

void PKRooms::findHeldRooms()
{
    if (!pk_.mounted()) {
        return;
    }
    if (interruptedSearch_) {
        const InterruptedSearch search = *interruptedSearch_;
        interruptedSearch_.reset();
        if (search.user == currentUserId_()) {
            (void)toolkit::guarded(endInterruptedSearch(search), toolkit::Dropped{"leaving the interrupted search"});
        }
    } else if (leaving_ == 0 && !isPolling()) {
        // A room held through the sign-in (the user's own room, an ended
        // session's) is watched again.
        watchHeldRoom();
    }
    // A battle that ran on while the user was away (met while signed out,
    // or held through an ended session) has its time left told anew.
    if (pk_.state().roomStatus == pk_status::racing && !pk_.state().raceFoundUnderWay) {
        patchState(pk_, [](PKState& s) { s.raceFoundUnderWay = true; });
    }
    // Whatever the account holds at the service (a room left by an earlier
    // run or another sign-in, its battle perhaps under way) is found,
    // wherever the user is.
    (void)toolkit::guarded(checkMyActiveRoom(), toolkit::Dropped{"checking the open room"});
}

QCoro::Task<> PKRooms::endInterruptedSearch(InterruptedSearch search)
{
    // An opponent who joins later would wait for a player who never comes.
    // Only the search ends: the history, ranks and configuration stay.
    // A search whose battle began meanwhile ends in it, as the poll would
    // have ended it.
    const std::optional<QString> room = pk_.state().currentRoomId;
    if (!pkHasRoom(room) || pk_.state().roomStatus != pk_status::waiting) {
        co_return;
    }
    if (search.exited) {
        // Its exit was carried out: the room tells whether it lost a battle
        // begun meanwhile. A room still unread counts as left.
        ++leaving_;
        const std::optional<RoomLook> after = co_await lookAtRoom(*room);
        if (!after) {
            co_return;
        }
        countLeaveOff();
        const bool begun = after->seen == RoomLook::Seen::racing || after->seen == RoomLook::Seen::finished;
        if (pk_.state().currentRoomId == room && pk_.state().roomStatus == pk_status::waiting) {
            stopPolling();
            patchState(pk_, [](PKState& s) { pkClearRoom(s); });
        }
        toast(begun ? S::current().leftBattleCountedAsLoss() : S::current().randomMatchCancelled());
        co_return;
    }
    const PKLeaveOutcome left = co_await leaveRoom(room, false, search.user);
    switch (left.ended) {
    case PKLeaveOutcome::Ended::left: toast(S::current().randomMatchCancelled()); break;
    case PKLeaveOutcome::Ended::forfeited: toast(S::current().leftBattleCountedAsLoss()); break;
    case PKLeaveOutcome::Ended::finished:
        // Its result shows instead.
        if (!left.resultShows) {
            toast(left.message.isEmpty() ? S::current().opponentSearchEnded() : left.message);
        }
        break;
    // The search may still wait at the service: the user is told.
    case PKLeaveOutcome::Ended::failed: toast(left.message); break;
    // Ended by the battle it met, by nothing left to leave, or left after
    // the next sign-in.
    case PKLeaveOutcome::Ended::expired:
    case PKLeaveOutcome::Ended::started:
    case PKLeaveOutcome::Ended::interrupted:
    case PKLeaveOutcome::Ended::outdated: break;
    }
}

bool PKRooms::searching() const
{
    return isPolling() && searchUser_.has_value();
}

bool PKRooms::holdsOwnRoom() const
{
    const PKState& s = pk_.state();
    return pkHasRoom(s.currentRoomId) && pkHasRoom(s.activeRoomCode) && s.roomStatus == pk_status::waiting;
}

QCoro::Task<> PKRooms::afterLeaves()
{
    const auto self = toolkit::alive(&pk_);
    while (self && leaving_ > 0) {
        co_await PkRoomsSignal(this, &PKRooms::noLeaveOnItsWay);
    }
}

void PKRooms::countLeaveOff()
{
    if (--leaving_ == 0) {
        emit noLeaveOnItsWay();
    }
}

bool PKRooms::isPolling() const
{
    return pollTimer_->isActive();
}

void PKRooms::setPollInterval(std::chrono::milliseconds interval)
{
    pollTimer_->setInterval(interval);
    pollInterval_ = interval;
    recheckDelay_ = interval;
}

void PKRooms::recheckWhileUnread()
{
    if (openRoomUnread_ && pk_.mounted() && !isPolling() && pk_.state().roomStatus != pk_status::racing &&
        !currentUserId_().isEmpty()) {
        if (!recheckTimer_->isActive()) {
            recheckTimer_->start(recheckDelay_);
        }
    } else {
        recheckTimer_->stop();
    }
}

void PKRooms::recheckTick()
{
    if (!openRoomUnread_ || !pk_.mounted()) {
        return;
    }
    // One check at a time: one on its way sets the next turn when it fails.
    if (checking_ == 0 && !isPolling() && pk_.state().roomStatus != pk_status::racing &&
        !currentUserId_().isEmpty()) {
        // Each check that fails again waits longer for the next, up to a
        // few of the poll's turns.
        recheckDelay_ = std::min(recheckDelay_ * 2, pollInterval_ * kRecheckCeiling);
        (void)toolkit::guarded(checkOpenRoom(), toolkit::Dropped{"checking the open room again"});
    }
}

void PKRooms::toast(const QString& text) const
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->showToast(text); }, toolkit::Dropped{"showing a toast"});
    }
}

void PKRooms::startPollingReady()
{
    searchUser_.reset();
    pollTag_.invalidate();
    roomTag_.invalidate();
    if (pk_.mounted()) {
        pollTimer_->start();
        // The room entered or found is the one watched now.
        recheckTimer_->stop();
    }
}

void PKRooms::stopPolling()
{
    searchUser_.reset();
    pollTimer_->stop();
    pollTag_.invalidate();
    roomTag_.invalidate();
}

void PKRooms::watchHeldRoom(std::optional<QString> searchOf)
{
    if (isPolling() || !pkHasRoom(pk_.state().currentRoomId) || pk_.state().roomStatus != pk_status::waiting) {
        return;
    }
    startPollingReady();
    if (isPolling()) {
        // A public search (no code) follows its user.
        searchUser_ = searchOf ? std::move(searchOf)
                               : (pkHasRoom(pk_.state().activeRoomCode) ? std::nullopt
                                                                    : std::optional<QString>(currentUserId_()));
    }
}

QCoro::Task<> PKRooms::pollTick()
{
    const std::optional<QString> roomId = pk_.state().currentRoomId;
    if (!pkHasRoom(roomId)) {
        co_return;
    }
    const RequestTag::Value tag = pollTag_.current();
    const std::optional<RoomLook> look = co_await lookAtRoom(*roomId);
    if (!look || !pollTag_.isCurrent(tag) || pk_.state().currentRoomId != roomId) {
        co_return;
    }
    if (look->failure) {
        // The next tick tries again; the room's page says it meanwhile.
        patchState(pk_, [&](PKState& s) { s.pollError = *look->failure; });
        co_return;
    }
    if (!pk_.state().pollError.isEmpty()) {
        patchState(pk_, [](PKState& s) { s.pollError.clear(); });
    }
    if (look->seen == RoomLook::Seen::waiting) {
        // Seen waiting now: a battle the next tick meets has just begun.
        unwatchedSinceSignOut_ = false;
    }
    switch (look->seen) {
    case RoomLook::Seen::racing: enterRace(*look->room); break;
    case RoomLook::Seen::gone:
        // Dissolved, gone or not ours: polling it further is pointless.
        stopPolling();
        patchState(pk_, [](PKState& s) { pkCloseRoom(s, pk_status::dissolved); });
        break;
    case RoomLook::Seen::finished:
        // Its battle came and went unseen (the user was away): the room is
        // no longer open, and its result shows.
        stopPolling();
        patchState(pk_, [](PKState& s) { pkKeepForResult(s); });
        break;
    case RoomLook::Seen::waiting:
    case RoomLook::Seen::unread: break;
    }
}

void PKRooms::enterRace(const PKRoomResponseModel& room, bool foundUnderWay)
{
    // One not seen waiting since the user was away may have begun then.
    foundUnderWay = foundUnderWay || std::exchange(unwatchedSinceSignOut_, false);
    stopPolling();
    recheckTimer_->stop();
    ++racesEntered_;
    std::optional<std::string> session = room.mySessionId();
    if (!session) {
        const bool first = room.p1PlayerId() && QString::fromStdString(*room.p1PlayerId()) == currentUserId_();
        session = first ? room.p1SessionId() : room.p2SessionId();
    }
    patchState(pk_, [&](PKState& s) {
        s.roomStatus = pk_status::racing;
        // The battle lasts as the room says.
        s.duration = room.duration().value_or(s.duration);
        if (session) {
            s.mySessionId = QString::fromStdString(*session);
        }
        // One met while the user is signed out is marked at the next
        // sign-in.
        s.raceFoundUnderWay = foundUnderWay;
    });
}

QCoro::Task<bool> PKRooms::checkMyActiveRoom()
{
    // Asked for (a sign-in, the lobby in view, a new room): at once, and the
    // checks again after it start from the poll's interval.
    recheckDelay_ = pollInterval_;
    recheckTimer_->stop();
    return checkOpenRoom();
}

QCoro::Task<bool> PKRooms::checkOpenRoom()
{
    // A later check, or a room entered, started, ended or left, outdates the
    // reply.
    const RequestTag::Value tag = roomTag_.next();
    ++checking_;
    const auto result = co_await whileHeld(settledCall(apiGetMyActiveRoom()));
    if (!result) {
        co_return false;
    }
    // Counted off once the reply is taken in: whoever waits reads it then.
    const QPointer<PKRooms> self(this);
    const auto countOff = qScopeGuard([self] {
        if (self) {
            self->countCheckOff();
        }
    });
    if (!roomTag_.isCurrent(tag)) {
        // The newer check, or the room entered, tells; while the open room
        // stays unread it is checked again.
        recheckWhileUnread();
        co_return true;
    }
    if (!result->success()) {
        // Unread is not "no room": the room held stays, and stays watched.
        openRoomUnread_ = true;
        checkFailure_ = result->message();
        // Not for a user signed out meanwhile: the next sign-in watches it.
        if (!currentUserId_().isEmpty()) {
            watchHeldRoom();
        }
        // With no room watched, nothing else would ask again outside the
        // lobby.
        recheckWhileUnread();
        co_return false;
    }
    openRoomUnread_ = false;
    checkFailure_.clear();
    recheckTimer_->stop();
    // The open private room says nothing of a room whose poll runs, that is
    // being left, whose battle is on, or whose result waits to show.
    if (isPolling() || leaving_ > 0 || pk_.state().roomStatus == pk_status::racing || pk_.state().resultUnseen) {
        co_return true;
    }
    const std::optional<PKRoomResponseModel>& room = result->data();
    const bool racing = room && pkText(room->status()) == pk_status::racing;
    patchState(pk_, [&](PKState& s) {
        if (!racing) {
            s.roomStatus = pk_status::waiting;
        }
        if (room) {
            // The room's own length and age, not those of the last room held.
            s.duration = room->duration().value_or(s.duration);
            pkStartFresh(s);
            s.currentRoomId = pkText(room->roomId()).value_or(QString());
            s.activeRoomCode = pkText(room->roomCode()).value_or(QString());
            s.roomCreatedAt = room->createdAt();
        } else {
            s.currentRoomId = QString();
            s.activeRoomCode = QString();
        }
    });
    // What is held now was seen as it is.
    unwatchedSinceSignOut_ = false;
    if (racing) {
        // Its battle began while the app was away: it opens now.
        enterRace(*room, true);
        co_return true;
    }
    // Found waiting (left by an earlier run, a dissolve that failed, an
    // ended session): watched like a room entered now.
    watchHeldRoom();
    co_return true;
}

QCoro::Task<PKClearWay> PKRooms::endWaitsBeforeSignOut()
{
    const QPointer<PKRooms> self(this);
    endingForSignOut_ = true;
    const auto ended = qScopeGuard([self] {
        if (self) {
            self->endingForSignOut_ = false;
        }
    });
    const std::uint64_t races = racesEntered_;
    PKClearWay cleared = co_await clearTheWay();
    if (!self) {
        co_return cleared;
    }
    if (cleared.left && cleared.left->ended == PKLeaveOutcome::Ended::forfeited) {
        toast(S::current().leftBattleCountedAsLoss());
    }
    // A battle met before the sign-out began opened then, and its page was
    // left: only one met on the way is the user's to play now.
    if (cleared.ended == PKClearWay::Ended::battle && racesEntered_ == races) {
        cleared = PKClearWay{};
    }
    co_return cleared;
}

bool PKRooms::endsAtClose() const
{
    return searching() || leaving_ > 0;
}

QCoro::Task<bool> PKRooms::endSearchBeforeClose()
{
    const auto self = toolkit::alive(&pk_);
    const std::uint64_t races = racesEntered_;
    co_await afterLeaves();
    if (self && searching()) {
        (void)co_await cancelMatch();
    }
    // A battle met on the way opens: the window stays for it.
    co_return !self || pk_.state().roomStatus != pk_status::racing || racesEntered_ == races;
}

void PKRooms::countCheckOff()
{
    if (--checking_ == 0) {
        emit noRoomCheckOnItsWay();
    }
}

QCoro::Task<> PKRooms::afterRoomCheck()
{
    const auto self = toolkit::alive(&pk_);
    while (self && checking_ > 0) {
        co_await PkRoomsSignal(this, &PKRooms::noRoomCheckOnItsWay);
    }
}

QCoro::Task<PKClearWay> PKRooms::clearTheWay()
{
    using Ended = PKClearWay::Ended;
    const auto self = toolkit::alive(&pk_);
    const auto outdated = PKClearWay{.ended = Ended::outdated, .left = std::nullopt, .message = QString()};
    co_await afterRoomCheck();
    if (!self) {
        co_return outdated;
    }
    if (openRoomUnread_) {
        // What the account holds is unknown: read it again first.
        const bool read = co_await checkMyActiveRoom();
        if (!self) {
            co_return outdated;
        }
        if (!read && openRoomUnread_) {
            co_return PKClearWay{.ended = Ended::unread, .left = std::nullopt, .message = checkFailure_};
        }
    }
    co_await afterLeaves();
    if (!self) {
        co_return outdated;
    }
    if (pk_.state().roomStatus == pk_status::racing) {
        // A leave waited for met its battle, or a check found it under way.
        co_return PKClearWay{.ended = Ended::battle, .left = std::nullopt, .message = QString()};
    }
    using Left = PKLeaveOutcome::Ended;
    if (holdsOwnRoom()) {
        const QString own = pk_.state().currentRoomId.value_or(QString());
        const PKLeaveOutcome left = co_await dissolveRoom(own);
        if (!self || left.ended == Left::outdated) {
            co_return outdated;
        }
        if (left.ended == Left::left || left.ended == Left::expired) {
            co_return PKClearWay{};
        }
        if (left.ended == Left::failed) {
            // The room may wait still: found again, it stays watched.
            (void)toolkit::guarded(checkMyActiveRoom(), toolkit::Dropped{"checking the open room"});
        }
        co_return PKClearWay{.ended = Ended::ownRoomStays, .left = left, .message = QString()};
    }
    if (!searching()) {
        co_return PKClearWay{};
    }
    const PKLeaveOutcome left = co_await cancelMatch();
    if (!self || left.ended == Left::outdated) {
        co_return outdated;
    }
    if (left.ended == Left::left || left.ended == Left::expired) {
        co_return PKClearWay{};
    }
    co_return PKClearWay{.ended = Ended::searchStays, .left = left, .message = QString()};
}

QCoro::Task<bool> PKRooms::matchPublic(std::int64_t betAmount, std::int64_t duration)
{
    roomTag_.invalidate();
    std::optional<ApiResult<PKRoomResponseModel>> result =
        co_await whileHeld(settledCall(apiMatchPublicPlayer(betAmount, duration)));
    if (!result) {
        co_return false;
    }
    if (!result->success() || !result->data()) {
        toast(result->message());
        co_return false;
    }
    const PKRoomResponseModel& room = *result->data();
    patchState(pk_, [&](PKState& s) {
        s.duration = room.duration().value_or(s.duration);
        pkStartFresh(s);
        if (room.roomId()) {
            s.currentRoomId = pkText(room.roomId());
        }
        // A public room has no code: none left from a private room before.
        s.activeRoomCode = pkText(room.roomCode()).value_or(QString());
        s.roomCreatedAt = room.createdAt();
        if (room.status()) {
            s.roomStatus = pkText(room.status());
        }
        if (room.mySessionId()) {
            s.mySessionId = pkText(room.mySessionId());
        }
    });
    unwatchedSinceSignOut_ = false;
    // The one poll follows this room from now on, when it waits.
    stopPolling();
    watchHeldRoom(currentUserId_());
    co_return true;
}

void PKRooms::applyJoinedRoom(const PKRoomResponseModel& room)
{
    patchState(pk_, [&](PKState& s) {
        if (room.roomId()) {
            s.currentRoomId = pkText(room.roomId());
        }
        if (room.roomCode()) {
            s.activeRoomCode = pkText(room.roomCode());
        }
        s.roomStatus = pk_status::waiting;
        if (room.createdAt()) {
            s.roomCreatedAt = *room.createdAt();
        }
        s.duration = room.duration().value_or(s.duration);
        pkStartFresh(s);
        if (room.mySessionId()) {
            s.mySessionId = pkText(room.mySessionId());
        }
    });
    unwatchedSinceSignOut_ = false;
    stopPolling();
    watchHeldRoom();
}

QCoro::Task<QString> PKRooms::createPrivate(std::int64_t betAmount, std::int64_t duration)
{
    roomTag_.invalidate();
    const auto result = co_await whileHeld(settledCall(apiCreatePrivateRoom(betAmount, duration)));
    if (!result) {
        co_return QString();
    }
    if (!result->success() || !result->data()) {
        toast(result->message());
        co_return QString();
    }
    applyJoinedRoom(*result->data());
    co_return pkText(result->data()->roomCode()).value_or(QString());
}

QCoro::Task<PKJoinResult> PKRooms::joinPrivate(QString roomCode)
{
    roomTag_.invalidate();
    const auto result = co_await whileHeld(settledCall(apiJoinPrivateRoom(roomCode)));
    if (!result) {
        co_return PKJoinResult{};
    }
    if (!result->success() || !result->data()) {
        co_return PKJoinResult{.joined = false, .message = result->message()};
    }
    applyJoinedRoom(*result->data());
    co_return PKJoinResult{.joined = true, .message = QString()};
}

QCoro::Task<std::optional<PKRooms::RoomLook>> PKRooms::lookAtRoom(QString roomId)
{
    using Seen = RoomLook::Seen;
    const auto check = co_await whileHeld(settledCall(apiCheckRoomStatus(roomId)));
    if (!check) {
        co_return std::nullopt;
    }
    // As the poll reads it: a room not found, or not ours, is gone.
    if (check->code() == QLatin1String("404") || check->code() == QLatin1String("403")) {
        co_return RoomLook{.seen = Seen::gone, .room = std::nullopt};
    }
    if (!check->success() || !check->data()) {
        co_return RoomLook{.seen = Seen::unread, .room = std::nullopt, .failure = check->message()};
    }
    const QString status = pkText(check->data()->status()).value_or(QString());
    Seen seen = Seen::unread;
    if (status == pk_status::waiting) {
        seen = Seen::waiting;
    } else if (status == pk_status::racing) {
        seen = Seen::racing;
    } else if (status == pk_status::finished) {
        seen = Seen::finished;
    } else if (status == pk_status::dissolved) {
        seen = Seen::gone;
    }
    co_return RoomLook{.seen = seen, .room = check->data(), .failure = std::nullopt};
}

QCoro::Task<PKRooms::LeaveAnswer> PKRooms::askToLeave(QString roomId, bool dissolve, std::uint64_t sessions)
{
    using Ended = PKLeaveOutcome::Ended;
    using Seen = RoomLook::Seen;
    const auto answer = [](Ended ended, QString message = QString()) {
        return LeaveAnswer{.outcome = {.ended = ended, .message = std::move(message), .roomKept = false},
                           .race = std::nullopt,
                           .unreadAfterExit = false};
    };
    const auto met = [](const RoomLook& look) {
        return LeaveAnswer{.outcome = {.ended = Ended::started, .message = QString(), .roomKept = false},
                           .race = look.room,
                           .unreadAfterExit = false};
    };
    // A session that ended takes the requests after it with it.
    const auto sessionEnded = [this, sessions] { return sessionEnds_ != sessions; };
    if (!dissolve) {
        // An exit from a battle begun forfeits it: an opponent may have come
        // since the last poll. A look that fails leaves the exit to be read
        // after it.
        const std::optional<RoomLook> before = co_await lookAtRoom(roomId);
        if (!before) {
            co_return answer(Ended::outdated);
        }
        switch (before->seen) {
        case Seen::racing: co_return met(*before);
        case Seen::finished: co_return answer(Ended::finished);
        case Seen::gone: co_return answer(Ended::expired);
        case Seen::waiting: break;
        case Seen::unread:
            if (sessionEnded()) {
                co_return answer(Ended::failed);
            }
            break;
        }
    }
    // One await per statement: GCC 12 miscompiles a co_await inside ?:.
    std::optional<ApiResult<JsonValue>> reply;
    if (dissolve) {
        reply = co_await whileHeld(settledCall(apiDissolveRoom(roomId)));
    } else {
        reply = co_await whileHeld(settledCall(apiExitMatch(roomId)));
    }
    if (!reply) {
        co_return answer(Ended::outdated);
    }
    if (reply->success()) {
        if (dissolve) {
            co_return answer(Ended::left);
        }
        // Carried out: the room's status tells whether the battle had begun
        // meanwhile (the exit then lost it). A room unread counts as left:
        // the look just before found it waiting.
        const std::optional<RoomLook> after = co_await lookAtRoom(roomId);
        if (!after) {
            co_return answer(Ended::outdated);
        }
        const bool begun = after->seen == Seen::racing || after->seen == Seen::finished;
        LeaveAnswer exited = answer(begun ? Ended::forfeited : Ended::left);
        exited.unreadAfterExit = after->seen == Seen::unread;
        co_return exited;
    }
    const int status = reply->code().toInt();
    if (status == 404) {
        co_return answer(Ended::expired);
    }
    // A session that ended says nothing of the room.
    if (status == 401 || sessionEnded()) {
        co_return answer(Ended::failed, reply->message());
    }
    // A refusal, or an exit that failed on the way (it may have been carried
    // out all the same): the room's own status tells whether it has expired,
    // begun or is over.
    const bool refused = status >= 400 && status < 500;
    if (dissolve && !refused) {
        co_return answer(Ended::failed, reply->message());
    }
    const std::optional<RoomLook> now = co_await lookAtRoom(roomId);
    if (!now) {
        co_return answer(Ended::outdated);
    }
    switch (now->seen) {
    case Seen::gone: co_return answer(refused ? Ended::expired : Ended::left);
    case Seen::racing:
        // A refused exit keeps the room for its poll; one that failed on the
        // way meets the battle now.
        if (refused) {
            co_return answer(Ended::started);
        }
        co_return met(*now);
    case Seen::finished:
        if (refused) {
            co_return answer(Ended::finished, reply->message());
        }
        // The look before found it waiting: the exit that failed on its way
        // was carried out on the battle begun meanwhile.
        co_return answer(Ended::forfeited);
    case Seen::waiting:
    case Seen::unread: break;
    }
    co_return answer(Ended::failed, reply->message());
}

QCoro::Task<PKLeaveOutcome> PKRooms::leaveRoom(std::optional<QString> roomId, bool dissolve,
                                                  std::optional<QString> searchOf)
{
    using Ended = PKLeaveOutcome::Ended;
    // The room as it is now: a room entered before the service answers is
    // not the one left.
    const std::optional<QString> left = pk_.state().currentRoomId;
    const std::uint64_t entries = pk_.state().roomsEntered;
    const std::optional<QString> searching = isPolling() ? searchUser_ : std::move(searchOf);
    stopPolling();
    PKLeaveOutcome outcome;
    std::optional<PKRoomResponseModel> race;
    if (pkHasRoom(left) && pk_.state().roomStatus == pk_status::waiting && roomId) {
        const QString room = *roomId;
        const std::uint64_t sessions = sessionEnds_;
        ++leaving_;
        LeaveAnswer answer = co_await askToLeave(room, dissolve, sessions);
        if (answer.outcome.ended == Ended::outdated) {
            co_return answer.outcome;
        }
        outcome = std::move(answer.outcome);
        race = std::move(answer.race);
        // A session ended on the way: a search not yet settled stays, without
        // its poll, and is left as one the expiry stopped.
        if (sessionEnds_ != sessions && searching &&
            (outcome.ended == Ended::failed || answer.unreadAfterExit)) {
            const InterruptedSearch search{.user = *searching, .exited = answer.unreadAfterExit};
            const bool back = signIn_ && signIn_.state().status == AuthStatus::authenticated;
            if (back && search.user == currentUserId_()) {
                // Signed in again already.
                (void)toolkit::guarded(endInterruptedSearch(search),
                                       toolkit::Dropped{"leaving the interrupted search"});
            } else {
                interruptedSearch_ = search;
            }
            countLeaveOff();
            co_return PKLeaveOutcome{.ended = Ended::interrupted, .message = QString(), .roomKept = false};
        }
    } else {
        ++leaving_;
    }
    const PKLeaveOutcome ended = finishLeave(left, entries, searching, dissolve, std::move(outcome), race);
    countLeaveOff();
    co_return ended;
}

PKLeaveOutcome PKRooms::finishLeave(const std::optional<QString>& left, std::uint64_t entries,
                                       const std::optional<QString>& searching, bool dissolve,
                                       PKLeaveOutcome outcome, const std::optional<PKRoomResponseModel>& race)
{
    using Ended = PKLeaveOutcome::Ended;
    const bool unchanged = pk_.state().currentRoomId == left && pk_.state().roomStatus == pk_status::waiting;
    // Begun before the exit went: the search ends in its battle.
    if (race && unchanged) {
        outcome.roomKept = true;
        enterRace(*race);
        return outcome;
    }
    // An exit that did not happen leaves the search on, and a room whose
    // battle runs stays whoever asked: the room and its poll stay, so that
    // it can be left again or its battle met. A room whose battle is over
    // ends here.
    const bool stayed = (outcome.ended == Ended::started && !race) || (!dissolve && outcome.ended == Ended::failed);
    if (stayed && unchanged) {
        outcome.roomKept = true;
        // Not for a user signed out meanwhile: the next sign-in watches it.
        if (!currentUserId_().isEmpty()) {
            watchHeldRoom(searching);
        }
        return outcome;
    }
    // Held waiting, its battle came and went unseen: the room stays for its
    // result to show.
    if (outcome.ended == Ended::finished && unchanged && !endingForSignOut_) {
        outcome.resultShows = true;
        stopPolling();
        patchState(pk_, [](PKState& s) { pkKeepForResult(s); });
        return outcome;
    }
    // Only the room ends, and only when no other was entered meanwhile: the
    // history, ranks and configuration stay.
    if (pk_.state().roomsEntered == entries || pk_.state().currentRoomId == left) {
        stopPolling();
        patchState(pk_, [](PKState& s) { pkClearRoom(s); });
    }
    return outcome;
}

QCoro::Task<PKLeaveOutcome> PKRooms::cancelMatch()
{
    return leaveRoom(pk_.state().currentRoomId, false);
}

QCoro::Task<PKLeaveOutcome> PKRooms::dissolveRoom(QString roomId)
{
    return leaveRoom(std::move(roomId), true);
}

void PKRooms::takeBattleStatus(const QString& roomId, const QString& status)
{
    if (pk_.state().currentRoomId != roomId || pk_.state().roomStatus == status) {
        return;
    }
    // An active-room check sent before says nothing of the room now.
    roomTag_.invalidate();
    patchState(pk_, [&](PKState& s) { s.roomStatus = status; });
}
} // namespace veldrun
