#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/decimal.h"
#include "veldrun_client/src/model/market/stock_item_model.h"

namespace veldrun {

// One row of market data as it becomes a chart candle: the row and, for the
// training payload, its own and the running average traded price.
struct MarketRow {
    StockItemModel item;
    std::optional<double> avePrice;
    std::optional<double> sumAvePrice;
};

namespace market_rows {

// The rows of a training payload's "data" (none unless it is a list), in
// order. A minute row (one with "full_time") is dated by "full_time" and,
// given a previous close other than 0, gets change = close - previous close
// and pct_chg = change / previous close * 100. The average price of a row is
// amount / vol (its close when vol is 0); the running average is the sum of
// amounts over the sum of volumes of all rows so far (the row's close while
// that sum is 0). Throws RecordReadError; paths start at "data".
std::vector<MarketRow> readTrainingRows(const nlohmann::ordered_json& data,
                                        std::optional<double> preClose);

// The rows of a history page's "items" (none unless it is a list), without
// minute handling or averages; paths start at "items".
std::vector<MarketRow> readHistoryRows(const nlohmann::ordered_json& items);

// The rows as chart candles, in order; a value that does not become a
// decimal fails with a path under `listKey`.
lumo_kline::CandleList toCandles(const std::vector<MarketRow>& rows, const char* listKey);

// The decimal of a row value through its shortest text (0.1 is exactly
// 1/10); a value that is not finite is a format error naming `field`.
lumo_kline::Decimal toDecimal(double value, const char* field);

}  // namespace market_rows
}  // namespace veldrun
