#include "veldrun_client/src/provider/pk_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace veldrun {

namespace {

const QString kHeldRoomsFinderName = QStringLiteral("pkHeldRoomsFinder");

// Follows the sign-ins of a scope for the run.
class PkHeldRoomsFinder : public QObject {
public:
    using QObject::QObject;
    toolkit::Watch<AuthNotifier> auth;
    // A session runs: only a sign-in after none finds the rooms.
    bool inSession = false;
};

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
      rooms_(new PKRooms(*this, std::move(currentUserId), std::move(feedback)))
{
}

PKNotifier::~PKNotifier() = default;

void findHeldRoomsAfterEverySignIn(toolkit::Scope& scope)
{
    if (scope.findChild<PkHeldRoomsFinder*>(kHeldRoomsFinderName, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    auto* finder = new PkHeldRoomsFinder(&scope);
    finder->setObjectName(kHeldRoomsFinderName);
    const QPointer<toolkit::Scope> at(&scope);
    finder->auth = scope.watch(authProvider, finder, [finder, at](const AuthState& auth) {
        if (auth.status == AuthStatus::unauthenticated) {
            finder->inSession = false;
            return;
        }
        // A reload of the user (a rename) passes through loading within the
        // session.
        if (auth.status != AuthStatus::authenticated || std::exchange(finder->inSession, true) || at.isNull()) {
            return;
        }
        toolkit::guard([&] { at->notifier(pkProvider)->findHeldRooms(); }, toolkit::Dropped{"finding the held rooms"});
    });
    // Installed within a session: the next sign-in finds them.
    finder->inSession = finder->auth.state().signedIn();
}

void PKNotifier::stopPollOnSignOut(toolkit::Scope& scope)
{
    rooms_->stopPollOnSignOut(scope);
}

void PKNotifier::findHeldRooms()
{
    rooms_->findHeldRooms();
}

std::chrono::milliseconds PKNotifier::recheckDelay() const
{
    return rooms_->recheckDelay();
}

QCoro::Task<bool> PKNotifier::checkMyActiveRoom()
{
    return rooms_->checkMyActiveRoom();
}

QCoro::Task<> PKNotifier::afterRoomCheck()
{
    return rooms_->afterRoomCheck();
}

bool PKNotifier::openRoomUnread() const
{
    return rooms_->openRoomUnread();
}

QCoro::Task<PKClearWay> PKNotifier::clearTheWay()
{
    return rooms_->clearTheWay();
}

bool PKNotifier::endsAtClose() const
{
    return rooms_->endsAtClose();
}

QCoro::Task<bool> PKNotifier::endSearchBeforeClose()
{
    return rooms_->endSearchBeforeClose();
}

QCoro::Task<PKClearWay> PKNotifier::endWaitsBeforeSignOut()
{
    return rooms_->endWaitsBeforeSignOut();
}

QCoro::Task<bool> PKNotifier::matchPublic(std::int64_t betAmount, std::int64_t duration)
{
    return rooms_->matchPublic(betAmount, duration);
}

QCoro::Task<QString> PKNotifier::createPrivate(std::int64_t betAmount, std::int64_t duration)
{
    return rooms_->createPrivate(betAmount, duration);
}

QCoro::Task<PKJoinResult> PKNotifier::joinPrivate(QString roomCode)
{
    return rooms_->joinPrivate(std::move(roomCode));
}

bool PKNotifier::searching() const
{
    return rooms_->searching();
}

bool PKNotifier::holdsOwnRoom() const
{
    return rooms_->holdsOwnRoom();
}

std::uint64_t PKNotifier::racesEntered() const
{
    return rooms_->racesEntered();
}

QCoro::Task<> PKNotifier::afterLeaves()
{
    return rooms_->afterLeaves();
}

QCoro::Task<PKLeaveOutcome> PKNotifier::cancelMatch()
{
    return rooms_->cancelMatch();
}

QCoro::Task<PKLeaveOutcome> PKNotifier::dissolveRoom(QString roomId)
{
    return rooms_->dissolveRoom(std::move(roomId));
}

void PKNotifier::takeBattleStatus(const QString& roomId, const QString& status)
{
    rooms_->takeBattleStatus(roomId, status);
}

void PKNotifier::resultShown()
{
    if (state().resultUnseen) {
        patchState(*this, [](PKState& s) { s.resultUnseen = false; });
    }
}

bool PKNotifier::isPolling() const
{
    return rooms_->isPolling();
}

void PKNotifier::setPollInterval(std::chrono::milliseconds interval)
{
    rooms_->setPollInterval(interval);
}

QCoro::Task<LoadOutcome> PKNotifier::loadConfig()
{
    return numberedLoad(*this, configTag_, loads_, apiGetPkConfig(),
                        [](PKState& s, const PKConfigModel& config) { s.config = config; });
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
