#include "lumo_kline/src/indicators/rsi_paint_object.h"

namespace lumo_kline {

RSIPaintObject::RSIPaintObject(RSIIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<RSIIndicator>(indicator, controller)
{
}

std::optional<MinMax> RSIPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void RSIPaintObject::paintChart(QPainter& /*canvas*/) {}

void RSIPaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> RSIPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
