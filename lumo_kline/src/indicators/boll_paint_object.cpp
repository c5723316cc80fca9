#include "lumo_kline/src/indicators/boll_paint_object.h"

namespace lumo_kline {

BOLLPaintObject::BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<BOLLIndicator>(indicator, controller)
    , m_isInSub(indicator.key() == IndicatorKey(IndicatorType::subBoll))
{
}

std::optional<MinMax> BOLLPaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void BOLLPaintObject::paintChart(QPainter& /*canvas*/) {}

void BOLLPaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> BOLLPaintObject::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

} // namespace lumo_kline
