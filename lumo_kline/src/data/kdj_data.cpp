#include "lumo_kline/src/data/kdj_data.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void KDJData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<KDJParam>(&params); p && key == IndicatorKey(IndicatorType::kdj)) {
        calcuAndCacheKDJ(*p, 0, length());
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

void KDJData::calcuAndCacheKDJ(const KDJParam& param, int start, int end)
{
    kernels::withReader(*this, {ViewField::high, ViewField::low, ViewField::close}, [&](const auto& read) {
        kernels::kdj(read, length(), param.n, param.m1, param.m2, start, end, [&](int i, const auto& k, const auto& d, const auto& j) {
            CandleModel& c = candleAt(i);
            c.kdjK = kernels::toBag(k);
            c.kdjD = kernels::toBag(d);
            c.kdjJ = kernels::toBag(j);
        });
    });
}

std::optional<MinMax> KDJData::calcuKdjMinmax(const KDJParam& param, int start, int end, bool needRecalculate)
{
    if (!(param.n > 0 && param.m1 > 0 && param.m2 > 0 && length() >= param.n) || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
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
