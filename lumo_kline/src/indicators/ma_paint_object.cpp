#include "lumo_kline/src/indicators/ma_paint_object.h"

namespace lumo_kline {

MAPaintObject::MAPaintObject(MAIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<MAIndicator>(indicator, controller)
{
}

std::optional<MinMax> MAPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void MAPaintObject::paintChart(QPainter& /*canvas*/) {}

std::optional<QSizeF> MAPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
