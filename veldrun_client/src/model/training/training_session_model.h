/*
 * Declares the session record through a field list, in which each row gives the C++ type, the
 * member name, the JSON key and the rule for a missing value. A new field is a new row; each row
 * but the last must end in a backslash, or the macro stops there.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

// A training session as the service keeps it.
#define VELDRUN_FIELDS_TrainingSessionModel(F)                                          \
    F(std::string, id, "id", required)                                                  \
    F(std::string, tsCode, "ts_code", required)                                         \
    F(std::string, stockName, "stock_name", required)                                   \
    F(double, fee, "fee", defaulted(0.0003))                                            \
    F(std::string, trainType, "train_type", required)                                   \
    F(double, principal, "principal", required)                                         \
    F(double, availableAssets, "available_assets", required)                            \
    F(std::int64_t, holdingShares, "holding_shares", required)                          \
    F(double, costPrice, "cost_price", required)                                        \
    F(DateTime, startHistoryDate, "start_history_date", required)                       \
    F(DateTime, currentHistoryDate, "current_history_date", required)                   \
    F(DateTime, expiredAt, "expired_at", required)                                      \
    F(std::string, status, "status", required)                                          \
    F(std::optional<double>, finalTotalAssets, "final_total_assets", optional)          \
    F(std::optional<double>, profitRate, "profit_rate", optional)                       \
    F(DateTime, createdAt, "created_at", required)

namespace veldrun {

// The training kind and the status stay plain strings here, so an unknown kind is kept as sent,
// whereas TrainType::fromValue would turn it into random. The final assets and the profit rate may
// be absent and must be tested before use.
class TrainingSessionModel {
    VELDRUN_RECORD(TrainingSessionModel)
};

}  // namespace veldrun
