/*
 * Declares the service's record of a trade through a field list; only the fee may be left out, and
 * it then counts as 0.0.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

// A trade booked by the service.
#define VELDRUN_FIELDS_TrainingTradeLogModel(F)          \
    F(std::string, id, "id", required)                   \
    F(std::string, sessionId, "session_id", required)    \
    F(std::string, userId, "user_id", required)          \
    F(std::string, tradeType, "trade_type", required)    \
    F(double, price, "price", required)                  \
    F(std::int64_t, amount, "amount", required)          \
    F(DateTime, tradeDate, "trade_date", required)       \
    F(double, fee, "fee", defaulted(0.0))                \
    F(DateTime, createdAt, "created_at", required)

namespace veldrun {

// The amount is a whole number here, while TradeLogModel's amount is a double holding shares times
// price, so the two must not be exchanged.
class TrainingTradeLogModel {
    VELDRUN_RECORD(TrainingTradeLogModel)
};

}  // namespace veldrun
