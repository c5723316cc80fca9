#include "lumo_kline/src/data/sar_data.h"

#include "lumo_kline/src/data/indicator_kernels.h"

#include <algorithm>

namespace lumo_kline {

void SARData::precompute(const IndicatorKey& key, const CalcParams& params, Range range, bool reset)
{
    if (const auto* p = std::get_if<SARParam>(&params);
        p && (key == IndicatorKey(IndicatorType::sar) || key == IndicatorKey(IndicatorType::subSar))) {
        calcuAndCacheSar(*p);
        return;
    }
    BOLLData::precompute(key, params, range, reset);
}

void SARData::dispose()
{
    for (const auto& candle : list()) {
        candle->sarCaches.clear();
    }
    BOLLData::dispose();
}

void SARData::calcuAndCacheSar(const SARParam& param)
{
    if (isEmpty()) {
        return;
    }
    kernels::withReader(*this, {ViewField::high, ViewField::low}, [&](const auto& read) {
        kernels::sar(read, length(), param.startAf, param.step, param.maxAf, [&](int i, const auto& value, int flag) {
            SarValues& values = candleAt(i).sarEntry(param);
            values.value = kernels::toBag(value);
            values.flag = flag;
        });
    });
}

std::optional<MinMax> SARData::calcuSarMinmax(const SARParam& param, int start, int end)
{
    if (!checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    const SarValues* a = candleAt(end - 1).sar(param);
    if (a == nullptr || !a->value || !a->flag) {
        calcuAndCacheSar(param);
    }
    return unionOfRanges(end - 1, start, [&](const CandleModel& c) -> std::optional<MinMax> {
        const SarValues* v = c.sar(param);
        return v && v->value ? std::optional<MinMax>(MinMax(*v->value, *v->value)) : std::nullopt;
    });
}

} // namespace lumo_kline
