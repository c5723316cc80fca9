#include "lumo_kline/src/indicators/volume_paint_object.h"

namespace lumo_kline {

VolumePaintObject::VolumePaintObject(VolumeIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<VolumeIndicator>(indicator, controller)
    , m_isInSub(indicator.key() == IndicatorKey(IndicatorType::subVol))
{
}

std::optional<MinMax> VolumePaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void VolumePaintObject::paintChart(QPainter& /*canvas*/) {}

void VolumePaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> VolumePaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
