/*
 * Computes the parabolic SAR over the whole list and gives the value range of a visible span,
 * passing other indicators on to BOLLData. Each parameter set has its own entry on the candles and
 * its own saved run in m_sarRuns, so several sets can be live at once and each continues by
 * itself. Results go to the deferred results when there are some, otherwise straight into the
 * candles.
 */
#include "lumo_kline/src/data/sar_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void SARData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    // The main and sub chart variants share one computation and one cache, keyed by the parameters
    // alone.
    if (const auto* p = std::get_if<SARParam>(&params);
        p && (key == IndicatorKey(IndicatorType::sar) || key == IndicatorKey(IndicatorType::subSar))) {
        computeSar(*p, !reset);
        return;
    }
    BOLLData::precompute(key, params, range, reset);
}

void SARData::dispose()
{
    for (const auto& candle : list()) {
        candle->sarCaches.clear();
    }
    m_sarRuns.clear();
    BOLLData::dispose();
}

void SARData::calcuAndCacheSar(const SARParam& param)
{
    computeSar(param, false);
}

void SARData::computeSar(const SARParam& param, bool resume)
{
    if (isEmpty()) {
        return;
    }
    auto found = std::find_if(m_sarRuns.begin(), m_sarRuns.end(), [&](const auto& run) { return run.first == param; });
    if (found == m_sarRuns.end()) {
        // At the limit the run that was added first goes, however recently it was used. Its values
        // stay on the candles; only the ability to continue is lost.
        constexpr std::size_t kKeptRuns = 4;
        if (m_sarRuns.size() == kKeptRuns) {
            m_sarRuns.erase(m_sarRuns.begin());
        }
        m_sarRuns.emplace_back(param, ResumeStates<SarState<double>> {});
        // Adding may reallocate the vector, so the iterator is taken again. The reference below
        // stays valid because nothing else changes m_sarRuns in this method.
        found = m_sarRuns.end() - 1;
        resume = false;
    }
    ResumeStates<SarState<double>>& run = found->second;
    kernels::withReader(*this, {ViewField::high, ViewField::low}, [&](const auto& read) {
        const auto put = [&](int i, const auto& value, int flag) {
            kernels::prefetchAhead(list(), i, &CandleModel::sarCaches);
            SarValues& values = candleAt(i).sarEntry(param);
            values.value = kernels::toBag(value);
            values.flag = flag;
        };
        const double startAf = param.startAf;
        if constexpr (kernels::isDoubleReader<decltype(read)>) {
            // Tells whether the candle still holds both the value and the flag of the saved state;
            // beginRun gets it to check a resume point.
            const auto holds = [&](const std::pair<int, SarState<double>>& at) {
                const SarValues* v = candleAt(at.first).sar(param);
                return v != nullptr && kernels::storedIs(v->value, at.second.prev) && v->flag == at.second.flag;
            };
            std::optional<std::pair<int, SarState<double>>> point;
            const auto from = kernels::beginRun(run, point, resume, listRevision(), keptByLastMerge(), length(), holds);
            if (DeferredResults* results = deferredResults()) {
                DeferredResults::Output& output = results->sar(param);
                kernels::sar(read, length(), startAf, param.step, param.maxAf,
                    [&](int i, double value, int flag) { output.put(i, value, flag); }, from, kernels::saveTo(run));
                return;
            }
            kernels::sar(read, length(), startAf, param.step, param.maxAf, put, from, kernels::saveTo(run));
        } else {
            // The saved states are doubles, so a run of another kind drops them and the next
            // double run starts over.
            run.reset();
            kernels::sar(read, length(), startAf, param.step, param.maxAf, put);
        }
    });
}

std::optional<MinMax> SARData::calcuSarMinmax(const SARParam& param, int start, int end)
{
    if (!checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // The list runs from newest to oldest, so end - 1 is the oldest candle of the span. An entry
    // without a value or a flag counts as not computed.
    const SarValues* a = candleAt(end - 1).sar(param);
    if (a == nullptr || !a->value || !a->flag) {
        calcuAndCacheSar(param);
    }
    // A candle contributes its single SAR value as both minimum and maximum.
    return unionOfRanges(end - 1, start, [&](const CandleModel& c) -> std::optional<MinMax> {
        const SarValues* v = c.sar(param);
        return v && v->value ? std::optional<MinMax>(MinMax(*v->value, *v->value)) : std::nullopt;
    });
}

} // namespace lumo_kline
