#include "lumo_kline/src/indicators/macd_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"

namespace lumo_kline {

MACDPaintObject::MACDPaintObject(MACDIndicator& indicator, IPaintController& controller)
    : PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<MACDIndicator>>>(indicator, controller)
{
}

std::optional<MinMax> MACDPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuMacdMinmax(indicator().calcParam(), start, end);
}

void MACDPaintObject::paintChart(QPainter& /*canvas*/) {}

void MACDPaintObject::onCross(QPainter& canvas, QPointF offset)
{
    paintYAxisMarkOnCross(canvas, offset, indicator().precision());
}

std::optional<QSizeF> MACDPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    const auto& ind = indicator();
    return paintTipsLine(canvas,
        completeTipsSpans(
            { { ind.difTips(), candle->macdDif }, { ind.deaTips(), candle->macdDea }, { ind.macdTips(), candle->macdBar } }, ind.precision()),
        rect, ind.tipsPadding());
}

} // namespace lumo_kline
