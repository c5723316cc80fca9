/*
 * Computes the MACD line, its signal and the bar from the close, caches them on the candles and
 * reports their range for a visible span. Precompute may continue an earlier run through
 * computeMacd, while calcuAndCacheMacd makes it start from scratch. The states in m_macdRun are
 * tied to one parameter set and checked against the stored values before they are reused.
 */
#include "lumo_kline/src/data/macd_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void MACDData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<MACDParam>(&params); p && key == IndicatorKey(IndicatorType::macd)) {
        computeMacd(*p, !reset);
        return;
    }
    EMAData::precompute(key, params, range, reset);
}

namespace {

void clearMacd(const CandleList& candles)
{
    for (const auto& candle : candles) {
        candle->macdDif.reset();
        candle->macdDea.reset();
        candle->macdBar.reset();
    }
}

} // namespace

// The candles are cleared first because the loop needs list(), which comes from a base class.
void MACDData::dispose()
{
    clearMacd(list());
    EMAData::dispose();
}

void MACDData::calcuAndCacheMacd(const MACDParam& param)
{
    computeMacd(param, false);
}

void MACDData::computeMacd(const MACDParam& param, bool resume)
{
    // With too few candles nothing is touched: cached values, the saved run and its parameters
    // stay as they were.
    if (!param.isValid(length())) {
        return;
    }
    if (m_macdRunParam != param) {
        m_macdRunParam = param;
        m_macdRun.reset();
        resume = false;
    }
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        const auto put = [&](int i, const auto& dif, const auto& dea, const auto& bar) {
            CandleModel& c = candleAt(i);
            c.macdDif = kernels::toBag(dif);
            c.macdDea = kernels::toBag(dea);
            c.macdBar = kernels::toBag(bar);
        };
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            // The newest unchanged candle still holds the values of that state.
            const auto holds = [&](const std::pair<int, MacdState<double>>& at) {
                const MacdState<double>& st = at.second;
                // With l = 26 and m = 9, a state that has seen 34 candles is refused and one that
                // has seen 35 goes on to the comparison.
                if (st.seen < param.l + param.m) {
                    return false;
                }
                const CandleModel& c = candleAt(at.first);
                // With emaS = 105, emaL = 103 and dea = 1.5, the candle must hold a dif of 2 and a
                // bar of (2 - 1.5) * 2 = 1.
                const double dif = st.emaS - st.emaL;
                return kernels::storedIs(c.macdDif, dif) && kernels::storedIs(c.macdDea, st.dea)
                    && kernels::storedIs(c.macdBar, (dif - st.dea) * 2);
            };
            std::optional<std::pair<int, MacdState<double>>> point;
            const auto from = kernels::beginRun(m_macdRun, point, resume, listRevision(), keptByLastMerge(), length(), holds);
            // The values go to the shared output instead of the candles, but the states are still
            // saved, so the next update can resume.
            if (DeferredResults* results = deferredResults()) {
                DeferredResults::Output& output = results->triple(DeferredResults::Target::macd);
                kernels::macd(read, length(), param.s, param.l, param.m,
                    [&](int i, double dif, double dea, double bar) { output.put(i, dif, dea, bar); }, from,
                    kernels::saveTo(m_macdRun));
                return;
            }
            kernels::macd(read, length(), param.s, param.l, param.m, put, from, kernels::saveTo(m_macdRun));
        } else {
            m_macdRun.reset();
            kernels::macd(read, length(), param.s, param.l, param.m, put);
        }
    });
}

std::optional<MinMax> MACDData::calcuMacdMinmax(const MACDParam& param, int start, int end, bool needRecalculate)
{
    if (!param.isValid(length()) || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // With 100 candles and 12, 26 and 9 for s, l and m, the limit is 100 - 35 = 65. A span
    // starting beyond that index has no range to report.
    const int anchor = std::min(length() - (std::max(param.s, param.l) + param.m), end - 1);
    if (anchor < start) {
        return std::nullopt;
    }
    const CandleModel& a = candleAt(anchor);
    // One missing value at the anchor is enough to rebuild the whole list. Since every candle is
    // cleared, the run that follows must not resume, or the older candles would stay empty.
    if (needRecalculate || !a.macdDif || !a.macdDea || !a.macdBar) {
        clearMacd(list());
        calcuAndCacheMacd(param);
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) {
        return MinMax::getMinMaxByList({c.macdDif, c.macdDea, c.macdBar});
    });
}

} // namespace lumo_kline
