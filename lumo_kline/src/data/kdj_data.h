#pragma once

#include "lumo_kline/src/data/macd_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// KDJ of the candles (the kind of their views), over the whole list.
class KDJData : public MACDData {
public:
    using MACDData::MACDData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheKDJ(const KDJParam& param, int start, int end);
    std::optional<MinMax> calcuKdjMinmax(const KDJParam& param, int start, int end, bool needRecalculate = false);

private:
    // After a newer page only the new candles are computed (`resume`).
    void computeKdj(const KDJParam& param, bool resume);

    std::optional<KDJParam> m_kdjRunParam;
    ResumeStates<KdjState<double>> m_kdjRun;
};

} // namespace lumo_kline
