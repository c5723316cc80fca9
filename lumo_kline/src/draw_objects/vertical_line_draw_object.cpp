/*
 * Only the x of the first point matters here: the line takes its ends from the main chart's top
 * and bottom edges.
 */
#include "lumo_kline/src/draw_objects/vertical_line_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/geometry_ext.h"

namespace lumo_kline {

void VerticalLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    // The limits are inclusive, so a line exactly on the left or right edge still shows.
    if (p1 && rect.left() <= p1->x() && p1->x() <= rect.right()) {
        strokeWithLine(canvas, polylinePath({ { p1->x(), rect.top() }, { p1->x(), rect.bottom() } }));
    }
}

bool VerticalLineDrawObject::hitTest(const IDrawContext& context, QPointF offset, bool)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    // Repeats the range check of draw, so a line scrolled out of view cannot be hit.
    return p1 && rect.left() <= p1->x() && p1->x() <= rect.right()
        && distanceToLine(offset, { p1->x(), rect.top() }, { p1->x(), rect.bottom() })
        <= config().hitTestMinDistance();
}

} // namespace lumo_kline
