#include "lumo_kline/src/indicators/vol_ma_paint_object.h"

namespace lumo_kline {

VolMaPaintObject::VolMaPaintObject(VolMaIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<VolMaIndicator>(indicator, controller)
{
}

std::optional<MinMax> VolMaPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void VolMaPaintObject::paintChart(QPainter& /*canvas*/) {}

std::optional<QSizeF> VolMaPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
