/*
 * Draws the trend line through its base class and then adds two short strokes at p2 as an
 * arrowhead.
 */
#include "lumo_kline/src/draw_objects/arrow_line_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/render/canvas_geometry.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/utils/vector_util.h"

namespace lumo_kline {

void ArrowLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    TrendLineDrawObject::draw(context, canvas);
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    if (!p1 || !p2 || !rectContains(context.mainRect(), *p2)) {
        return;
    }
    const DrawParams& params = config().drawParams();
    // Points from the tip back towards p1. For a line running left to right and a length of 10 it
    // is (-10, 0); turning it by plus and minus the arrow angle gives the two barbs.
    const QPointF back = normalized(*p1 - *p2) * params.arrowsLen();
    strokeWithLine(canvas, polylinePath({ *p2, *p2 + rotateVector(back, params.arrowsRadians()) }));
    strokeWithLine(canvas, polylinePath({ *p2, *p2 + rotateVector(back, -params.arrowsRadians()) }));
}

} // namespace lumo_kline
