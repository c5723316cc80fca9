/*
 * Computes Bollinger bands and the value range they span over the visible candles. precompute
 * handles the two band keys and passes other requests to KDJData. Results go straight onto the
 * candles, or into a deferred output when one is set and the closes can be read as doubles.
 * calcuBollMinmax reads the bands from the candles and recomputes them if they are missing.
 */
#include "lumo_kline/src/data/boll_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void BOLLData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<BOLLParam>(&params);
        p && (key == IndicatorKey(IndicatorType::boll) || key == IndicatorKey(IndicatorType::subBoll))) {
        // Lower indexes are newer, and the window of a newer candle reaches back into the changed
        // range, so the start moves n towards the newest. For [40, 60) and n = 20 the work starts
        // at 20.
        calcuAndCacheBoll(*p, std::max(range.start - p->n, 0), range.end);
        return;
    }
    KDJData::precompute(key, params, range, reset);
}

void BOLLData::dispose()
{
    for (const auto& candle : list()) {
        candle->bollCaches.clear();
    }
    KDJData::dispose();
}

void BOLLData::calcuAndCacheBoll(const BOLLParam& param, int start, int end)
{
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            if (DeferredResults* results = deferredResults()) {
                DeferredResults::Output& output = results->boll(param);
                kernels::boll(read, length(), param.n, param.std, start, end,
                    [&](int i, double mb, double up, double dn) { output.put(i, mb, up, dn); });
                // The candles do not hold these bands yet; they get them when the deferred results
                // are flushed.
                return;
            }
        }
        kernels::boll(read, length(), param.n, param.std, start, end, [&](int i, const auto& mb, const auto& up, const auto& dn) {
            kernels::prefetchAhead(list(), i, &CandleModel::bollCaches);
            BollValues& values = candleAt(i).bollEntry(param);
            values.mb = kernels::toBag(mb);
            values.up = kernels::toBag(up);
            values.dn = kernels::toBag(dn);
        });
    });
}

std::optional<MinMax> BOLLData::calcuBollMinmax(const BOLLParam& param, int start, int end, bool needRecalculate)
{
    if (!(param.n > 0 && length() >= param.n && param.std > 0) || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // The oldest candle with a full window: 100 candles and n = 20 give index 80, whose window is
    // 80 to 99. Older visible candles have no bands and are left out.
    const int anchor = std::min(length() - param.n, end - 1);
    if (anchor < start) {
        return std::nullopt;
    }
    // This one candle stands for all: if its bands are complete, the cache is taken as filled.
    const BollValues* a = candleAt(anchor).boll(param);
    if (needRecalculate || a == nullptr || !a->isComplete()) {
        for (const auto& candle : list()) {
            candle->clearBoll(param);
        }
        calcuAndCacheBoll(param, 0, length());
    }
    return unionOfRanges(anchor, start, [&](const CandleModel& c) -> std::optional<MinMax> {
        const BollValues* v = c.boll(param);
        return v ? MinMax::getMinMaxByList({v->mb, v->up, v->dn}) : std::nullopt;
    });
}

} // namespace lumo_kline
