#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace lumo_kline {

// Both coordinates finite.
bool isFiniteOffset(QPointF p);
// Exact comparison (QPointF's == is fuzzy).
bool sameOffset(QPointF a, QPointF b);
// The rectangle spanned by two positions.
QRectF spanRect(QPointF a, QPointF b);
// The colour with alpha round(opacity * 255), opacity clamped to [0, 1].
QColor colorWithOpacity(QColor color, double opacity);
// An open path through the points in order; empty for no points.
QPainterPath polylinePath(const std::vector<QPointF>& points);
// The part inside `rect` of the ray from p1 through p2, as an open path.
QPainterPath rayPath(QPointF p1, QPointF p2, const QRectF& rect);

} // namespace lumo_kline
