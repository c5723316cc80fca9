/*
 * Computes K, D and J over the candle list, stores them on the candles and reports their value
 * range for a visible span. Index 0 is the newest candle, so a run goes from the highest index
 * down to 0. Precompute and full-range calls share computeKdj, which can continue from states kept
 * in m_kdjRun; a part range works without that record.
 */
#include "lumo_kline/src/data/kdj_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

// Both the type held in params and the key must match, or the call passes on to MACDData. The
// range goes unused for KDJ because each value builds on older ones.
void KDJData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<KDJParam>(&params); p && key == IndicatorKey(IndicatorType::kdj)) {
        computeKdj(*p, !reset);
        return;
    }
    MACDData::precompute(key, params, range, reset);
}

namespace {

void clearKdj(const CandleList& candles)
{
    for (const auto& candle : candles) {
        candle->kdjK.reset();
        candle->kdjD.reset();
        candle->kdjJ.reset();
    }
}

} // namespace

void KDJData::dispose()
{
    clearKdj(list());
    MACDData::dispose();
}

namespace {

template <class N>
void putKdj(CandleModel& c, const N& k, const N& d, const N& j)
{
    c.kdjK = kernels::toBag(k);
    c.kdjD = kernels::toBag(d);
    c.kdjJ = kernels::toBag(j);
}

} // namespace

void KDJData::calcuAndCacheKDJ(const KDJParam& param, int start, int end)
{
    if (start == 0 && end == length()) {
        computeKdj(param, false);
        return;
    }
    // A part run starts its own recurrence: later runs start over.
    m_kdjRun.reset();
    kernels::withReader(*this, {ViewField::high, ViewField::low, ViewField::close}, [&](const auto& read) {
        kernels::kdj(read, length(), param.n, param.m1, param.m2, start, end,
            [&](int i, const auto& k, const auto& d, const auto& j) { putKdj(candleAt(i), k, d, j); });
    });
}

void KDJData::computeKdj(const KDJParam& param, bool resume)
{
    // An empty m_kdjRunParam also compares unequal, so the first run starts from scratch. Saved
    // states are valid only for the parameters that produced them.
    if (m_kdjRunParam != param) {
        m_kdjRunParam = param;
        m_kdjRun.reset();
        resume = false;
    }
    kernels::withReader(*this, {ViewField::high, ViewField::low, ViewField::close}, [&](const auto& read) {
        const auto put = [&](int i, const auto& k, const auto& d, const auto& j) { putKdj(candleAt(i), k, d, j); };
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            // J is derived as 3K - 2D, so a state with k = 60 and d = 50 needs a stored J of 80.
            const auto holds = [&](const std::pair<int, KdjState<double>>& at) {
                const CandleModel& c = candleAt(at.first);
                const KdjState<double>& st = at.second;
                return kernels::storedIs(c.kdjK, st.k) && kernels::storedIs(c.kdjD, st.d)
                    && kernels::storedIs(c.kdjJ, st.k * 3 - st.d * 2);
            };
            std::optional<std::pair<int, KdjState<double>>> point;
            // If 100 candles were recorded and a merge replaces the newest and adds two, 99 are
            // kept: resumePoint takes the state of old index 1 and places it at 102 - 99 = 3,
            // leaving 2, 1 and 0 to compute.
            const auto from = kernels::beginRun(m_kdjRun, point, resume, listRevision(), keptByLastMerge(), length(), holds);
            if (DeferredResults* results = deferredResults()) {
                DeferredResults::Output& output = results->triple(DeferredResults::Target::kdj);
                kernels::kdj(read, length(), param.n, param.m1, param.m2, 0, length(),
                    [&](int i, double k, double d, double j) { output.put(i, k, d, j); }, from, kernels::saveTo(m_kdjRun));
                return;
            }
            kernels::kdj(read, length(), param.n, param.m1, param.m2, 0, length(), put, from, kernels::saveTo(m_kdjRun));
        } else {
            // The record holds double states and this run saves none, so an old record must not
            // serve a later double run.
            m_kdjRun.reset();
            kernels::kdj(read, length(), param.n, param.m1, param.m2, 0, length(), put);
        }
    });
}

std::optional<MinMax> KDJData::calcuKdjMinmax(const KDJParam& param, int start, int end, bool needRecalculate)
{
    if (!(param.n > 0 && param.m1 > 0 && param.m2 > 0 && length() >= param.n) || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // With 100 candles and n = 9 the limit is index 91, which has nine candles counting itself; a
    // span of 0 to 50 lowers the anchor to 49.
    const int anchor = std::min(length() - param.n, end - 1);
    if (anchor < start) {
        return std::nullopt;
    }
    const CandleModel& a = candleAt(anchor);
    if (needRecalculate || !a.kdjK || !a.kdjD || !a.kdjJ) {
        clearKdj(list());
        calcuAndCacheKDJ(param, 0, length());
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) {
        return MinMax::getMinMaxByList({c.kdjK, c.kdjD, c.kdjJ});
    });
}

} // namespace lumo_kline
