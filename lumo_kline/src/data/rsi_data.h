#pragma once

#include "lumo_kline/src/data/resume_states.h"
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

private:
    // After a newer page only the new candles are computed (`resume`).
    void computeRsi(const std::vector<RsiParam>& params, bool resume);

    std::vector<RsiParam> m_rsiRunParams;
    std::vector<ResumeStates<RsiState<double>>> m_rsiRuns;
};

} // namespace lumo_kline
