/*
 * Gives Qt paths and rectangles the conventions of a canvas with clockwise radians. A rounded
 * rectangle is built in steps: negative radii become 0, one common factor shrinks them all to fit
 * the sides, then the path runs clockwise from the top edge, with addArc drawing the corners.
 */
#include "lumo_kline/src/render/canvas_geometry.h"

#include <QtMath>

#include <algorithm>
#include <numbers>

namespace lumo_kline {

bool rectContains(const QRectF& rect, QPointF point)
{
    // Half-open, so of two rectangles meeting at x = 10 only the right one holds a point there.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

void addArc(QPainterPath& path, const QRectF& oval, double startAngle, double sweepAngle, bool forceMoveTo)
{
    // Qt measures degrees counter-clockwise.
    const double start = -qRadiansToDegrees(startAngle);
    const double sweep = -qRadiansToDegrees(sweepAngle);
    // On an empty path arcTo would first draw a line from (0, 0).
    if (forceMoveTo || path.elementCount() == 0) {
        path.arcMoveTo(oval, start);
    }
    path.arcTo(oval, start, sweep);
}

namespace {

Radius nonNegative(Radius r)
{
    // With 0.0 as the first argument, a NaN radius also becomes 0.
    return { std::max(0.0, r.x), std::max(0.0, r.y) };
}

// The factor that makes the radii along each side fit its length.
double fitScale(const QRectF& rect, const BorderRadius& r)
{
    double scale = 1;
    const auto fit = [&](double length, double a, double b) {
        // Radii 80 and 120 on a side of 100 give 100 / 200 = 0.5; the smallest factor of the four
        // sides wins. The second test avoids dividing by zero when the length is negative.
        if (a + b > length && a + b > 0) {
            scale = std::min(scale, length / (a + b));
        }
    };
    fit(rect.width(), r.topLeft.x, r.topRight.x);
    fit(rect.width(), r.bottomLeft.x, r.bottomRight.x);
    fit(rect.height(), r.topLeft.y, r.bottomLeft.y);
    fit(rect.height(), r.topRight.y, r.bottomRight.y);
    return scale;
}

} // namespace

QPainterPath roundedRectPath(const QRectF& rect, const BorderRadius& radius)
{
    BorderRadius r{ nonNegative(radius.topLeft), nonNegative(radius.topRight), nonNegative(radius.bottomLeft),
        nonNegative(radius.bottomRight) };
    QPainterPath path;
    if (r == BorderRadius{}) {
        path.addRect(rect);
        return path;
    }
    const double s = fitScale(rect, r);
    for (Radius* c : { &r.topLeft, &r.topRight, &r.bottomLeft, &r.bottomRight }) {
        c->x *= s;
        c->y *= s;
    }
    constexpr double pi = std::numbers::pi;
    const double l = rect.left();
    const double t = rect.top();
    const double rt = rect.right();
    const double b = rect.bottom();
    path.moveTo(l + r.topLeft.x, t);
    path.lineTo(rt - r.topRight.x, t);
    // The oval is twice the radii in size, and the quarter turn starts at twelve o'clock, where
    // the top edge ended.
    addArc(path, QRectF(rt - 2 * r.topRight.x, t, 2 * r.topRight.x, 2 * r.topRight.y), -pi / 2, pi / 2);
    path.lineTo(rt, b - r.bottomRight.y);
    addArc(path, QRectF(rt - 2 * r.bottomRight.x, b - 2 * r.bottomRight.y, 2 * r.bottomRight.x, 2 * r.bottomRight.y),
        0, pi / 2);
    path.lineTo(l + r.bottomLeft.x, b);
    addArc(path, QRectF(l, b - 2 * r.bottomLeft.y, 2 * r.bottomLeft.x, 2 * r.bottomLeft.y), pi / 2, pi / 2);
    path.lineTo(l, t + r.topLeft.y);
    addArc(path, QRectF(l, t, 2 * r.topLeft.x, 2 * r.topLeft.y), pi, pi / 2);
    path.closeSubpath();
    return path;
}

} // namespace lumo_kline
