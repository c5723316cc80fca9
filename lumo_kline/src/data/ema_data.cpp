#include "lumo_kline/src/data/ema_data.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void EMAData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<MaParam>>(&params); p && key == IndicatorKey(IndicatorType::ema)) {
        calcuAndCacheEma(*p);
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
    if (isEmpty() || params.empty()) {
        return;
    }
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        for (std::size_t k = 0; k < params.size(); ++k) {
            kernels::ema(read, length(), params[k].count, [&](int i, const auto& v) {
                kernels::slot(candleAt(i).emaList, k, params.size()) = kernels::toBag(v);
            });
        }
    });
}

std::optional<MinMax> EMAData::calcuEmaMinmax(const std::vector<MaParam>& params, int start, int end, bool needRecalculate)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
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
