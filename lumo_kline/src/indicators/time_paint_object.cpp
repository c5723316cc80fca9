#include "lumo_kline/src/indicators/time_paint_object.h"

namespace lumo_kline {

TimePaintObject::TimePaintObject(TimeIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<TimeIndicator>(indicator, controller)
{
}

void TimePaintObject::paintChart(QPainter& /*canvas*/) {}

} // namespace lumo_kline
