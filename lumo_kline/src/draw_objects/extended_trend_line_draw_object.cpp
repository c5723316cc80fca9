/*
 * Draws the line through p1 and p2 across the main chart and tests hits by the distance to that
 * line. Nothing is drawn or hit until both points have offsets.
 */
#include "lumo_kline/src/draw_objects/extended_trend_line_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/utils/vector_util.h"

namespace lumo_kline {

void ExtendedTrendLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    if (!p1 || !p2) {
        return;
    }
    const QRectF rect = context.mainRect();
    // The two calls swap the points to cover both directions, and the results are joined into one
    // path so that a single stroke draws the line.
    std::vector<QPointF> points = reflectPointsOnRect(*p1, *p2, rect);
    const std::vector<QPointF> back = reflectPointsOnRect(*p2, *p1, rect);
    points.insert(points.end(), back.begin(), back.end());
    strokeWithLine(canvas, polylinePath(points));
}

bool ExtendedTrendLineDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    return p1 && p2 && distanceToLine(offset, *p1, *p2) <= config().hitTestMinDistance();
}

} // namespace lumo_kline
