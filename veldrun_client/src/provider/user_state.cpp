/*
 * Settles what a user leaves behind at sign-out or window close. The whatWaits functions only
 * look, so that the caller can say what is pending; the endWhatWaits coroutines then end it at the
 * service. A sign-out must end the waits while the token still works, and forgetUserState drops
 * the PK notifier those coroutines rely on, so it belongs after them. The scope is passed as a
 * QPointer to the coroutines because it may be destroyed while they are suspended.
 */
#include "veldrun_client/src/provider/user_state.h"

#include "toolkit/src/state_scope.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/sign_in_return.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/provider/llm_notifier.h"
#include "veldrun_client/src/provider/pk_battle_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/stock_detail_notifier.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/provider/ticket_notifier.h"
#include "veldrun_client/src/provider/watchlist_notifier.h"

namespace veldrun {

namespace {

// What a sign-out meets after the way was cleared for it.
SignOutOutcome userStateAfter(const PKClearWay& way)
{
    using Way = PKClearWay::Ended;
    using Left = PKLeaveOutcome::Ended;
    using Ended = SignOutOutcome::Ended;
    // Keeps the message from ending in a blank reason when the failure came without a text.
    const auto why = [](const QString& text) { return text.isEmpty() ? S::current().unknownError() : text; };
    switch (way.ended) {
    case Way::battle: return {.ended = Ended::battle, .message = QString()};
    case Way::unread: return {.ended = Ended::stillOpen, .message = S::current().openRoomNotChecked(why(way.message))};
    case Way::ownRoomStays:
    case Way::searchStays: {
        // With no leave outcome recorded, the room or search counts as left and does not hold up
        // the sign-out.
        const Left left = way.left ? way.left->ended : Left::left;
        // A battle that began while leaving outranks the room or search: the answer is `battle`,
        // without a message.
        if (left == Left::started) {
            return {.ended = Ended::battle, .message = QString()};
        }
        // Only a failed leave keeps the user signed in; other endings go on to the default answer
        // below.
        if (left != Left::failed) {
            break;
        }
        const QString reason = why(way.left->message);
        return {.ended = Ended::stillOpen,
                .message = way.ended == Way::ownRoomStays ? S::current().ownRoomStillOpen(reason)
                                                          : S::current().matchStillSearching(reason)};
    }
    // An outdated clearing is treated like a clear one, so it does not block the sign-out.
    case Way::clear:
    case Way::outdated: break;
    }
    return {};
}

} // namespace

UserWaits whatWaitsForUser(toolkit::Scope& scope)
{
    // A scope without a PK notifier has nothing to report, so the notifier is asked for only after
    // this check.
    if (!scope.contains(pkProvider)) {
        return UserWaits::nothing;
    }
    const PKNotifier* pk = scope.notifier(pkProvider);
    // The own room is tested first, so it is the answer even if a search is running too.
    if (pk->holdsOwnRoom()) {
        return UserWaits::ownRoom;
    }
    return pk->searching() ? UserWaits::search : UserWaits::nothing;
}

QCoro::Task<SignOutOutcome> endWhatWaitsForUser(QPointer<toolkit::Scope> scope)
{
    // A scope already destroyed, or one without a PK notifier, lets the sign-out go ahead.
    if (scope.isNull() || !scope->contains(pkProvider)) {
        co_return SignOutOutcome{};
    }
    auto ended = scope->notifier(pkProvider)->endWaitsBeforeSignOut();
    // Nothing after this await uses the scope, which may be gone when the coroutine resumes.
    const PKClearWay way = co_await std::move(ended);
    co_return userStateAfter(way);
}

QString whatWaitsAtClose(toolkit::Scope& scope)
{
    const bool leaving = scope.contains(pkProvider) && scope.notifier(pkProvider)->endsAtClose();
    const AuthNotifier* auth = scope.contains(authProvider) ? scope.notifier(authProvider) : nullptr;
    // A Logout on its way: what it ends, and the stored sign-in it forgot.
    if (auth != nullptr && (auth->forgettingStoredSignIn() || (leaving && auth->signingOut()))) {
        return S::current().signingOut();
    }
    return leaving ? S::current().closingCancellingMatch() : QString();
}

QCoro::Task<bool> endWhatWaitsAtClose(QPointer<toolkit::Scope> scope)
{
    // Stays true when there is no PK notifier to ask.
    bool mayClose = true;
    if (!scope.isNull() && scope->contains(pkProvider)) {
        auto search = scope->notifier(pkProvider)->endSearchBeforeClose();
        mayClose = co_await std::move(search);
    }
    // The scope is checked again because it may have been destroyed during the await above. The
    // stored sign-in is waited for even when a battle has already made mayClose false.
    if (!scope.isNull() && scope->contains(authProvider)) {
        auto forgotten = scope->notifier(authProvider)->afterStoredSignInForgotten();
        co_await std::move(forgotten);
    }
    co_return mayClose;
}

// A provider holding data of the signed-in user must be listed here, or the next user to sign in
// could see the previous one's data. Providers keyed by an argument need resetFamily, which covers
// their instances together.
void forgetUserState(toolkit::Scope& scope)
{
    if (scope.contains(signInReturnProvider)) {
        scope.notifier(signInReturnProvider)->set(std::nullopt);
    }
    scope.resetFamily(learnCandleProvider);
    scope.reset(learnStatisticsProvider);
    scope.reset(watchlistProvider);
    scope.reset(pkProvider);
    scope.reset(pkBattleProvider);
    scope.reset(ticketProvider);
    scope.reset(referralProvider);
    scope.reset(strategyProvider);
    scope.resetFamily(strategyDetailProvider);
    scope.reset(signalProvider);
    scope.resetFamily(stockDetailProvider);
    scope.resetFamily(stockSignalProvider);
    scope.reset(llmProvider);
}

} // namespace veldrun
