/*
 * Builds the blank stock that a session state holds until a real one is set.
 */
#include "veldrun_client/src/provider/learn_candle_state.h"

#include <utility>

namespace veldrun {

StockInfoModel LearnCandleState::emptyStockInfo()
{
    return StockInfoModel({.name = "", .code = "", .symbol = "", .industry = "", .area = "", .market = std::nullopt});
}

} // namespace veldrun
