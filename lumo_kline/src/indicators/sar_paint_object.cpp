#include "lumo_kline/src/indicators/sar_paint_object.h"

namespace lumo_kline {

SARPaintObject::SARPaintObject(SARIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<SARIndicator>(indicator, controller)
    , m_isInSub(indicator.key() == IndicatorKey(IndicatorType::subSar))
{
}

std::optional<MinMax> SARPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void SARPaintObject::paintChart(QPainter& /*canvas*/) {}

void SARPaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> SARPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
