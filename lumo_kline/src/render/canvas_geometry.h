#pragma once

// Canvas conventions that Qt does differently: rectangles that exclude
// their right and bottom edges, and arcs whose positive sweep is clockwise
// on screen.

#include "lumo_kline/src/model/border_radius.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace lumo_kline {

// left <= x < right and top <= y < bottom (QRectF::contains includes the
// right and bottom edges).
bool rectContains(const QRectF& rect, QPointF point);

// Adds the arc of the oval `oval` from `startAngle` over `sweepAngle`,
// radians, 0 at three o'clock, positive clockwise on screen (y down). With
// forceMoveTo the arc starts a new sub-path, otherwise a line joins the
// current point to the arc's start.
void addArc(QPainterPath& path, const QRectF& oval, double startAngle, double sweepAngle, bool forceMoveTo = false);

// A rectangle with elliptical corners; radii too large for the rectangle are
// scaled down together.
QPainterPath roundedRectPath(const QRectF& rect, const BorderRadius& radius);

} // namespace lumo_kline
