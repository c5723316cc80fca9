#include "lumo_kline/src/indicators/candle_paint_object.h"

namespace lumo_kline {

CandlePaintObject::CandlePaintObject(CandleIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<CandleIndicator>(indicator, controller)
{
}

std::optional<MinMax> CandlePaintObject::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void CandlePaintObject::paintChart(QPainter& /*canvas*/) {}

void CandlePaintObject::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

void CandlePaintObject::paintExtraAboveChart(QPainter& /*canvas*/) {}

} // namespace lumo_kline
