/*
 * Paths are stroked solid, dashed or dotted according to a line configuration. Dashing flattens
 * the path into polygons, walks each by distance and copies the drawn pieces into a new path. When
 * those pieces are all single straight lines they are sent as lines, otherwise as a path. A
 * pattern that cannot be used, or a path that would need too many pieces, ends in a solid line.
 */
#include "lumo_kline/src/extension/render/draw_path.h"

#include "lumo_kline/src/config/line_config.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumo_kline {

namespace {

// Above this many pieces a dashed copy is not worth building.
constexpr double kMaxDashPieces = 100000;

// Sums the straight distances between neighbours; an empty or one-point polyline has length 0 and
// therefore gets no dashes.
double polylineLength(const QPolygonF& polyline)
{
    double length = 0;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        length += QLineF(polyline[i - 1], polyline[i]).length();
    }
    return length;
}

// Appends the part of `polyline` between the distances `from` and `to`
// (clamped to its length) as a new sub-path.
void appendPiece(QPainterPath& out, const QPolygonF& polyline, double from, double to)
{
    double walked = 0;
    bool started = false;
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const QLineF segment(polyline[i - 1], polyline[i]);
        const double length = segment.length();
        const double segEnd = walked + length;
        if (!started && from <= segEnd) {
            const double t = length > 0 ? (from - walked) / length : 0;
            // On the polyline (0,0), (10,0), (10,10) the piece from 8 to 14 starts at (8,0),
            // passes the corner (10,0) and ends at (10,4).
            out.moveTo(segment.pointAt(std::clamp(t, 0.0, 1.0)));
            started = true;
        }
        if (started) {
            if (to <= segEnd) {
                const double t = length > 0 ? (to - walked) / length : 1;
                out.lineTo(segment.pointAt(std::clamp(t, 0.0, 1.0)));
                return;
            }
            // The piece runs past this segment, so its corner is kept and the dash bends with the
            // path. If `to` lies beyond the last segment, the piece ends at the last point.
            out.lineTo(segment.p2());
        }
        walked = segEnd;
    }
}

// Only separate straight lines: each a move followed by one line.
bool isStraightSegments(const QPainterPath& path)
{
    // A dash that crosses a corner has a move and two or more lines, so it fails the pairwise
    // check below.
    const int count = path.elementCount();
    if (count == 0 || count % 2 != 0) {
        return false;
    }
    for (int i = 0; i < count; i += 2) {
        if (!path.elementAt(i).isMoveTo() || !path.elementAt(i + 1).isLineTo()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isValidDashPattern(std::span<const double> pattern)
{
    if (pattern.empty()) {
        return false;
    }
    // Zero, negative and NaN lengths all fail. An all-zero pattern would never move the walk in
    // dashPath forward.
    return std::all_of(pattern.begin(), pattern.end(), [](double length) { return length > 0; });
}

QPainterPath dashPath(const QPainterPath& path, CircularIntervalList<double>& intervals)
{
    const std::vector<double>& pattern = intervals.values();
    if (!isValidDashPattern(pattern)) {
        return path;
    }
    // Curves become short straight segments here, so distances can be measured by segment.
    const QList<QPolygonF> contours = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF& contour : contours) {
        total += polylineLength(contour);
    }
    const double meanInterval = std::accumulate(pattern.begin(), pattern.end(), 0.0) / pattern.size();
    // Checked before the walk, because an infinite length would never end it. With the pattern 5,
    // 3 the mean is 4, so a path longer than 400000 is returned undashed.
    if (!std::isfinite(total) || total / meanInterval > kMaxDashPieces) {
        return path;
    }

    QPainterPath dashed;
    for (const QPolygonF& contour : contours) {
        const double length = polylineLength(contour);
        double distance = 0;
        bool draw = true;
        // For length 20 and intervals 5, 3, 5, 3, 5 the dashes are 0-5, 8-13 and 16-20, the last
        // cut from 21 by appendPiece.
        while (distance < length) {
            const double len = intervals.next();
            if (draw) {
                appendPiece(dashed, contour, distance, distance + len);
            }
            distance += len;
            draw = !draw;
        }
    }
    return dashed;
}

void drawPath(QPainter& painter, const QPainterPath& path, const Paint& paint)
{
    // Saving and restoring keeps the pen, brush and hints of this paint from leaking into later
    // drawing.
    painter.save();
    paint.applyTo(painter);
    painter.drawPath(path);
    painter.restore();
}

void drawLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint)
{
    painter.save();
    paint.applyTo(painter);
    painter.drawLines(lines);
    painter.restore();
}

void drawDashPath(QPainter& painter, const QPainterPath& path, const Paint& paint,
    std::optional<std::span<const double>> dashes)
{
    // The default replaces only a missing pattern; one that is given but empty fails the check
    // below and yields a solid line.
    const std::span<const double> pattern = dashes.value_or(std::span<const double>(kDefaultDashPattern));
    if (!isValidDashPattern(pattern)) {
        drawPath(painter, path, paint);
        return;
    }
    // A fresh list for each call starts the pattern from its beginning.
    CircularIntervalList<double> intervals(std::vector<double>(pattern.begin(), pattern.end()));
    const QPainterPath dashed = dashPath(path, intervals);
    if (paint.style == PaintingStyle::stroke && isStraightSegments(dashed)) {
        // Dashes of straight lines are lines, which Qt strokes far faster
        // than a path of pieces.
        QList<QLineF> lines;
        lines.reserve(dashed.elementCount() / 2);
        for (int i = 0; i < dashed.elementCount(); i += 2) {
            lines.append(QLineF(dashed.elementAt(i), dashed.elementAt(i + 1)));
        }
        drawLines(painter, lines, paint);
        return;
    }
    drawPath(painter, dashed, paint);
}

// `paint` is a copy, so the changes made for dots do not reach the caller.
void drawLineType(QPainter& painter, LineType type, const QPainterPath& path, Paint paint,
    std::optional<std::span<const double>> dashes)
{
    switch (type) {
    case LineType::dashed:
        drawDashPath(painter, path, paint, dashes);
        return;
    case LineType::dotted: {
        paint.isAntiAlias = true;
        paint.strokeCap = Qt::RoundCap;
        paint.strokeJoin = Qt::RoundJoin;
        // Round caps add half the width at each end: for width 2 the pattern is 1, 4, which shows
        // as dots 3 long with gaps of 2. A width of 0 makes the gap 0, which is no valid pattern,
        // so the line comes out solid. The caller's `dashes` are not used for dots.
        const double dots[] = { 1, 2 * paint.strokeWidth };
        drawDashPath(painter, path, paint, dots);
        return;
    }
    case LineType::solid:
        break;
    }
    drawPath(painter, path, paint);
}

void drawLineByConfig(QPainter& painter, const QPainterPath& path, const LineConfig& config)
{
    drawLineType(painter, config.type(), path, config.linePaint(), config.dashes());
}

} // namespace lumo_kline
