#pragma once

#include "lumo_kline/src/data/ema_data.h"

#include <optional>
#include <vector>

namespace lumo_kline {

// MACD of the close (always doubles), over the whole list.
class MACDData : public EMAData {
public:
    using EMAData::EMAData;

    void precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset) override;
    void dispose() override;

    void calcuAndCacheMacd(const MACDParam& param);
    std::optional<MinMax> calcuMacdMinmax(const MACDParam& param, int start, int end, bool needRecalculate = false);

private:
    // After a newer page only the new candles are computed (`resume`).
    void computeMacd(const MACDParam& param, bool resume);

    std::optional<MACDParam> m_macdRunParam;
    ResumeStates<MacdState<double>> m_macdRun;
};

} // namespace lumo_kline
