#include "lumo_kline/src/indicators/ema_paint_object.h"

namespace lumo_kline {

EMAPaintObject::EMAPaintObject(EMAIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<EMAIndicator>(indicator, controller)
{
}

std::optional<MinMax> EMAPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void EMAPaintObject::paintChart(QPainter& /*canvas*/) {}

std::optional<QSizeF> EMAPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
