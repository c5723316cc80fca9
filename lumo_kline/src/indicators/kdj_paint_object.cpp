#include "lumo_kline/src/indicators/kdj_paint_object.h"

namespace lumo_kline {

KDJPaintObject::KDJPaintObject(KDJIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<KDJIndicator>(indicator, controller)
{
}

std::optional<MinMax> KDJPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void KDJPaintObject::paintChart(QPainter& /*canvas*/) {}

void KDJPaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> KDJPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
