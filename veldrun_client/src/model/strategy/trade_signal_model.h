/*
 * Declares the record of a recent trade signal and how its members map to JSON keys.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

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

namespace veldrun {

// The addedAt member is filled from "created_at", separately from the time text, and both are
// required. Price and pctChg fall back to 0.0, so a zero may mean not sent.
class TradeSignalModel {
    VELDRUN_RECORD(TradeSignalModel)
};

}  // namespace veldrun
