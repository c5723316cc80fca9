#pragma once

#include "veldrun_client/src/model/record.h"

// One strategy's signal on a stock.
#define VELDRUN_FIELDS_StockSignalModel(F)                     \
    F(std::string, signalId, "signal_id", required)            \
    F(std::string, strategyId, "strategy_id", required)        \
    F(std::string, strategyName, "strategy_name", required)    \
    F(std::string, strategyIcon, "strategy_icon", required)    \
    F(std::string, tradeDate, "trade_date", required)

// The strategy signals found on one stock.
#define VELDRUN_FIELDS_StockLatestSignalsResponse(F) \
    F(std::vector<StockSignalModel>, signals_, "signals", required)

namespace veldrun {

class StockSignalModel {
    VELDRUN_RECORD(StockSignalModel)
};

class StockLatestSignalsResponse {
    VELDRUN_RECORD(StockLatestSignalsResponse)
};

}  // namespace veldrun
