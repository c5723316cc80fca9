#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace lumo_kline {

class Parallelogram;

// Offsets are vectors here: x grows to the right, y downward.
double dot(QPointF a, QPointF b);
// a.x * b.y - a.y * b.x
double cross(QPointF a, QPointF b);
// dy / dx; 0 when dx is 0.
double slope(QPointF v);
// v / |v|; the zero offset for the zero offset.
QPointF normalized(QPointF v);
// Signed angle from `from` to `to` in (-pi, pi]; 0 for equal offsets.
double angleToSigned(QPointF from, QPointF to);
// Distance from p to the infinite line through a and b (NaN for a == b).
double distanceToLine(QPointF p, QPointF a, QPointF b);
// The channel on the line a-b whose parallel edge passes through p.
Parallelogram genParalleChannelByLine(QPointF p, QPointF a, QPointF b);
// p with x kept in [left, right] and y in [top, bottom].
QPointF clamp(QPointF p, const QRectF& rect);
// Edges included.
bool include(const QRectF& rect, QPointF p);
// The rectangle with its top moved down by dy, never below its bottom.
QRectF shiftYAxis(const QRectF& rect, double dy);
// Width or height above 0.
bool nonzero(const QSizeF& size);

} // namespace lumo_kline
