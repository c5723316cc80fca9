/*
 * Describes a match reply as two records: a single match, and a result with two lists of matches
 * and a flag. Both lists are required, so a reply with no matches has to send empty lists. Within
 * a match, the stock name may be missing and the end date falls back to empty text.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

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

namespace veldrun {

class StockMatchItemModel {
    VELDRUN_RECORD(StockMatchItemModel)
};

// Declared after the item class, because its fields are vectors of that class held by value.
class StockMatchModel {
    VELDRUN_RECORD(StockMatchModel)
};

}  // namespace veldrun
