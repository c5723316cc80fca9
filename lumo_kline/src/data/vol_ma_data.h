#pragma once

#include "lumo_kline/src/data/ma_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// Simple moving averages of the volume (always doubles), cached in volMaList.
class VOLMAData : public MAData {
public:
    using MAData::MAData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheVolMa(const std::vector<MaParam>& params, int start, int end);
    // Computes the whole list (without clearing) when the anchor candle has
    // no value.
    std::optional<MinMax> calcuVolMaMinmax(const std::vector<MaParam>& params, int start, int end);
};

} // namespace lumo_kline
