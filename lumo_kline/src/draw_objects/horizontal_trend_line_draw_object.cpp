/*
 * Levelness is kept when points move, not when they are painted, so both horizontal figures share
 * this one update rule.
 */
#include "lumo_kline/src/draw_objects/horizontal_trend_line_draw_object.h"

namespace lumo_kline {

void updateHorizontalFigurePoint(std::vector<PointPtr>& points, Point& point, QPointF offset)
{
    const Point* first = points.empty() ? nullptr : points.front().get();
    if (point.index == 0) {
        point.offset = offset;
        for (const auto& other : points) {
            // Entries may be null, and the moved point already has its full offset.
            if (other && other.get() != &point) {
                other->offset.setY(offset.y());
            }
        }
        return;
    }
    point.offset = first ? QPointF(offset.x(), first->offset.y()) : offset;
}

void HorizontalTrendLineDrawObject::onUpdateDrawPoint(Point& point, QPointF offset)
{
    updateHorizontalFigurePoint(overlay().points(), point, offset);
}

} // namespace lumo_kline
