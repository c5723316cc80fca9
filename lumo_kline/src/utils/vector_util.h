#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <vector>

namespace lumo_kline {

// The line a*x + b*y + c = 0.
struct LineEquation {
    double a = 0;
    double b = 0;
    double c = 0;

    static LineEquation fromPoints(QPointF p, QPointF q);
    // a*x + b*y + c
    double test(QPointF pt) const;
    double distanceFrom(QPointF pt) const;
};

// Four corners in order around the figure: p1-p2 and p4-p3 are one pair of
// opposite edges, p1-p4 and p2-p3 the other.
class Parallelogram {
public:
    Parallelogram(QPointF p1, QPointF p2, QPointF p3, QPointF p4) : p1(p1), p2(p2), p3(p3), p4(p4) {}

    // The channel on a-b whose parallel edge passes through c; the edges
    // a-p4 and b-p3 are vertical.
    static Parallelogram fromChannelPoint(QPointF a, QPointF b, QPointF c);

    std::array<QPointF, 4> points() const { return {p1, p2, p3, p4}; }
    QRectF bounds() const;
    // The line through the centre parallel to p1-p2, from p2's x to p1's x.
    std::array<QPointF, 2> middleLine() const;
    // Within `tolerance` of the figure when tolerance > 0, else exactly inside.
    bool include(QPointF p, double tolerance) const;

    QPointF p1;
    QPointF p2;
    QPointF p3;
    QPointF p4;
};

// v rotated by `angle` radians.
QPointF rotateVector(QPointF v, double angle);
// Where the line through p1 and p2, followed from p1 towards p2, meets the
// rectangle's edges: p1 and p2 when inside, then the top, bottom, left and
// right crossings that qualify.
std::vector<QPointF> reflectPointsOnRect(QPointF p1, QPointF p2, const QRectF& rect);
double distancePointToLineSegment(QPointF p, QPointF a, QPointF b);
// Distance to the ray starting at a through b.
double distancePointToRayLine(QPointF p, QPointF a, QPointF b);
bool isInsideOfParallelogramByVector(QPointF p, const Parallelogram& g);
bool isInsideParallelogramByLineEquation(QPointF p, const Parallelogram& g, double tolerance);

} // namespace lumo_kline
