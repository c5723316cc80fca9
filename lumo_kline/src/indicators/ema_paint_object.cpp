/*
 * Paints the EMA lines and their tips from the emaList stored in each candle. The range, the line
 * colours and the tips all take their periods from calcParams(), so they stay in step when the
 * record's periods change.
 */
#include "lumo_kline/src/indicators/ema_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

namespace lumo_kline {

EMAPaintObject::EMAPaintObject(EMAIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<EMAIndicator>(indicator, controller)
{
}

std::optional<MinMax> EMAPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuEmaMinmax(indicator().calcParams(), start, end);
}

void EMAPaintObject::paintChart(QPainter& canvas)
{
    const EMAIndicator& ema = indicator();
    // The lambda picks one period's value out of a candle; its second argument is a slot in
    // emaList, not a period length.
    paintPeriodLines(canvas, *this, periodLineColors(ema.calcParams()), ema.lineWidth(),
        [](const CandleModel& candle, std::size_t period) { return slotValue(candle.emaList, period); });
}

std::optional<QSizeF> EMAPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    // tipsCandle chooses the candle from the given model and offset; without one, nothing is
    // drawn.
    if (!candle) {
        return std::nullopt;
    }
    return paintTipsLine(canvas, periodTipsSpans(candle->emaList, indicator().calcParams(), klineData().req().precision), rect,
        indicator().tipsPadding());
}

} // namespace lumo_kline
