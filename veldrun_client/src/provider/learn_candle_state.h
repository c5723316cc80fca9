#pragma once

#include "lumo_kline/src/model/candle_model.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/model/training/learn_minute_model.h"
#include "veldrun_client/src/model/training/trade_info_model.h"
#include "veldrun_client/src/model/training/trade_log_model.h"
#include "veldrun_client/src/model/training/training_trade_log_model.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrun {

// The one training session the app runs at a time. Replaced as a whole; it
// has no equality, so every assignment notifies.
struct LearnCandleState {
    // The service's id of the session; empty: no session.
    QString sessionId;
    // A request of the notifier is running.
    bool isLoading = false;
    // A session is being played.
    bool isTrainging = false;
    StockInfoModel stockInfo = emptyStockInfo();
    // The candles on the chart, newest first; shared with the replay list
    // and the chart's store.
    lumo_kline::CandleList curlist;
    // The client's trades of this session, newest first.
    std::vector<TradeLogModel> tradeLoglist;
    TradeInfoModel tradeInfo;
    QString errorMessage;
    // The service's trades of a reviewed session.
    std::vector<TrainingTradeLogModel> historyLogList;
    // Candles of the whole session.
    std::int64_t listSize = 0;
    LearnMinuteModel learnMinuteModel;
    double zoomLevel = 1.0;

    // Name, code, symbol, industry and area empty; no market.
    static StockInfoModel emptyStockInfo();
};

} // namespace veldrun
