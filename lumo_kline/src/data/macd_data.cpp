#include "lumo_kline/src/data/macd_data.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void MACDData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<MACDParam>(&params); p && key == IndicatorKey(IndicatorType::macd)) {
        calcuAndCacheMacd(*p);
        return;
    }
    EMAData::precompute(key, params, range, reset);
}

namespace {

void clearMacd(const CandleList& candles)
{
    for (const auto& candle : candles) {
        candle->macdDif.reset();
        candle->macdDea.reset();
        candle->macdBar.reset();
    }
}

} // namespace

void MACDData::dispose()
{
    clearMacd(list());
    EMAData::dispose();
}

void MACDData::calcuAndCacheMacd(const MACDParam& param)
{
    if (!param.isValid(length())) {
        return;
    }
    kernels::withReader(*this, {ViewField::close}, [&](const auto& read) {
        kernels::macd(read, length(), param.s, param.l, param.m, [&](int i, const auto& dif, const auto& dea, const auto& bar) {
            CandleModel& c = candleAt(i);
            c.macdDif = kernels::toBag(dif);
            c.macdDea = kernels::toBag(dea);
            c.macdBar = kernels::toBag(bar);
        });
    });
}

std::optional<MinMax> MACDData::calcuMacdMinmax(const MACDParam& param, int start, int end, bool needRecalculate)
{
    if (!param.isValid(length()) || !checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    const int anchor = std::min(length() - (std::max(param.s, param.l) + param.m), end - 1);
    if (anchor < start) {
        return std::nullopt;
    }
    const CandleModel& a = candleAt(anchor);
    if (needRecalculate || !a.macdDif || !a.macdDea || !a.macdBar) {
        clearMacd(list());
        calcuAndCacheMacd(param);
    }
    return unionOfRanges(anchor, start, [](const CandleModel& c) {
        return MinMax::getMinMaxByList({c.macdDif, c.macdDea, c.macdBar});
    });
}

} // namespace lumo_kline
