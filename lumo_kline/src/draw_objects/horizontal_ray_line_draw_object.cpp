/*
 * Point moves go through the shared horizontal-figure rule, while painting and hit testing stay
 * with the ray class.
 */
#include "lumo_kline/src/draw_objects/horizontal_ray_line_draw_object.h"

#include "lumo_kline/src/draw_objects/horizontal_trend_line_draw_object.h"

namespace lumo_kline {

void HorizontalRayLineDrawObject::onUpdateDrawPoint(Point& point, QPointF offset)
{
    updateHorizontalFigurePoint(overlay().points(), point, offset);
}

} // namespace lumo_kline
