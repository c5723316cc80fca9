/*
 * Declares the records for listed strategies, their back-test figures and the detail reply. Each
 * field list is a macro taking another macro F, so a single row holds the C++ type, member name,
 * JSON key and presence rule of a field. A list must be defined before the class that names it in
 * VELDRUN_RECORD. The detail reply holds a strategy, which in turn holds its configurations and a
 * map of statistics, so the inner classes come before those that contain them.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veldrun_client/src/model/record.h"

// The back-test statistics of one configuration; fractions are ratios.
#define VELDRUN_FIELDS_StatsDetail(F)                                           \
    F(std::string, label, "label", required)                                    \
    F(std::optional<double>, expectedReturn, "expected_return", optional)       \
    F(std::optional<double>, sharpeRatio, "sharpe_ratio", optional)             \
    F(std::optional<double>, totalReturn, "total_return", optional)             \
    F(std::optional<double>, return3m, "return_3m", optional)                   \
    F(std::optional<double>, return6m, "return_6m", optional)                   \
    F(std::optional<double>, annualReturn, "annual_return", optional)           \
    F(std::optional<double>, winRate, "win_rate", optional)                     \
    F(std::optional<double>, profitLossRatio, "profit_loss_ratio", optional)    \
    F(std::optional<std::int64_t>, winCount, "win_count", optional)             \
    F(std::optional<std::int64_t>, lossCount, "loss_count", optional)           \
    F(std::optional<double>, maxDrawdown, "max_drawdown", optional)             \
    F(std::optional<double>, avgHoldDays, "avg_hold_days", optional)            \
    F(std::optional<double>, maxProfit, "max_profit", optional)                 \
    F(std::optional<double>, maxLoss, "max_loss", optional)                     \
    F(std::optional<double>, avgProfit, "avg_profit", optional)                 \
    F(std::optional<double>, avgLoss, "avg_loss", optional)                     \
    F(std::int64_t, count, "count", defaulted(std::int64_t{0}))

// One back-test configuration of a strategy.
#define VELDRUN_FIELDS_BacktestConfig(F)                          \
    F(std::string, id, "id", required)                            \
    F(std::string, type, "type", required)                        \
    F(std::string, label, "label", required)                      \
    F(std::optional<std::int64_t>, offset, "offset", optional)    \
    F(std::optional<double>, tp, "tp", optional)                  \
    F(std::optional<double>, sl, "sl", optional)

// One strategy as listed.
#define VELDRUN_FIELDS_StrategyBriefModel(F)                                    \
    F(std::string, id, "id", required)                                          \
    F(std::string, name, "name", required)                                      \
    F(std::optional<std::string>, description, "description", optional)         \
    F(std::string, iconName, "icon_name", required)                             \
    F(std::vector<BacktestConfig>, backtestConfigs, "backtest_configs", required) \
    F(OrderedMap<StatsDetail>, statsCache, "stats_cache", required)             \
    F(std::int64_t, signalCount, "signal_count", required)

// One signal in a strategy's detail.
#define VELDRUN_FIELDS_StrategySignalItem(F)                   \
    F(std::string, id, "id", required)                         \
    F(std::string, tsCode, "ts_code", required)                \
    F(std::string, stockName, "stock_name", required)          \
    F(double, price, "price", required)                        \
    F(double, pctChg, "pct_chg", defaulted(0.0))               \
    F(std::string, signalType, "signal_type", required)        \
    F(DateTime, createdAt, "created_at", required)

// The detail reply of one strategy.
#define VELDRUN_FIELDS_StrategyDetailModel(F)                                \
    F(StrategyBriefModel, detail, "detail", required)                        \
    F(std::vector<StrategySignalItem>, signals_, "signals", defaultEmpty)

namespace veldrun {

// Only the label is required and the count falls back to 0. The other figures are optional, which
// keeps a figure that was not sent apart from a real zero; code that needs a plain number picks
// its own fallback, as bestWinRateConfigId does with value_or(0).
class StatsDetail {
    VELDRUN_RECORD(StatsDetail)
};

// The id, type and label must be present, while offset, tp and sl may each be empty and need a
// test before use.
class BacktestConfig {
    VELDRUN_RECORD(BacktestConfig)
};

// Both methods read only statsCache and do not compare its keys with backtestConfigs, so a
// returned id need not belong to a listed configuration. The order of the map's entries matters,
// since it settles ties between equal win rates.
class StrategyBriefModel {
    VELDRUN_RECORD(StrategyBriefModel)

public:
    // The statistics stored under that configuration id.
    std::optional<StatsDetail> getStatsById(std::string_view id) const;
    // The key of `statsCache` with the highest win rate (null counts as 0),
    // the later entry winning a tie; "" when there are no statistics.
    std::string bestWinRateConfigId() const;
};

// A pctChg of 0.0 can mean an unchanged price or a missing "pct_chg", because that field is
// defaulted; the price has no such fallback and must be sent.
class StrategySignalItem {
    VELDRUN_RECORD(StrategySignalItem)
};

// The strategy itself is required, but a reply without "signals" reads as an empty vector. The
// member is signals_ while the JSON key stays "signals": Qt can define the bare word as a macro,
// which would rewrite a member of that name.
class StrategyDetailModel {
    VELDRUN_RECORD(StrategyDetailModel)
};

}  // namespace veldrun
