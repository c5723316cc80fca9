/*
 * Computes moving averages of the volume for several periods and gives their range over a visible
 * span, leaving other indicators to MAData. Volumes are read as one column of doubles, and the
 * averages go to the deferred results or into slot k of each candle's volMaList, k being the index
 * of the period.
 */
#include "lumo_kline/src/data/vol_ma_data.h"

#include "lumo_kline/src/data/deferred_results.h"
#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void VOLMAData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<MaParam>>(&params); p && key == IndicatorKey(IndicatorType::volMa)) {
        // No state is kept between calls, so reset plays no part and the given range is computed
        // afresh.
        calcuAndCacheVolMa(*p, range.start, range.end);
        return;
    }
    MAData::precompute(key, params, range, reset);
}

void VOLMAData::dispose()
{
    for (const auto& candle : list()) {
        candle->volMaList.clear();
    }
    MAData::dispose();
}

void VOLMAData::calcuAndCacheVolMa(const std::vector<MaParam>& params, int start, int end)
{
    if (isEmpty() || params.empty()) {
        return;
    }
    // Volumes enter as doubles whatever their view kind.
    DoubleColumn converted;
    // Existing double views are read in place. Otherwise the volumes are converted into a local
    // column, which has to outlive the reader that points to it.
    const DoubleColumn* volumes = doubleViews(ViewField::vol);
    if (volumes == nullptr) {
        converted.reserve(list().size());
        for (const auto& candle : list()) {
            converted.push_back(candle->vol().toDouble());
        }
        volumes = &converted;
    }
    kernels::DoubleReader read;
    // Only the volume column is set, so this reader serves no other field.
    read.columns[static_cast<std::size_t>(ViewField::vol)] = volumes;
    std::vector<int> periods;
    periods.reserve(params.size());
    for (const MaParam& param : params) {
        periods.push_back(param.count);
    }
    if (DeferredResults* results = deferredResults()) {
        const auto outputs = kernels::slotOutputs(*results, DeferredResults::Target::volMa, params.size());
        kernels::movingAverages(
            read, ViewField::vol, length(), periods, start, end, [&](int i, std::size_t k, double v) { outputs[k]->put(i, v); });
        return;
    }
    kernels::movingAverages(read, ViewField::vol, length(), periods, start, end, [&](int i, std::size_t k, double v) {
        if (k == 0) {
            kernels::prefetchAhead(list(), i, &CandleModel::volMaList);
        }
        kernels::slot(candleAt(i).volMaList, k, params.size()) = BagNum::fromNum(v);
    });
}

std::optional<MinMax> VOLMAData::calcuVolMaMinmax(const std::vector<MaParam>& params, int start, int end)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    // An average over n candles includes its own, so with 100 candles and a smallest count of 20
    // the oldest value is at index 80. A span starting at 85 has none and yields no range.
    const int anchor = std::min(length() - *getMinCountByList(params), end - 1);
    if (anchor < start) {
        return std::nullopt;
    }
    if (!candleAt(anchor).isValidVolMaList()) {
        // Fills the whole list, so scrolling to older candles finds values already there.
        calcuAndCacheVolMa(params, 0, length());
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) { return MinMax::getMinMaxByList(c.volMaList); });
}

} // namespace lumo_kline
