/*
 * Only the y of the first point matters here: the line takes its ends from the main chart's left
 * and right edges.
 */
#include "lumo_kline/src/draw_objects/horizontal_line_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/geometry_ext.h"

namespace lumo_kline {

void HorizontalLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    // The limits are inclusive, so a line exactly on the top or bottom edge still shows.
    if (p1 && rect.top() <= p1->y() && p1->y() <= rect.bottom()) {
        strokeWithLine(canvas, polylinePath({ { rect.left(), p1->y() }, { rect.right(), p1->y() } }));
    }
}

bool HorizontalLineDrawObject::hitTest(const IDrawContext& context, QPointF offset, bool)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    // Repeats the range check of draw, so a line scrolled out of view cannot be hit.
    return p1 && rect.top() <= p1->y() && p1->y() <= rect.bottom()
        && distanceToLine(offset, { rect.left(), p1->y() }, { rect.right(), p1->y() })
        <= config().hitTestMinDistance();
}

} // namespace lumo_kline
