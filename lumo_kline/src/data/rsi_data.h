#pragma once

#include "lumo_kline/src/data/sar_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// RSI of the close per period (plain doubles in rsiList), over the whole list.
class RSIData : public SARData {
public:
    using SARData::SARData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheRsi(const std::vector<RsiParam>& params);
    std::optional<MinMax> calcuRsiMinmax(const std::vector<RsiParam>& params, int start, int end, bool needRecalculate = false);
};

} // namespace lumo_kline
