/*
 * Draws a horizontal and a vertical line through p1 across the main chart and tests hits against
 * the same two lines. Both methods share one visibility check, so a cross that is not drawn cannot
 * be grabbed.
 */
#include "lumo_kline/src/draw_objects/cross_line_draw_object.h"

#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/geometry_ext.h"

#include <QPainterPath>

namespace lumo_kline {
namespace {

// Drawn and hit unless p lies outside the rectangle on both axes at once.
bool crossLineShown(QPointF p, const QRectF& rect)
{
    // With a rectangle from 0 to 100 on both axes, (150, 50) still shows its horizontal line,
    // while (150, 150) shows nothing.
    const bool xOutside = p.x() < rect.left() || p.x() > rect.right();
    const bool yOutside = p.y() < rect.top() || p.y() > rect.bottom();
    return !(xOutside && yOutside);
}

} // namespace

void CrossLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    if (!p1 || !crossLineShown(*p1, rect)) {
        return;
    }
    QPainterPath path;
    path.moveTo(rect.left(), p1->y());
    path.lineTo(rect.right(), p1->y());
    // A second moveTo starts a new subpath, so the two lines are not joined.
    path.moveTo(p1->x(), rect.top());
    path.lineTo(p1->x(), rect.bottom());
    strokeWithLine(canvas, path);
}

bool CrossLineDrawObject::hitTest(const IDrawContext& context, QPointF offset, bool isMove)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    if (!p1 || !crossLineShown(*p1, rect)) {
        return false;
    }
    // A distance of 5 becomes 50 for a move.
    const double tolerance = config().hitTestMinDistance() * (isMove ? 10 : 1);
    return distanceToLine(offset, { rect.left(), p1->y() }, { rect.right(), p1->y() }) <= tolerance
        || distanceToLine(offset, { p1->x(), rect.top() }, { p1->x(), rect.bottom() }) <= tolerance;
}

} // namespace lumo_kline
