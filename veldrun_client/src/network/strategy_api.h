#pragma once
// Service calls of the strategy and signal group.

#include "veldrun_client/src/model/strategy/stock_signal_model.h"
#include "veldrun_client/src/model/strategy/strategy_models.h"
#include "veldrun_client/src/model/strategy/trade_signal_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrun {

QCoro::Task<ApiResult<std::vector<StrategyBriefModel>>> apiGetStrategyList();
// The id travels in the path and as "strategy_id".
QCoro::Task<ApiResult<StrategyDetailModel>> apiGetStrategyDetail(const QString& strategyId);
// `signalType`: "BUY" or "SELL"; without one "signal_type" is sent bare.
QCoro::Task<ApiResult<std::vector<TradeSignalModel>>> apiGetRecentSignals(std::int64_t limit,
                                                                          const std::optional<QString>& signalType);
QCoro::Task<ApiResult<StockLatestSignalsResponse>> apiGetStockLatestSignals(const QString& tsCode);

} // namespace veldrun
