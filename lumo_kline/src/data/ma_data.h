#pragma once

#include "lumo_kline/src/data/candle_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// Simple moving averages of the close, cached in each candle's maList.
class MAData : public CandleData {
public:
    using CandleData::CandleData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    // Each period over [start, end) and the newer candles whose windows
    // reach into it.
    void calcuAndCacheMa(const std::vector<MaParam>& params, int start, int end);
    // Range of the visible values; recomputes everything (after clearing)
    // when asked or when the oldest visible candle that can have a value has none.
    std::optional<MinMax> calcuMaMinmax(const std::vector<MaParam>& params, int start, int end, bool needRecalculate = false);
};

} // namespace lumo_kline
