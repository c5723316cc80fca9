#include "veldrun_client/src/provider/user_state.h"

#include "toolkit/src/state_scope.h"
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

QCoro::Task<> endWhatWaitsForUser(QPointer<toolkit::Scope> scope)
{
    if (scope.isNull() || !scope->contains(pkProvider)) {
        co_return;
    }
    auto ended = scope->notifier(pkProvider)->endWaitsBeforeSignOut();
    co_await std::move(ended);
}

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
