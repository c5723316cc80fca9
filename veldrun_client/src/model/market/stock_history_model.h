#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "lumo_kline/src/model/candle_model.h"

namespace veldrun {

// One page of a stock's daily history as chart candles, oldest first.
// Built only by its reader.
class StockHistoryModel {
public:
    StockHistoryModel(std::int64_t page, lumo_kline::CandleList candles)
        : page_(page), candles_(std::move(candles))
    {
    }

    // Throws RecordReadError. "page" (1 when absent) and "size" (not kept)
    // must be JSON integers when present.
    static StockHistoryModel fromJson(const nlohmann::ordered_json& json);

    std::int64_t page() const { return page_; }
    const lumo_kline::CandleList& candles() const { return candles_; }

private:
    std::int64_t page_;
    lumo_kline::CandleList candles_;
};

}  // namespace veldrun
