#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/render/circular_interval_list.h"
#include "lumo_kline/src/render/paint.h"

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>

#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace lumo_kline {

// Dash pattern used when none is given: 5 drawn, 3 skipped.
inline const std::vector<double> kDefaultDashPattern{ 5, 3 };

// Not empty, every length above 0 (a walk with such a pattern always ends).
bool isValidDashPattern(std::span<const double> pattern);

// The dashed copy of `path`: each contour is walked from its start taking
// lengths from `intervals`, alternately kept and skipped, always starting
// with a kept one; the pattern carries on from one contour to the next.
// Curves are followed as flattened polylines. An invalid pattern, or one so
// fine that the copy would hold an unreasonable number of pieces, gives the
// path unchanged.
QPainterPath dashPath(const QPainterPath& path, CircularIntervalList<double>& intervals);

// Draws `path` with `paint` (stroked or filled by its style) in the line
// style: dashed with `dashes` (default 5, 3), dotted as round dots spaced
// twice the stroke width apart, solid otherwise. An invalid dash pattern
// draws solid.
void drawLineType(QPainter& painter, LineType type, const QPainterPath& path, Paint paint,
    std::optional<std::span<const double>> dashes = std::nullopt);
void drawDashPath(QPainter& painter, const QPainterPath& path, const Paint& paint,
    std::optional<std::span<const double>> dashes = std::nullopt);

// Draws `path` with `paint` as it is.
void drawPath(QPainter& painter, const QPainterPath& path, const Paint& paint);
// Strokes `lines` with `paint` in one call.
void drawLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint);
// Strokes the polyline `points` with the painter's pen. On a raster image, a
// solid pen wider than one device pixel (a HiDPI screen) draws the segments
// one by one, which Qt's raster engine draws straight, where it would fill
// the whole polyline's outline many times slower; the segments meet without
// joins, as Qt's one-pixel lines do.
void strokePolyline(QPainter& painter, const QPolygonF& points);
// Fills or strokes `rect` with `paint`.
void drawRect(QPainter& painter, const QRectF& rect, const Paint& paint);

} // namespace lumo_kline
