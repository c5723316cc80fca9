/*
 * Two opposite corners define the shape, and a single path serves both the fill and the outline.
 */
#include "lumo_kline/src/draw_objects/rectangle_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/utils/geometry_ext.h"

#include <QPainterPath>

namespace lumo_kline {

void RectangleDrawObject::draw(const IDrawContext&, QPainter& canvas)
{
    const auto p1 = allPointOffset(0);
    const auto p2 = allPointOffset(1);
    if (!p1 || !p2) {
        return;
    }
    QPainterPath path;
    path.addRect(spanRect(*p1, *p2));
    // Filling comes before stroking so the translucent body does not tint the inner half of the
    // outline.
    fillWithLineColor(canvas, path, config().drawParams().rectangleBgOpacity());
    strokeWithLine(canvas, path);
}

bool RectangleDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    // The inside counts as a hit, not just the border.
    return insideSpanOf(0, 1, offset);
}

void RectangleDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    drawFigureWhenReady(context, canvas);
}

} // namespace lumo_kline
