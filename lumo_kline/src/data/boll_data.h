#pragma once

#include "lumo_kline/src/data/kdj_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// Bollinger bands of the close (always doubles), one cache per parameter
// set on each candle (CandleModel::boll), shared by the main and the
// sub-chart indicator only when their parameters are equal.
class BOLLData : public KDJData {
public:
    using KDJData::KDJData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheBoll(const BOLLParam& param, int start, int end);
    std::optional<MinMax> calcuBollMinmax(const BOLLParam& param, int start, int end, bool needRecalculate = false);
};

} // namespace lumo_kline
