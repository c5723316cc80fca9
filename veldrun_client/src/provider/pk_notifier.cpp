#include "veldrun_client/src/provider/pk_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <utility>
#include <vector>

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
}

// A room entered: its battle as yet unplayed, whatever the last one left.
void pkStartFresh(PKState& s)
{
    s.mySessionId = PKState().mySessionId;
    s.raceFoundUnderWay = false;
    ++s.roomsEntered;
}

} // namespace

const toolkit::Holder<PKNotifier> pkProvider("pkProvider", [](toolkit::Ref& ref) {
    const QPointer<toolkit::Scope> scope(ref.scope());
    auto userId = [scope]() -> QString {
        if (scope.isNull()) {
            return {};
        }
        // Also while a rename is on its way, whose state holds no user.
        return scope->notifier(authProvider)->sessionUserId();
    };
    auto notifier = std::make_unique<PKNotifier>(userId, ref.read(uiFeedbackProvider));
    if (!scope.isNull()) {
        notifier->stopPollOnSignOut(*scope);
    }
    return notifier;
});

PKNotifier::PKNotifier(UserIdSource currentUserId, std::shared_ptr<UiFeedback> feedback, QObject* parent)
    : toolkit::Notifier<PKState>(PKState{}, parent),
      currentUserId_(std::move(currentUserId)),
      feedback_(std::move(feedback)),
      pollTimer_(new QTimer(this)),
      recheckTimer_(new QTimer(this))
{
    pollTimer_->setInterval(kPollInterval);
    recheckTimer_->setInterval(kPollInterval);
    connect(pollTimer_, &QTimer::timeout, this, [this] { (void)pollTick(); });
    connect(recheckTimer_, &QTimer::timeout, this, [this] { recheckTick(); });
    connect(this, &toolkit::NotifierBase::disposed, this, [this] {
        stopPolling();
        recheckTimer_->stop();
        // Nothing waits on leaves or checks that will not end.
        emit noLeaveOnItsWay();
        emit noRoomCheckOnItsWay();
    });
}

PKNotifier::~PKNotifier() = default;

void PKNotifier::stopPollOnSignOut(toolkit::Scope& scope)
{
    signIn_ = scope.watch(authProvider, this, [this](const AuthState& auth) { followSignIn(auth); });
    // Made within a session (or while one ends): only the next sign-in
    // checks.
    inSession_ = signIn_.state().signedIn();
}

void PKNotifier::followSignIn(const AuthState& auth)
{
    // Released when someone else signed in: their state is not ours.
    if (!mounted()) {
        return;
    }
    if (auth.status == AuthStatus::unauthenticated) {
        inSession_ = false;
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
        return;
    }
    if (auth.status != AuthStatus::authenticated) {
        return;
    }
    const bool signedInNow = !std::exchange(inSession_, true);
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
    // Whatever the account holds at the service (a room left by an earlier
    // run or another sign-in, its battle perhaps under way) is found,
    // wherever the user is.
    if (signedInNow) {
        // A battle that ran on while the user was away has its time left
        // told anew.
        if (state().roomStatus == pk_status::racing && !state().raceFoundUnderWay) {
            patchState(*this, [](PKState& s) { s.raceFoundUnderWay = true; });
        }
        (void)toolkit::guarded(checkMyActiveRoom(), toolkit::Dropped{"checking the open room"});
    }
}

