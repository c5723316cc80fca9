/*
 * Both methods need the two stored points; the ray is painted against the main chart's rectangle.
 */
#include "lumo_kline/src/draw_objects/ray_line_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/vector_util.h"

namespace lumo_kline {

void RayLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    if (p1 && p2) {
        strokeWithLine(canvas, rayPath(*p1, *p2, context.mainRect()));
    }
}

bool RayLineDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    // The distance is measured to the ray itself, without the chart rectangle, so points beyond p2
    // count as well.
    return p1 && p2 && distancePointToRayLine(offset, *p1, *p2) <= config().hitTestMinDistance();
}

} // namespace lumo_kline
