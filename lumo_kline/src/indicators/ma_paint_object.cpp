/*
 * Paints simple moving averages, one line per configured period, together with their tips line.
 * The range, the lines and the tips all use the indicator's calcParams, whose order must match the
 * slots of a candle's maList.
 */
#include "lumo_kline/src/indicators/ma_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

namespace lumo_kline {

MAPaintObject::MAPaintObject(MAIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<MAIndicator>(indicator, controller)
{
}

std::optional<MinMax> MAPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuMaMinmax(indicator().calcParams(), start, end);
}

void MAPaintObject::paintChart(QPainter& canvas)
{
    const MAIndicator& ma = indicator();
    // A candle whose maList is shorter than the period index yields no value through slotValue, so
    // it adds no point.
    paintPeriodLines(canvas, *this, periodLineColors(ma.calcParams()), ma.lineWidth(),
        [](const CandleModel& candle, std::size_t period) { return slotValue(candle.maList, period); });
}

std::optional<QSizeF> MAPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    // Without a candle to describe, nothing is drawn and no size is reported.
    if (!candle) {
        return std::nullopt;
    }
    return paintTipsLine(canvas, periodTipsSpans(candle->maList, indicator().calcParams(), klineData().req().precision), rect,
        indicator().tipsPadding());
}

} // namespace lumo_kline