QCoro::Task<> PKNotifier::endInterruptedSearch(InterruptedSearch search)
{
    // An opponent who joins later would wait for a player who never comes.
    // Only the search ends: the history, ranks and configuration stay.
    // A search whose battle began meanwhile ends in it, as the poll would
    // have ended it.
    const std::optional<QString> room = state().currentRoomId;
    if (!pkHasRoom(room) || state().roomStatus != pk_status::waiting) {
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
        if (state().currentRoomId == room && state().roomStatus == pk_status::waiting) {
            stopPolling();
            patchState(*this, [](PKState& s) { pkClearRoom(s); });
        }
        toast(begun ? S::current().leftBattleCountedAsLoss() : S::current().randomMatchCancelled());
        co_return;
    }
    const PKLeaveOutcome left = co_await leaveRoom(room, false, search.user);
    switch (left.ended) {
    case PKLeaveOutcome::Ended::left: toast(S::current().randomMatchCancelled()); break;
    case PKLeaveOutcome::Ended::forfeited: toast(S::current().leftBattleCountedAsLoss()); break;
    case PKLeaveOutcome::Ended::finished:
        toast(left.message.isEmpty() ? S::current().opponentSearchEnded() : left.message);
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

bool PKNotifier::searching() const
{
    return isPolling() && searchUser_.has_value();
}

bool PKNotifier::holdsOwnRoom() const
{
    const PKState& s = state();
    return pkHasRoom(s.currentRoomId) && pkHasRoom(s.activeRoomCode) && s.roomStatus == pk_status::waiting;
}

QCoro::Task<> PKNotifier::afterLeaves()
{
    const QPointer<PKNotifier> self(this);
    while (self && self->mounted() && self->leaving_ > 0) {
        co_await qCoro(self.data(), &PKNotifier::noLeaveOnItsWay);
    }
}

void PKNotifier::countLeaveOff()
{
    if (--leaving_ == 0) {
        emit noLeaveOnItsWay();
    }
}

bool PKNotifier::isPolling() const
{
    return pollTimer_->isActive();
}

void PKNotifier::setPollInterval(std::chrono::milliseconds interval)
{
    pollTimer_->setInterval(interval);
    recheckTimer_->setInterval(interval);
}

void PKNotifier::recheckWhileUnread()
{
    if (openRoomUnread_ && mounted() && !isPolling() && state().roomStatus != pk_status::racing &&
        !currentUserId_().isEmpty()) {
        if (!recheckTimer_->isActive()) {
            recheckTimer_->start();
        }
    } else {
        recheckTimer_->stop();
    }
}

void PKNotifier::recheckTick()
{
    recheckWhileUnread();
    // One check at a time: the tick after it answers tries again.
    if (recheckTimer_->isActive() && checking_ == 0) {
        (void)toolkit::guarded(checkMyActiveRoom(), toolkit::Dropped{"checking the open room again"});
    }
}

void PKNotifier::toast(const QString& text) const
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->showToast(text); }, toolkit::Dropped{"showing a toast"});
    }
}

void PKNotifier::startPollingReady()
{
    searchUser_.reset();
    pollTag_.invalidate();
    roomTag_.invalidate();
    if (mounted()) {
        pollTimer_->start();
        // The room entered or found is the one watched now.
        recheckTimer_->stop();
    }
}

void PKNotifier::stopPolling()
{
    searchUser_.reset();
    pollTimer_->stop();
    pollTag_.invalidate();
    roomTag_.invalidate();
}

void PKNotifier::watchHeldRoom(std::optional<QString> searchOf)
{
    if (isPolling() || !pkHasRoom(state().currentRoomId) || state().roomStatus != pk_status::waiting) {
        return;
    }
    startPollingReady();
    if (isPolling()) {
        // A public search (no code) follows its user.
        searchUser_ = searchOf ? std::move(searchOf)
                               : (pkHasRoom(state().activeRoomCode) ? std::nullopt
                                                                    : std::optional<QString>(currentUserId_()));
    }
}

QCoro::Task<> PKNotifier::pollTick()
{
    const std::optional<QString> roomId = state().currentRoomId;
    if (!pkHasRoom(roomId)) {
        co_return;
    }
    const RequestTag::Value tag = pollTag_.current();
    const std::optional<RoomLook> look = co_await lookAtRoom(*roomId);
    if (!look || !pollTag_.isCurrent(tag) || state().currentRoomId != roomId) {
        co_return;
    }
    if (look->failure) {
        // The next tick tries again; the room's page says it meanwhile.
        patchState(*this, [&](PKState& s) { s.pollError = *look->failure; });
        co_return;
    }
    if (!state().pollError.isEmpty()) {
        patchState(*this, [](PKState& s) { s.pollError.clear(); });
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
        patchState(*this, [](PKState& s) { pkCloseRoom(s, pk_status::dissolved); });
        break;
    case RoomLook::Seen::finished:
        // Its battle came and went unseen (the app was away): the room is
        // no longer open.
        stopPolling();
        patchState(*this, [](PKState& s) { pkCloseRoom(s, pk_status::finished); });
        break;
    case RoomLook::Seen::waiting:
    case RoomLook::Seen::unread: break;
    }
}

void PKNotifier::enterRace(const PKRoomResponseModel& room, bool foundUnderWay)
{
    // Met while signed out: it opens after the next sign-in, under way. So
    // is one not seen waiting since the user was away: it may have begun
    // then.
    const bool signedOut = signIn_ && !signIn_.state().signedIn();
    foundUnderWay = foundUnderWay || std::exchange(unwatchedSinceSignOut_, false);
    stopPolling();
    recheckTimer_->stop();
    ++racesEntered_;
    std::optional<std::string> session = room.mySessionId();
    if (!session) {
        const bool first = room.p1PlayerId() && QString::fromStdString(*room.p1PlayerId()) == currentUserId_();
        session = first ? room.p1SessionId() : room.p2SessionId();
    }
    patchState(*this, [&](PKState& s) {
        s.roomStatus = pk_status::racing;
        // The battle lasts as the room says.
        s.duration = room.duration().value_or(s.duration);
        if (session) {
            s.mySessionId = QString::fromStdString(*session);
        }
        s.raceFoundUnderWay = foundUnderWay || signedOut;
    });
}

