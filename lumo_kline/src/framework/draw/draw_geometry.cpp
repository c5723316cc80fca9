/*
 * Position, colour and path helpers for the drawing tools, free of any state.
 */
#include "lumo_kline/src/framework/draw/draw_geometry.h"

#include "lumo_kline/src/utils/vector_util.h"

#include <algorithm>
#include <cmath>

namespace lumo_kline {

bool isFiniteOffset(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool sameOffset(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

QRectF spanRect(QPointF a, QPointF b)
{
    // Taking min and max per axis keeps width and height non-negative whichever corner comes
    // first.
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QColor colorWithOpacity(QColor color, double opacity)
{
    // The opacity replaces the colour's own alpha rather than scaling it: 0.5 gives 127.5, rounded
    // to 128.
    color.setAlpha(static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
    return color;
}

QPainterPath polylinePath(const std::vector<QPointF>& points)
{
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            path.moveTo(points[i]);
        } else {
            path.lineTo(points[i]);
        }
    }
    return path;
}

QPainterPath rayPath(QPointF p1, QPointF p2, const QRectF& rect)
{
    return polylinePath(reflectPointsOnRect(p1, p2, rect));
}

} // namespace lumo_kline
