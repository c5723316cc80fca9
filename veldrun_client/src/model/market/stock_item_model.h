/*
 * Describes a market row as one field list from which the record macros build the class. The date,
 * the four prices, the amount and the volume must be present, since candles and averages are made
 * from them; the change, the percentage and the ratios fall back to 0 when a row leaves them out.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

// One row of market data (daily or one-minute).
#define VELDRUN_FIELDS_StockItemModel(F)                 \
    F(std::string, tradeDate, "trade_date", required)    \
    F(double, open, "open", required)                    \
    F(double, close, "close", required)                  \
    F(double, high, "high", required)                    \
    F(double, low, "low", required)                      \
    F(double, amount, "amount", required)                \
    F(double, vol, "vol", required)                      \
    F(double, change, "change", defaulted(0.0))          \
    F(double, volRatio, "vol_ratio", defaulted(0.0))     \
    F(double, pctChg, "pct_chg", defaulted(0.0))         \
    F(double, turnover, "turnover", defaulted(0.0))      \
    F(double, amplitude, "amplitude", defaulted(0.0))

namespace veldrun {

class StockItemModel {
    VELDRUN_RECORD(StockItemModel)
};

}  // namespace veldrun
