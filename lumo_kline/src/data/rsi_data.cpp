/*
 * Computes the RSI of the close for several periods over the whole list and gives the value range
 * of a visible span. Requests for other indicators go on to SARData. A run either continues from
 * the states saved by the run before or starts over, and its values go to the deferred results
 * when there are some, otherwise into each candle's rsiList. Index k ties everything together:
 * params[k], m_rsiRuns[k] and slot k of a list belong to the same period.
 */
#include "lumo_kline/src/data/rsi_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>
#include <utility>

namespace lumo_kline {

void RSIData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<RsiParam>>(&params); p && key == IndicatorKey(IndicatorType::rsi)) {
        computeRsi(*p, !reset);
        return;
    }
    SARData::precompute(key, params, range, reset);
}

void RSIData::dispose()
{
    for (const auto& candle : list()) {
        candle->rsiList.clear();
    }
    SARData::dispose();
}

void RSIData::calcuAndCacheRsi(const std::vector<RsiParam>& params)
{
    computeRsi(params, false);
}

void RSIData::computeRsi(const std::vector<RsiParam>& params, bool resume)
{
    if (isEmpty() || params.empty()) {
        return;
    }
    const std::size_t n = params.size();
    // The saved states belong to the old periods by index, so any change drops them all. Going
    // from periods 6 and 12 to 6 and 14 starts period 6 over too.
    if (m_rsiRunParams != params) {
        m_rsiRunParams = params;
        m_rsiRuns.assign(n, {});
        resume = false;
    }
    // A period of n needs n price changes, hence n + 1 closes: count 14 first computes with 15
    // candles.
    const auto valid = [&](std::size_t k) { return params[k].count >= 1 && length() > params[k].count; };
    // Every candle gets a list for the parameters once one of them computes;
    // the runs size the lists they write, so only the oldest candles, which
    // no period reaches, are left.
    bool sized = false;
    // Does its work on the first call only, as the loop below calls it for each valid period.
    const auto sizeLists = [&] {
        if (std::exchange(sized, true)) {
            return;
        }
        int shortest = length();
        for (std::size_t k = 0; k < n; ++k) {
            if (valid(k)) {
                shortest = std::min(shortest, params[k].count);
            }
        }
        // Index 0 is the newest candle. With 100 candles and periods 6 and 14, the first value
        // falls on index 93, so indices 94 to 99 get empty slots here.
        for (int i = std::max(length() - shortest, 0); i < length(); ++i) {
            auto& rsiList = candleAt(i).rsiList;
            if (rsiList.size() != n) {
                rsiList.assign(n, std::nullopt);
            }
        }
    };
    std::vector<int> periods(n);
    for (std::size_t k = 0; k < n; ++k) {
        periods[k] = params[k].count;
    }
    const auto put = [&](int i, std::size_t k, double v) {
        // Once per candle is enough, since all periods share the same list.
        if (k == 0) {
            kernels::prefetchAhead(list(), i, &CandleModel::rsiList);
        }
        kernels::slot(candleAt(i).rsiList, k, n) = v;
    };
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        // States are saved as doubles, so only this branch can continue or record a run.
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            // Continue every period from the newest unchanged candle, or none.
            std::vector<std::pair<int, RsiState<double>>> points;
            for (std::size_t k = 0; resume && k < n; ++k) {
                if (!valid(k)) {
                    // The placeholder keeps points aligned with the periods, so the size check
                    // below still tells success from an early break.
                    points.emplace_back(0, RsiState<double> {});
                    continue;
                }
                auto point = m_rsiRuns[k].resumePoint(listRevision(), keptByLastMerge(), length());
                // A saved state counts only if it reproduces the value the candle still holds.
                // Cleared or overwritten lists fail this, which leaves points short and makes
                // every period start over.
                if (!point
                    || !kernels::storedSlotIs(
                        candleAt(point->first).rsiList, k, n, kernels::rsiValue(point->second, params[k].count))) {
                    break;
                }
                points.push_back(*point);
            }
            // All periods continue or none does.
            const bool continued = resume && points.size() == n;
            std::vector<kernels::From<RsiState<double>>> froms(n);
            for (std::size_t k = 0; k < n; ++k) {
                if (!valid(k)) {
                    m_rsiRuns[k].reset();
                    continue;
                }
                if (continued) {
                    froms[k] = {&points[k].second, points[k].first};
                    m_rsiRuns[k].continueRecord(listRevision(), length(), froms[k].index);
                } else {
                    sizeLists();
                    m_rsiRuns[k].startRecord(listRevision(), length());
                }
            }
            const auto save = [&](std::size_t k, int i, const RsiState<double>& st) { m_rsiRuns[k].save(i, st); };
            if (DeferredResults* results = deferredResults()) {
                const auto outputs = kernels::slotOutputs(*results, DeferredResults::Target::rsi, n);
                kernels::rsis(read, length(), periods, froms, [&](int i, std::size_t k, double v) { outputs[k]->put(i, v); }, save);
                return;
            }
            kernels::rsis(read, length(), periods, froms, put, save);
        } else {
            for (std::size_t k = 0; k < n; ++k) {
                // States of an earlier double run must not be continued after values of another
                // kind were written.
                m_rsiRuns[k].reset();
                if (valid(k)) {
                    sizeLists();
                }
            }
            kernels::rsis(read, length(), periods, {}, put, kernels::NoSave {});
        }
    });
}

std::optional<MinMax> RSIData::calcuRsiMinmax(const std::vector<RsiParam>& params, int start, int end, bool needRecalculate)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // The oldest candle in the span that can have a value. With 100 candles and a smallest count
    // of 6, an end of 100 gives 93, and an end of 50 gives 49.
    const int anchor = std::min(length() - *getMinCountByList(params) - 1, end - 1);
    const CandlePtr anchorCandle = getCandle(anchor);
    if (needRecalculate || (anchorCandle && !anchorCandle->isValidRsiList())) {
        // Clearing first keeps slots of other parameters from surviving where the new periods
        // write nothing.
        for (const auto& candle : list()) {
            candle->rsiList.clear();
        }
        calcuAndCacheRsi(params);
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) { return c.rsiListMinmax(); });
}

} // namespace lumo_kline
