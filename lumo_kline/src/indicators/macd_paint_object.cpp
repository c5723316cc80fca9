#include "lumo_kline/src/indicators/macd_paint_object.h"

namespace lumo_kline {

MACDPaintObject::MACDPaintObject(MACDIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<MACDIndicator>(indicator, controller)
{
}

std::optional<MinMax> MACDPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void MACDPaintObject::paintChart(QPainter& /*canvas*/) {}

void MACDPaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> MACDPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
