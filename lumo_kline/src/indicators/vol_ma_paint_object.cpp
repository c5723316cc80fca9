/*
 * Computes the volume averages' range, draws their lines and writes their tips. Each step uses the
 * indicator's calcParams, and both lines and tips read the candle's volMaList by period position.
 */
#include "lumo_kline/src/indicators/vol_ma_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

namespace lumo_kline {

VolMaPaintObject::VolMaPaintObject(VolMaIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<VolMaIndicator>(indicator, controller)
{
}

std::optional<MinMax> VolMaPaintObject::initState(int start, int end)
{
    // An empty result means there is no range to report, and the computation is not started.
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuVolMaMinmax(indicator().calcParams(), start, end);
}

void VolMaPaintObject::paintChart(QPainter& canvas)
{
    const VolMaIndicator& volMa = indicator();
    // Slot 0 belongs to the first entry of calcParams, slot 1 to the second, whatever their period
    // lengths.
    paintPeriodLines(canvas, *this, periodLineColors(volMa.calcParams()), volMa.lineWidth(),
        [](const CandleModel& candle, std::size_t period) { return slotValue(candle.volMaList, period); });
}

std::optional<QSizeF> VolMaPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    // The number of decimals follows the current request's precision, not the indicator's own
    // precision().
    return paintTipsLine(canvas, periodTipsSpans(candle->volMaList, indicator().calcParams(), klineData().req().precision), rect,
        indicator().tipsPadding());
}

} // namespace lumo_kline
