#include "lumo_kline/src/indicators/kdj_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"

namespace lumo_kline {

KDJPaintObject::KDJPaintObject(KDJIndicator& indicator, IPaintController& controller)
    : PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<KDJIndicator>>>(indicator, controller)
{
}

std::optional<MinMax> KDJPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuKdjMinmax(indicator().calcParam(), start, end);
}

void KDJPaintObject::paintChart(QPainter& /*canvas*/) {}

void KDJPaintObject::onCross(QPainter& canvas, QPointF offset)
{
    paintYAxisMarkOnCross(canvas, offset, indicator().precision());
}

std::optional<QSizeF> KDJPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    const auto& ind = indicator();
    return paintTipsLine(canvas,
        completeTipsSpans(
            { { ind.ktips(), candle->kdjK }, { ind.dtips(), candle->kdjD }, { ind.jtips(), candle->kdjJ } }, ind.precision()),
        rect, ind.tipsPadding());
}

} // namespace lumo_kline