QCoro::Task<LoadOutcome> PKNotifier::loadConfig()
{
    return numberedLoad(*this, configTag_, loads_, apiGetPkConfig(),
                        [](PKState& s, const PKConfigModel& config) { s.config = config; });
}

QCoro::Task<bool> PKNotifier::checkMyActiveRoom()
{
    // A later check, or a room entered, started, ended or left, outdates the
    // reply.
    const RequestTag::Value tag = roomTag_.next();
    ++checking_;
    const auto result = co_await whileMounted(settledCall(apiGetMyActiveRoom()));
    if (!result) {
        co_return false;
    }
    // Counted off once the reply is taken in: whoever waits reads it then.
    const QPointer<PKNotifier> self(this);
    const auto countOff = qScopeGuard([self] {
        if (self) {
            self->countCheckOff();
        }
    });
    if (!roomTag_.isCurrent(tag)) {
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
    // being left or whose battle is on.
    if (isPolling() || leaving_ > 0 || state().roomStatus == pk_status::racing) {
        co_return true;
    }
    const std::optional<PKRoomResponseModel>& room = result->data();
    const bool racing = room && pkText(room->status()) == pk_status::racing;
    patchState(*this, [&](PKState& s) {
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

QCoro::Task<> PKNotifier::endWaitsBeforeSignOut()
{
    const PKClearWay cleared = co_await clearTheWay();
    if (cleared.left && cleared.left->ended == PKLeaveOutcome::Ended::forfeited) {
        toast(S::current().leftBattleCountedAsLoss());
    }
}

void PKNotifier::countCheckOff()
{
    if (--checking_ == 0) {
        emit noRoomCheckOnItsWay();
    }
}

QCoro::Task<> PKNotifier::afterRoomCheck()
{
    const QPointer<PKNotifier> self(this);
    while (self && self->mounted() && self->checking_ > 0) {
        co_await qCoro(self.data(), &PKNotifier::noRoomCheckOnItsWay);
    }
}

QCoro::Task<PKClearWay> PKNotifier::clearTheWay()
{
    using Ended = PKClearWay::Ended;
    const QPointer<PKNotifier> self(this);
    const auto outdated = PKClearWay{.ended = Ended::outdated, .left = std::nullopt, .message = QString()};
    co_await afterRoomCheck();
    if (!self || !mounted()) {
        co_return outdated;
    }
    if (openRoomUnread_) {
        // What the account holds is unknown: read it again first.
        const bool read = co_await checkMyActiveRoom();
        if (!self || !mounted()) {
            co_return outdated;
        }
        if (!read && openRoomUnread_) {
            co_return PKClearWay{.ended = Ended::unread, .left = std::nullopt, .message = checkFailure_};
        }
    }
    co_await afterLeaves();
    if (!self || !mounted()) {
        co_return outdated;
    }
    if (state().roomStatus == pk_status::racing) {
        // A leave waited for met its battle, or a check found it under way.
        co_return PKClearWay{.ended = Ended::battle, .left = std::nullopt, .message = QString()};
    }
    using Left = PKLeaveOutcome::Ended;
    if (holdsOwnRoom()) {
        const QString own = state().currentRoomId.value_or(QString());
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

QCoro::Task<bool> PKNotifier::matchPublic(std::int64_t betAmount, std::int64_t duration)
{
    roomTag_.invalidate();
    std::optional<ApiResult<PKRoomResponseModel>> result =
        co_await whileMounted(settledCall(apiMatchPublicPlayer(betAmount, duration)));
    if (!result) {
        co_return false;
    }
    if (!result->success() || !result->data()) {
        toast(result->message());
        co_return false;
    }
    const PKRoomResponseModel& room = *result->data();
    patchState(*this, [&](PKState& s) {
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

void PKNotifier::applyJoinedRoom(const PKRoomResponseModel& room)
{
    patchState(*this, [&](PKState& s) {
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

QCoro::Task<QString> PKNotifier::createPrivate(std::int64_t betAmount, std::int64_t duration)
{
    roomTag_.invalidate();
    const auto result = co_await whileMounted(settledCall(apiCreatePrivateRoom(betAmount, duration)));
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

QCoro::Task<PKJoinResult> PKNotifier::joinPrivate(QString roomCode)
{
    roomTag_.invalidate();
    const auto result = co_await whileMounted(settledCall(apiJoinPrivateRoom(roomCode)));
    if (!result) {
        co_return PKJoinResult{};
    }
    if (!result->success() || !result->data()) {
        co_return PKJoinResult{.joined = false, .message = result->message()};
    }
    applyJoinedRoom(*result->data());
    co_return PKJoinResult{.joined = true, .message = QString()};
}

QCoro::Task<std::optional<PKNotifier::RoomLook>> PKNotifier::lookAtRoom(QString roomId)
{
    using Seen = RoomLook::Seen;
    const auto check = co_await whileMounted(settledCall(apiCheckRoomStatus(roomId)));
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

QCoro::Task<PKNotifier::LeaveAnswer> PKNotifier::askToLeave(QString roomId, bool dissolve, std::uint64_t sessions)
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
        reply = co_await whileMounted(settledCall(apiDissolveRoom(roomId)));
    } else {
        reply = co_await whileMounted(settledCall(apiExitMatch(roomId)));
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

QCoro::Task<PKLeaveOutcome> PKNotifier::leaveRoom(std::optional<QString> roomId, bool dissolve,
                                                  std::optional<QString> searchOf)
{
    using Ended = PKLeaveOutcome::Ended;
    // The room as it is now: a room entered before the service answers is
    // not the one left.
    const std::optional<QString> left = state().currentRoomId;
    const std::uint64_t entries = state().roomsEntered;
    const std::optional<QString> searching = isPolling() ? searchUser_ : std::move(searchOf);
    stopPolling();
    PKLeaveOutcome outcome;
    std::optional<PKRoomResponseModel> race;
    if (pkHasRoom(left) && state().roomStatus == pk_status::waiting && roomId) {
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

PKLeaveOutcome PKNotifier::finishLeave(const std::optional<QString>& left, std::uint64_t entries,
                                       const std::optional<QString>& searching, bool dissolve,
                                       PKLeaveOutcome outcome, const std::optional<PKRoomResponseModel>& race)
{
    using Ended = PKLeaveOutcome::Ended;
    const bool unchanged = state().currentRoomId == left && state().roomStatus == pk_status::waiting;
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
    // Only the room ends, and only when no other was entered meanwhile: the
    // history, ranks and configuration stay.
    if (state().roomsEntered == entries || state().currentRoomId == left) {
        stopPolling();
        patchState(*this, [](PKState& s) { pkClearRoom(s); });
    }
    return outcome;
}

QCoro::Task<PKLeaveOutcome> PKNotifier::cancelMatch()
{
    return leaveRoom(state().currentRoomId, false);
}

QCoro::Task<PKLeaveOutcome> PKNotifier::dissolveRoom(QString roomId)
{
    return leaveRoom(std::move(roomId), true);
}

void PKNotifier::takeBattleStatus(const QString& roomId, const QString& status)
{
    if (state().currentRoomId != roomId || state().roomStatus == status) {
        return;
    }
    // An active-room check sent before says nothing of the room now.
    roomTag_.invalidate();
    patchState(*this, [&](PKState& s) { s.roomStatus = status; });
}

QCoro::Task<LoadOutcome> PKNotifier::getPkRankings()
{
    // A failure is the page's to show (its pane, or a toast over content).
    return numberedLoad(*this, rankingsTag_, loads_, apiGetPkRankings(),
                        [](PKState& s, const std::vector<PKRankingModel>& rankings) { s.rankings = rankings; });
}

QCoro::Task<LoadOutcome> PKNotifier::getMyPkRanking()
{
    return numberedLoad(*this, myRankingTag_, loads_, apiGetMyPkRanking(),
                        [](PKState& s, const PKRankingModel& ranking) { s.myRanking = ranking; });
}

QCoro::Task<LoadOutcome> PKNotifier::getPkHistory(bool isRefresh)
{
    PageSteps<PKState, PKHistoryResponseModel> steps;
    steps.loading = &PKState::isHistoryLoading;
    steps.hasMore = &PKState::hasMoreHistory;
    steps.running = &loads_;
    steps.take = [](PKState& s, const PagedLoad::Request& request, const PKHistoryResponseModel& reply) {
        static const std::vector<PKHistoryItemModel> none;
        TakenPage<PKHistoryItemModel> taken =
            takePage(request, s.history ? *s.history : none, reply.data(),
                     ReplyCounts{.size = reply.size(), .total = reply.total()}, MoreRemain::whileFewerRowsThanTotal());
        s.totalHistory = reply.total();
        // The page after this one, as the paging will ask for it.
        s.currentPage = request.page + 1;
        s.history = taken.list.items();
        return taken.taken;
    };
    co_return co_await loadPage(*this, historyPages_, isRefresh, &apiGetPkHistory, std::move(steps));
}

void PKNotifier::refreshPkHistory()
{
    (void)getPkHistory(true);
}

} // namespace veldrun
