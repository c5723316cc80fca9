/*
 * Small vector and rectangle helpers on Qt's floating-point types. The line and channel functions
 * hand their work to LineEquation and Parallelogram; the others compute directly.
 */
#include "lumo_kline/src/utils/geometry_ext.h"

#include "lumo_kline/src/utils/vector_util.h"

#include <algorithm>
#include <cmath>

namespace lumo_kline {

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double slope(QPointF v)
{
    // A vertical offset gives the same 0 as a horizontal one.
    return v.x() == 0 ? 0.0 : v.y() / v.x();
}

QPointF normalized(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    if (length == 0) {
        return {0, 0};
    }
    const double scale = 1.0 / length;
    return {v.x() * scale, v.y() * scale};
}

double angleToSigned(QPointF from, QPointF to)
{
    // Compares coordinates exactly, whereas QPointF's own == is approximate.
    if (from.x() == to.x() && from.y() == to.y()) {
        return 0.0;
    }
    // From (1, 0) to (0, 1) cross is 1 and dot is 0, giving pi/2, which is clockwise on screen as
    // y grows downward.
    return std::atan2(cross(from, to), dot(from, to));
}

double distanceToLine(QPointF p, QPointF a, QPointF b)
{
    return LineEquation::fromPoints(a, b).distanceFrom(p);
}

Parallelogram genParalleChannelByLine(QPointF p, QPointF a, QPointF b)
{
    return Parallelogram::fromChannelPoint(a, b, p);
}

QPointF clamp(QPointF p, const QRectF& rect)
{
    return {std::max(rect.left(), std::min(p.x(), rect.right())), std::max(rect.top(), std::min(p.y(), rect.bottom()))};
}

bool include(const QRectF& rect, QPointF p)
{
    return rect.left() <= p.x() && p.x() <= rect.right() && rect.top() <= p.y() && p.y() <= rect.bottom();
}

QRectF shiftYAxis(const QRectF& rect, double dy)
{
    QRectF shifted = rect;
    // setTop keeps the bottom edge, so the height changes: top 10, bottom 100 and dy 30 give
    // height 60.
    shifted.setTop(std::min(rect.top() + dy, rect.bottom()));
    return shifted;
}

bool nonzero(const QSizeF& size)
{
    return size.width() > 0 || size.height() > 0;
}

} // namespace lumo_kline
