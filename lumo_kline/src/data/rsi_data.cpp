#include "lumo_kline/src/data/rsi_data.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void RSIData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<std::vector<RsiParam>>(&params); p && key == IndicatorKey(IndicatorType::rsi)) {
        calcuAndCacheRsi(*p);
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
    if (isEmpty() || params.empty()) {
        return;
    }
    const std::size_t n = params.size();
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        for (std::size_t k = 0; k < n; ++k) {
            const int p = params[k].count;
            if (p < 1 || length() <= p) {
                continue;
            }
            for (const auto& candle : list()) {
                if (candle->rsiList.size() != n) {
                    candle->rsiList.assign(n, std::nullopt);
                }
            }
            kernels::rsi(read, length(), p, [&](int i, double v) { kernels::slot(candleAt(i).rsiList, k, n) = v; });
        }
    });
}

std::optional<MinMax> RSIData::calcuRsiMinmax(const std::vector<RsiParam>& params, int start, int end, bool needRecalculate)
{
    if (params.empty() || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    const int anchor = std::min(length() - *getMinCountByList(params) - 1, end - 1);
    const CandlePtr anchorCandle = getCandle(anchor);
    if (needRecalculate || (anchorCandle && !anchorCandle->isValidRsiList())) {
        for (const auto& candle : list()) {
            candle->rsiList.clear();
        }
        calcuAndCacheRsi(params);
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) { return c.rsiListMinmax(); });
}

} // namespace lumo_kline
