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

// One recent trade signal of a strategy.
#define VELDRUN_FIELDS_TradeSignalModel(F)                     \
    F(std::string, id, "id", required)                         \
    F(std::string, stockName, "stock_name", required)          \
    F(std::string, tsCode, "ts_code", required)                \
    F(std::string, strategyName, "strategy_name", required)    \
    F(std::string, signalType, "signal_type", required)        \
    F(double, price, "price", defaulted(0.0))                  \
    F(double, pctChg, "pct_chg", defaulted(0.0))               \
    F(std::string, time, "time", required)                     \
    F(DateTime, addedAt, "created_at", required)

// One historical pattern similar to a stock's current chart.
#define VELDRUN_FIELDS_StockMatchItemModel(F)                           \
    F(std::string, id, "id", required)                                  \
    F(std::string, tsCode, "ts_code", required)                         \
    F(std::optional<std::string>, stockName, "stock_name", optional)    \
    F(double, score, "score", required)                                 \
    F(std::string, endDate, "end_date", defaulted(""))                  \
    F(double, nextRetFive, "next_5d_ret", required)                     \
    F(double, nextRetTw, "next_20d_ret", required)

// The historical patterns similar to one stock's current chart.
#define VELDRUN_FIELDS_StockMatchModel(F)                                     \
    F(std::vector<StockMatchItemModel>, matches, "matches", required)         \
    F(std::vector<StockMatchItemModel>, moreMatches, "more_matches", required) \
    F(bool, hasMore, "has_more", required)

// One stock of the user's watchlist.
#define VELDRUN_FIELDS_WatchlistModel(F)                                     \
    F(std::string, tsCode, "ts_code", required)                              \
    F(std::string, name, "name", required)                                   \
    F(std::optional<std::string>, industry, "industry", optional)            \
    F(double, price, "price", defaulted(0.0))                                \
    F(double, pctChg, "pct_chg", defaulted(0.0))                             \
    F(bool, hasNewSignal, "has_new_signal", defaulted(false))                \
    F(std::optional<std::string>, signalName, "signal_name", optional)       \
    F(DateTime, addedAt, "added_at", required)                               \
    F(std::optional<std::int64_t>, trainCount, "train_count", optional)      \
    F(std::optional<double>, avgProfit, "avg_profit", optional)

namespace veldrun {

class StockSignalModel {
    VELDRUN_RECORD(StockSignalModel)
};

class StockLatestSignalsResponse {
    VELDRUN_RECORD(StockLatestSignalsResponse)
};

class TradeSignalModel {
    VELDRUN_RECORD(TradeSignalModel)
};

class StockMatchItemModel {
    VELDRUN_RECORD(StockMatchItemModel)
};

class StockMatchModel {
    VELDRUN_RECORD(StockMatchModel)
};

class WatchlistModel {
    VELDRUN_RECORD(WatchlistModel)
};

// The watchlist reply: a list of entries. Any reply that is not a JSON list
// gives an empty watchlist; an element that is not an object fails the read.
class WatchListModelParse {
public:
    static WatchListModelParse fromJson(const nlohmann::ordered_json& reply);

    const std::vector<WatchlistModel>& items() const { return items_; }

private:
    explicit WatchListModelParse(std::vector<WatchlistModel> items) : items_(std::move(items)) {}

    std::vector<WatchlistModel> items_;
};

}  // namespace veldrun
