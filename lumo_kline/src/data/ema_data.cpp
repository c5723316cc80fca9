/*
 * Computes exponential moving averages of the closes for several periods in one pass and caches
 * them in each candle's emaList, one slot per parameter. Precomputation and direct calculation
 * both end in computeEma, while the min/max query reads the cached lists and refills them when
 * needed. States kept from an earlier run let a precomputation without reset continue towards
 * index 0, the newest candle, instead of starting at the oldest.
 */
#include "lumo_kline/src/data/ema_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void EMAData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<MaParam>>(&params); p && key == IndicatorKey(IndicatorType::ema)) {
        computeEma(*p, !reset);
        return;
    }
    VOLMAData::precompute(key, params, range, reset);
}

void EMAData::dispose()
{
    for (const auto& candle : list()) {
        candle->emaList.clear();
    }
    VOLMAData::dispose();
}

void EMAData::calcuAndCacheEma(const std::vector<MaParam>& params)
{
    computeEma(params, false);
}

void EMAData::computeEma(const std::vector<MaParam>& params, bool resume)
{
    if (isEmpty() || params.empty()) {
        return;
    }
    const std::size_t n = params.size();
    // States belong to one parameter list, so a changed list drops them and forces a full run.
    if (m_emaRunParams != params) {
        m_emaRunParams = params;
        m_emaRuns.assign(n, {});
        resume = false;
    }
    std::vector<int> periods(n);
    for (std::size_t k = 0; k < n; ++k) {
        periods[k] = params[k].count;
    }
    const auto put = [&](int i, std::size_t k, const auto& v) {
        if (k == 0) {
            kernels::prefetchAhead(list(), i, &CandleModel::emaList);
        }
        kernels::slot(candleAt(i).emaList, k, n) = kernels::toBag(v);
    };
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            // Continue every period from the newest unchanged candle, or none.
            std::vector<std::pair<int, EmaState<double>>> points;
            // Resuming is all or nothing: one period without a usable state ends the loop, points
            // stays shorter than n, and every period starts from scratch.
            for (std::size_t k = 0; resume && k < n; ++k) {
                // Such a period puts no values, so a placeholder keeps points aligned with params:
                // with 8 candles, a period of 10 does not stop a period of 5 from resuming.
                if (params[k].count < 1 || length() < params[k].count) {
                    points.emplace_back(0, EmaState<double> {});
                    continue;
                }
                auto point = m_emaRuns[k].resumePoint(listRevision(), keptByLastMerge(), length());
                // A kept state counts only while its candle still holds that value; a list emptied
                // by dispose fails here.
                if (!point || !kernels::storedSlotIs(candleAt(point->first).emaList, k, n, point->second.value)) {
                    break;
                }
                points.push_back(*point);
            }
            const bool continued = resume && points.size() == n;
            std::vector<kernels::From<EmaState<double>>> froms(n);
            for (std::size_t k = 0; k < n; ++k) {
                if (continued) {
                    // Points into points, which must not grow from here on.
                    froms[k] = {&points[k].second, points[k].first};
                    m_emaRuns[k].continueRecord(listRevision(), length(), froms[k].index);
                } else {
                    m_emaRuns[k].startRecord(listRevision(), length());
                }
            }
            const auto save = [&](std::size_t k, int i, const EmaState<double>& st) { m_emaRuns[k].save(i, st); };
            // These values reach the candles only at flush, so put is bypassed.
            if (DeferredResults* results = deferredResults()) {
                const auto outputs = kernels::slotOutputs(*results, DeferredResults::Target::ema, n);
                kernels::emas(read, length(), periods, froms, [&](int i, std::size_t k, double v) { outputs[k]->put(i, v); }, save);
                return;
            }
            kernels::emas(read, length(), periods, froms, put, save);
        } else {
            // The kept states are doubles and this path saves none, so they are dropped and the
            // whole list is computed.
            for (auto& run : m_emaRuns) {
                run.reset();
            }
            kernels::emas(read, length(), periods, {}, put, kernels::NoSave {});
        }
    });
}

std::optional<MinMax> EMAData::calcuEmaMinmax(const std::vector<MaParam>& params, int start, int end, bool needRecalculate)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // With 100 candles, a minimum count of 5 and end 100 this is min(95, 99) = 95, the index where
    // a period of 5 gets its first value.
    const int anchor = std::min(length() - *getMinCountByList(params), end - 1);
    const CandlePtr anchorCandle = getCandle(anchor);
    if (needRecalculate || (anchorCandle && !anchorCandle->isValidEmaList())) {
        for (const auto& candle : list()) {
            candle->emaList.clear();
        }
        calcuAndCacheEma(params);
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) { return MinMax::getMinMaxByList(c.emaList); });
}

} // namespace lumo_kline
