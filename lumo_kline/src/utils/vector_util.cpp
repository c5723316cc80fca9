/*
 * Plane geometry on Qt points, with no state kept between calls. Distances to segments and rays
 * project the point onto the direction vector and take the rest from Pythagoras. The parallelogram
 * tests work either in coordinates along the figure's own edges or by distance to its edge lines,
 * and include picks one of them by the tolerance.
 */
#include "lumo_kline/src/utils/vector_util.h"

#include "lumo_kline/src/utils/geometry_ext.h"

#include <algorithm>
#include <cmath>

namespace lumo_kline {

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Distance from the end of `ap` to the line of a vector whose projection on
// it is `proj`; 0 within rounding.
double perpendicular(double d, double proj)
{
    // Rounding can leave d slightly below proj, and the root of a negative number would be NaN, so
    // a difference under 1e-6 counts as lying on the line. With d = 5 and proj = 3 the result is
    // 4.
    return d - proj >= 1e-6 ? std::sqrt(d * d - proj * proj) : 0.0;
}

} // namespace

LineEquation LineEquation::fromPoints(QPointF p, QPointF q)
{
    // The coefficients are not normalised, so test grows with the distance between p and q and
    // distanceFrom has to divide by it. (0,0) and (2,2) give a = 2, b = -2, c = 0; for (2,0) test
    // returns 4 and the distance is 4 / √8, about 1.41.
    return {q.y() - p.y(), p.x() - q.x(), -(p.x() * q.y() - p.y() * q.x())};
}

double LineEquation::test(QPointF pt) const
{
    return a * pt.x() + b * pt.y() + c;
}

double LineEquation::distanceFrom(QPointF pt) const
{
    return std::abs(test(pt)) / std::sqrt(a * a + b * b);
}

Parallelogram Parallelogram::fromChannelPoint(QPointF a, QPointF b, QPointF c)
{
    const double k = slope(b - a);
    const double intercept = c.y() - k * c.x();
    // The parallel edge is evaluated at the x of b and of a, which makes the side edges vertical.
    // With a = (0,0), b = (4,2), c = (1,3), k is 0.5 and the intercept 2.5, so p3 is (4,4.5) and
    // p4 is (0,2.5).
    return {a, b, QPointF(b.x(), k * b.x() + intercept), QPointF(a.x(), k * a.x() + intercept)};
}

QRectF Parallelogram::bounds() const
{
    const auto pts = points();
    double left = pts[0].x();
    double right = left;
    double top = pts[0].y();
    double bottom = top;
    for (const QPointF& p : pts) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::array<QPointF, 2> Parallelogram::middleLine() const
{
    const double k = slope(p2 - p1);
    const QPointF m = (p1 + p2 + p3 + p4) / 4.0;
    const double intercept = m.y() - k * m.x();
    return {QPointF(p2.x(), k * p2.x() + intercept), QPointF(p1.x(), k * p1.x() + intercept)};
}

bool Parallelogram::include(QPointF p, double tolerance) const
{
    return tolerance > 0 ? isInsideParallelogramByLineEquation(p, *this, tolerance)
                         : isInsideOfParallelogramByVector(p, *this);
}

QPointF rotateVector(QPointF v, double angle)
{
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    return {v.x() * cosA - v.y() * sinA, v.x() * sinA + v.y() * cosA};
}

std::vector<QPointF> reflectPointsOnRect(QPointF p1, QPointF p2, const QRectF& rect)
{
    const QPointF d = p2 - p1;
    const double k = slope(d);
    const double b0 = p2.y() - k * p2.x();
    std::vector<QPointF> result;
    if (include(rect, p1)) {
        result.push_back(p1);
    }
    if (include(rect, p2)) {
        result.push_back(p2);
    }
    for (const double edge : {rect.top(), rect.bottom()}) {
        // With k at 0 the division is impossible, so p2's x stands in; on a horizontal line d.y()
        // is 0 and the direction test below drops the edge anyway.
        const double x = k == 0 ? p2.x() : (edge - b0) / k;
        // A crossing counts only if it lies on the rectangle's side and ahead of p1 in the
        // direction of travel. From (2,2) through (4,4) in a rectangle from (0,0) to (10,6), the
        // top crossing (0,0) lies behind and is dropped, while the bottom one (6,6) is kept.
        if (rect.left() <= x && x <= rect.right() && ((d.y() > 0 && p1.y() < edge) || (d.y() < 0 && p1.y() > edge))) {
            result.emplace_back(x, edge);
        }
    }
    for (const double edge : {rect.left(), rect.right()}) {
        const double y = k * edge + b0;
        if (rect.top() <= y && y <= rect.bottom() && ((d.x() > 0 && edge > p1.x()) || (d.x() < 0 && edge < p1.x()))) {
            result.emplace_back(edge, y);
        }
    }
    return result;
}

double distancePointToLineSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const QPointF ap = p - a;
    const double t = dot(ab, ap);
    // The point lies behind a, or a and b coincide; a is then the nearest point. Returning here
    // also keeps a zero abLength out of the division below.
    if (t <= 0) {
        return length(ap);
    }
    const double abLength = length(ab);
    const double proj = t / abLength;
    // Past b the nearest point is b itself: for a = (0,0), b = (10,0), p = (13,4), proj is 13 and
    // the result is 5.
    if (proj - abLength > 1e-6) {
        return length(p - b);
    }
    return perpendicular(length(ap), proj);
}

double distancePointToRayLine(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const QPointF ap = p - a;
    const double t = dot(ab, ap);
    // A ray has no far end, so proj is not limited by b: the point (13,4) against (0,0)-(10,0)
    // gives 4 here, not the segment's 5.
    if (t > 0) {
        return perpendicular(length(ap), t / length(ab));
    }
    return length(ap);
}

bool isInsideOfParallelogramByVector(QPointF p, const Parallelogram& g)
{
    const QPointF u = g.p2 - g.p1;
    const QPointF v = g.p4 - g.p1;
    const QPointF w = p - g.p1;
    // Solves w = s*u + t*v by cross products; inside means both shares are within 0 to 1, edges
    // included. With u = (4,2), v = (0,2.5), w = (2,2), s is 0.5 and t is 0.4. A flat figure makes
    // c 0, the quotients become NaN or infinite, and the result is false.
    const double c = cross(u, v);
    const double s = cross(w, v) / c;
    const double t = cross(u, w) / c;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

bool isInsideParallelogramByLineEquation(QPointF p, const Parallelogram& g, double tolerance)
{
    const auto withinBand = [&](const LineEquation& first, const LineEquation& second) {
        const double norm = std::sqrt(first.a * first.a + first.b * first.b);
        const double width = std::abs(first.c - second.c) / norm;
        return !(std::abs(first.test(p)) / norm > width + tolerance || std::abs(second.test(p)) / norm > width + tolerance);
    };
    return withinBand(LineEquation::fromPoints(g.p1, g.p2), LineEquation::fromPoints(g.p4, g.p3))
        && withinBand(LineEquation::fromPoints(g.p1, g.p4), LineEquation::fromPoints(g.p2, g.p3));
}

} // namespace lumo_kline
