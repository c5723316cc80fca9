/*
 * Computes moving averages of the close for several periods at once and keeps them in each
 * candle's maList, in the order of the parameters. No state is carried between runs, because an
 * average needs only the candles in its window; precompute can therefore pass on just the changed
 * range. The range query reads the cached lists and refills them when needed.
 */
#include "lumo_kline/src/data/ma_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void MAData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<MaParam>>(&params); p && key == IndicatorKey(IndicatorType::ma)) {
        calcuAndCacheMa(*p, range.start, range.end);
        return;
    }
    CandleData::precompute(key, params, range, reset);
}

void MAData::dispose()
{
    for (const auto& candle : list()) {
        candle->maList.clear();
    }
    CandleData::dispose();
}

void MAData::calcuAndCacheMa(const std::vector<MaParam>& params, int start, int end)
{
    if (isEmpty() || params.empty()) {
        return;
    }
    // The position in periods is the k the kernel hands back, so it must match the position in
    // params.
    std::vector<int> periods;
    periods.reserve(params.size());
    for (const MaParam& param : params) {
        periods.push_back(param.count);
    }
    kernels::withReader(*this, {kernels::Field::close}, [&](const auto& read) {
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            if (DeferredResults* results = deferredResults()) {
                // There is one output per parameter; the candles get these values only when
                // precomputeKlineData flushes the results.
                const auto outputs = kernels::slotOutputs(*results, DeferredResults::Target::ma, params.size());
                kernels::movingAverages(read, kernels::Field::close, length(), periods, start, end,
                    [&](int i, std::size_t k, double v) { outputs[k]->put(i, v); });
                return;
            }
        }
        kernels::movingAverages(read, kernels::Field::close, length(), periods, start, end, [&](int i, std::size_t k, const auto& v) {
            // Testing for the first period keeps this to one prefetch per candle, however many
            // periods there are.
            if (k == 0) {
                kernels::prefetchAhead(list(), i, &CandleModel::maList);
            }
            kernels::slot(candleAt(i).maList, k, params.size()) = kernels::toBag(v);
        });
    });
}

std::optional<MinMax> MAData::calcuMaMinmax(const std::vector<MaParam>& params, int start, int end, bool needRecalculate)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // The empty check above must come first, as the minimum is dereferenced here. With 100 candles
    // and a single period of 10, the anchor is at most index 90, whose window ends at the oldest
    // candle, 99.
    const int anchor = std::min(length() - *getMinCountByList(params), end - 1);
    const CandlePtr anchorCandle = getCandle(anchor);
    if (needRecalculate || (anchorCandle && !anchorCandle->isValidMaList())) {
        for (const auto& candle : list()) {
            candle->maList.clear();
        }
        calcuAndCacheMa(params, 0, length());
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) { return MinMax::getMinMaxByList(c.maList); });
}

} // namespace lumo_kline
