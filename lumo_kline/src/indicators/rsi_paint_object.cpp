/*
 * Supplies the RSI-specific parts of the shared sub-chart painter: the value range, the lines and
 * the tips. The base class calls them from initState, paintChart and paintTips. Range, lines and
 * tips all work from the indicator's calcParams, whose positions match the slots of each candle's
 * rsiList.
 */
#include "lumo_kline/src/indicators/rsi_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

#include <cmath>

namespace lumo_kline {

RSIPaintObject::RSIPaintObject(RSIIndicator& indicator, IPaintController& controller)
    : SubChartPaintObject<RSIIndicator>(indicator, controller)
{
}

std::optional<MinMax> RSIPaintObject::calcuMinmax(int start, int end)
{
    return klineData().calcuRsiMinmax(indicator().calcParams(), start, end);
}

void RSIPaintObject::paintSeries(QPainter& canvas)
{
    const RSIIndicator& rsi = indicator();
    // The callback receives a period's position in calcParams, not its length, and reads the same
    // slot of rsiList.
    paintPeriodLines(canvas, *this, periodLineColors(rsi.calcParams()), rsi.lineWidth(),
        [](const CandleModel& candle, std::size_t period) { return slotValue(candle.rsiList, period); });
}

std::vector<TipsSpan> RSIPaintObject::tipsSpans(const CandleModel& candle) const
{
    // RSI values are doubles; each is read as the decimal of its shortest text.
    std::vector<std::optional<BagNum>> values;
    values.reserve(candle.rsiList.size());
    for (const std::optional<double>& value : candle.rsiList) {
        // Missing, NaN and infinite values become empty entries instead of being skipped, so later
        // values keep their period: {55.5, none, 48} stays three entries long.
        values.push_back(value && std::isfinite(*value)
                ? std::optional<BagNum>(BagNum::fromDecimal(toDecimal(*value)))
                : std::nullopt);
    }
    return periodTipsSpans(values, indicator().calcParams(), indicator().precision());
}

} // namespace lumo_kline
