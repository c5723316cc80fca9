/*
 * Keeps the score and clock of one battle in step with the room that PKNotifier holds. A watch on
 * that notifier resets the state whenever its room count or length changes, and each progress
 * report writes the reply's figures back. Both paths share one request tag, so a reply that was
 * overtaken by a reset or a later report cannot overwrite newer state.
 */
#include "veldrun_client/src/provider/pk_battle_notifier.h"

#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/provider/pk_notifier.h"

#include <QPointer>

#include <utility>

namespace veldrun {

struct PKBattleNotifier::Following {
    toolkit::Watch<PKNotifier> rooms;
};

const toolkit::Holder<PKBattleNotifier> pkBattleProvider("pkBattleProvider", [](toolkit::Ref& ref) {
    const QPointer<toolkit::Scope> scope(ref.scope());
    auto rooms = [scope]() -> PKNotifier* { return scope.isNull() ? nullptr : scope->notifier(pkProvider); };
    auto notifier = std::make_unique<PKBattleNotifier>(rooms);
    if (!scope.isNull()) {
        notifier->followRooms(*scope);
    }
    return notifier;
});

PKBattleNotifier::PKBattleNotifier(Rooms rooms, QObject* parent)
    : toolkit::Notifier<PKBattleState>(PKBattleState{}, parent), rooms_(std::move(rooms))
{
}

// Defined here because the unique_ptr member needs Following as a complete type to delete it.
PKBattleNotifier::~PKBattleNotifier() = default;

void PKBattleNotifier::followRooms(toolkit::Scope& scope)
{
    following_ = std::make_unique<Following>();
    // The entry count is selected along with the length: a second room of equal length would
    // otherwise look unchanged and keep the old score.
    following_->rooms = scope.select(
        pkProvider, [](const PKState& s) { return std::pair(s.roomsEntered, s.duration); }, this,
        [this](const std::pair<std::uint64_t, std::int64_t>& room) {
            if (mounted()) {
                startAfresh(room.second);
            }
        });
    startAfresh(following_->rooms.state().duration);
}

void PKBattleNotifier::startAfresh(std::int64_t duration)
{
    // Outdates replies still on their way before the new state is set.
    syncTag_.invalidate();
    // The length is in minutes: 5 gives 300 seconds.
    setState(PKBattleState{.opponentScore = 0, .timeLeft = duration * 60, .clockEndsAt = std::nullopt});
}

void PKBattleNotifier::keepClock(const QDateTime& endsAt)
{
    if (state().clockEndsAt != endsAt) {
        patchState(*this, [&](PKBattleState& s) { s.clockEndsAt = endsAt; });
    }
}

QCoro::Task<PKSyncOutcome> PKBattleNotifier::syncProgress(QString currentDate, bool finished, double currentProfit,
                                                          double currentPrice)
{
    PKNotifier* rooms = rooms_();
    const std::optional<QString> roomId = rooms != nullptr ? rooms->state().currentRoomId : std::nullopt;
    if (!roomId || roomId->isEmpty()) {
        co_return PKSyncOutcome{};
    }
    const RequestTag::Value tag = syncTag_.next();
    // Named, not temporaries of the co_await expression (GCC 12).
    const QString room = *roomId;
    const PkProgress progress{currentDate, currentProfit, currentPrice, finished};
    auto call = whileMounted(settledCall(apiSyncPkProgress(room, progress)));
    const auto result = co_await std::move(call);
    // The rooms are asked for again, since they may have gone during the wait. Without a result no
    // member is touched.
    rooms = result ? rooms_() : nullptr;
    if (!result || !result->success() || !result->data() || rooms == nullptr ||
        rooms->state().currentRoomId != roomId) {
        co_return PKSyncOutcome{};
    }
    const PKSyncResponseModel& reply = *result->data();
    const bool finishedRoom = reply.status() == "finished";
    if (!syncTag_.isCurrent(tag)) {
        // A later report is on its way (or another battle began): this
        // reply's figures and time are outdated, but a room that has
        // finished stays finished.
        co_return PKSyncOutcome{.finished = finishedRoom, .timeLeft = std::nullopt};
    }
    patchState(*this, [&](PKBattleState& s) {
        s.opponentScore = reply.opponentScore().value_or(0.0);
        s.timeLeft = reply.timeLeft().value_or(0);
    });
    // Changes neither the entry count nor the length, so the figures just written are not reset.
    rooms->takeBattleStatus(room, QString::fromStdString(reply.status()));
    co_return PKSyncOutcome{.finished = finishedRoom, .timeLeft = reply.timeLeft().value_or(0)};
}

} // namespace veldrun
