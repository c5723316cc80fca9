/*
 * The finished figure is a dashed p1-p2 line plus levels painted by the inherited drawFibLevels,
 * while the preview puts the pointer in p2's place.
 */
#include "lumo_kline/src/draw_objects/fib_retracement_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/utils/geometry_ext.h"

namespace lumo_kline {

void FibRetracementDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = allPointOffset(0);
    const auto p2 = allPointOffset(1);
    if (!p1 || !p2) {
        return;
    }
    strokeDashed(canvas, polylinePath({ *p1, *p2 }));
    // The height is signed: p1 at y 300 and p2 at y 100 give 200, swapped points give -200.
    drawFibLevels(context, canvas, *p1, *p2, p1->y() - p2->y());
}

bool FibRetracementDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    return insideSpanOf(0, 1, offset);
}

void FibRetracementDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = allPointOffset(0);
    if (isReady() && p1) {
        drawFibLevels(context, canvas, *p1, pointer()->offset, p1->y() - pointer()->offset.y());
    }
    drawConnectingLine(context, canvas);
}

} // namespace lumo_kline
