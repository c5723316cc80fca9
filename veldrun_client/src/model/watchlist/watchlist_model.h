#pragma once

#include "veldrun_client/src/model/record.h"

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
