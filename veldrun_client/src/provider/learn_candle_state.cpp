#include "veldrun_client/src/provider/learn_candle_state.h"

#include <utility>

namespace veldrun {

namespace {

template <class T>
void takeIfGiven(T& field, std::optional<T>& change)
{
    if (change.has_value()) {
        field = std::move(*change);
    }
}

} // namespace

LearnCandleState LearnCandleState::copyWith(Changes changes) const
{
    LearnCandleState next = *this;
    takeIfGiven(next.sessionId, changes.sessionId);
    takeIfGiven(next.isLoading, changes.isLoading);
    takeIfGiven(next.isTrainging, changes.isTrainging);
    takeIfGiven(next.stockInfo, changes.stockInfo);
    takeIfGiven(next.curlist, changes.curlist);
    takeIfGiven(next.tradeLoglist, changes.tradeLoglist);
    takeIfGiven(next.tradeInfo, changes.tradeInfo);
    takeIfGiven(next.errorMessage, changes.errorMessage);
    takeIfGiven(next.historyLogList, changes.historyLogList);
    takeIfGiven(next.listSize, changes.listSize);
    takeIfGiven(next.learnMinuteModel, changes.learnMinuteModel);
    takeIfGiven(next.zoomLevel, changes.zoomLevel);
    return next;
}

StockInfoModel LearnCandleState::emptyStockInfo()
{
    return StockInfoModel({.name = "", .code = "", .symbol = "", .industry = "", .area = "", .market = std::nullopt});
}

} // namespace veldrun
