#pragma once

#include "lumo_kline/src/data/boll_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// Parabolic SAR (the kind of the candles' views), over the whole list, one
// cache per parameter set on each candle (CandleModel::sar).
class SARData : public BOLLData {
public:
    using BOLLData::BOLLData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheSar(const SARParam& param);
    // Computes the whole list (without clearing) when the oldest visible
    // candle has no value.
    std::optional<MinMax> calcuSarMinmax(const SARParam& param, int start, int end);

private:
    // After a newer page only the new candles are computed (`resume`).
    void computeSar(const SARParam& param, bool resume);

    // One run per parameter set, the most recent last.
    std::vector<std::pair<SARParam, ResumeStates<SarState<double>>>> m_sarRuns;
};

} // namespace lumo_kline
