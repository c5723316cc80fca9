#pragma once

#include "lumo_kline/src/data/resume_states.h"
#include "lumo_kline/src/data/vol_ma_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// Exponential moving averages of the close (always doubles), cached in
// emaList; always computed over the whole list.
class EMAData : public VOLMAData {
public:
    using VOLMAData::VOLMAData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheEma(const std::vector<MaParam>& params);
    std::optional<MinMax> calcuEmaMinmax(const std::vector<MaParam>& params, int start, int end, bool needRecalculate = false);

private:
    // After a newer page only the new candles are computed (`resume`).
    void computeEma(const std::vector<MaParam>& params, bool resume);

    std::vector<MaParam> m_emaRunParams;
    std::vector<ResumeStates<EmaState<double>>> m_emaRuns;
};

} // namespace lumo_kline
