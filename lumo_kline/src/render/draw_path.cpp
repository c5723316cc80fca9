#include "lumo_kline/src/render/draw_path.h"

#include "lumo_kline/src/render/axis_lines.h"
#include "lumo_kline/src/render/painted_area.h"
#include "lumo_kline/src/render/picture_cache.h"
#include "lumo_kline/src/render/raster_target.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace lumo_kline {

namespace {

// Above this many pieces a dashed copy is not worth building.
constexpr double kMaxDashPieces = 100000;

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
            out.moveTo(segment.pointAt(std::clamp(t, 0.0, 1.0)));
            started = true;
        }
        if (started) {
            if (to <= segEnd) {
                const double t = length > 0 ? (to - walked) / length : 1;
                out.lineTo(segment.pointAt(std::clamp(t, 0.0, 1.0)));
                return;
            }
            out.lineTo(segment.p2());
        }
        walked = segEnd;
    }
}

// Only separate straight lines: each a move followed by one line.
bool isStraightSegments(const QPainterPath& path)
{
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

// How far a stroke in `paint` reaches past its centre line, joins and caps
// included; a hairline's single pixel is within the collector's margin.
double strokeReach(const Paint& paint, bool joins)
{
    if (paint.style != PaintingStyle::stroke || !(paint.strokeWidth > 0)) {
        return 0;
    }
    const double miter = joins && paint.strokeJoin == Qt::MiterJoin ? std::max(paint.strokeMiterLimit, 1.0) : 1.0;
    return paint.strokeWidth * miter;
}

void noteLines(const QPainter& painter, const QList<QLineF>& lines, const Paint& paint)
{
    // Horizontal and vertical lines each make one band, so that a crosshair
    // counts as two thin strips rather than the whole canvas.
    QRectF horizontal;
    QRectF vertical;
    QRectF other;
    const auto add = [](QRectF& to, const QLineF& line) {
        const QRectF r = QRectF(line.p1(), line.p2()).normalized();
        to = to.isNull() ? r : to.united(r);
    };
    for (const QLineF& line : lines) {
        if (line.y1() == line.y2()) {
            add(horizontal, line);
        } else if (line.x1() == line.x2()) {
            add(vertical, line);
        } else {
            add(other, line);
        }
    }
    const double reach = strokeReach(paint, false);
    for (const QRectF* band : { &horizontal, &vertical, &other }) {
        if (!band->isNull()) {
            PaintedArea::note(painter, *band, reach);
        }
    }
}

// Whether walking `contours` with `pattern` ends within a reasonable number
// of pieces (a valid pattern, finite lengths).
bool dashesFit(const QList<QPolygonF>& contours, std::span<const double> pattern)
{
    if (!isValidDashPattern(pattern)) {
        return false;
    }
    double total = 0;
    for (const QPolygonF& contour : contours) {
        total += polylineLength(contour);
    }
    const double meanInterval = std::accumulate(pattern.begin(), pattern.end(), 0.0) / pattern.size();
    return std::isfinite(total) && total / meanInterval <= kMaxDashPieces;
}

// Walks `contour` from its start, taking lengths from `intervals`,
// alternately kept (handed to `keep` as distances along the contour, the
// first below its length) and skipped, always starting with a kept one.
template <class Keep>
void walkContour(const QPolygonF& contour, CircularIntervalList<double>& intervals, Keep&& keep)
{
    const double length = polylineLength(contour);
    double distance = 0;
    bool draw = true;
    while (distance < length) {
        const double len = intervals.next();
        if (draw) {
            keep(distance, distance + len);
        }
        distance += len;
        draw = !draw;
    }
}

// The dashes of one straight segment. A crosshair draws the same dashed
// line again and again at new places, so it is replayed as a picture.
void drawDashedSegment(QPainter& painter, const QLineF& segment, std::size_t phase,
    std::span<const double> pattern, const QList<QLineF>& dashes, const Paint& paint)
{
    if (dashes.isEmpty()) {
        return;
    }
    if (paint.blendMode != BlendMode::srcOver) {
        drawLines(painter, dashes, paint);
        return;
    }
    QByteArray key;
    const auto add = [&key](const auto& value) { appendKeyBytes(key, value); };
    add(static_cast<int>(PictureKind::dashedSegment));
    add(segment.dx());
    add(segment.dy());
    add(phase);
    for (const double length : pattern) {
        add(length);
    }
    add(paint.color.rgba64());
    add(paint.strokeWidth);
    add(static_cast<int>(paint.strokeCap));
    add(paint.isAntiAlias);
    const double reach = strokeReach(paint, false);
    const QRectF bounds = QRectF(QPointF(0, 0), QPointF(segment.dx(), segment.dy())).normalized().adjusted(
        -reach, -reach, reach, reach);
    // Drawn where it lies: the picture is made with the painter moved.
    PictureCache::ofThisThread().draw(
        painter, key, segment.p1(), bounds, [&](QPainter& canvas, QPointF) { drawLines(canvas, dashes, paint); });
}

// The contours of `path` when each is one straight segment.
std::optional<QList<QPolygonF>> straightContours(const QPainterPath& path)
{
    if (!isStraightSegments(path)) {
        return std::nullopt;
    }
    QList<QPolygonF> contours;
    contours.reserve(path.elementCount() / 2);
    for (int i = 0; i < path.elementCount(); i += 2) {
        contours.append(QPolygonF({ QPointF(path.elementAt(i)), QPointF(path.elementAt(i + 1)) }));
    }
    return contours;
}

} // namespace

bool isValidDashPattern(std::span<const double> pattern)
{
    if (pattern.empty()) {
        return false;
    }
    return std::all_of(pattern.begin(), pattern.end(), [](double length) { return length > 0; });
}

QPainterPath dashPath(const QPainterPath& path, CircularIntervalList<double>& intervals)
{
    const QList<QPolygonF> contours = path.toSubpathPolygons();
    if (!dashesFit(contours, intervals.values())) {
        return path;
    }
    QPainterPath dashed;
    for (const QPolygonF& contour : contours) {
        walkContour(contour, intervals, [&](double from, double to) { appendPiece(dashed, contour, from, to); });
    }
    return dashed;
}

void drawPath(QPainter& painter, const QPainterPath& path, const Paint& paint)
{
    if (PaintedArea::isCollecting()) {
        PaintedArea::note(painter, path.controlPointRect(), strokeReach(paint, true));
    }
    painter.save();
    paint.applyTo(painter);
    painter.drawPath(path);
    painter.restore();
}

void drawLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint)
{
    if (PaintedArea::isCollecting()) {
        noteLines(painter, lines, paint);
    }
    // A clipped painter keeps Qt's lines, whose one-pixel form differs a
    // little from the blend.
    if (!painter.hasClipping() && blendAxisAlignedLines(painter, lines, paint)) {
        return;
    }
    painter.save();
    paint.applyTo(painter);
    painter.drawLines(lines);
    painter.restore();
}

void strokePolyline(QPainter& painter, const QPolygonF& points)
{
    const QPen& pen = painter.pen();
    const QTransform toDevice = painter.deviceTransform();
    const bool wide = !pen.isCosmetic() && !isOnePixelStroke(painter, pen.widthF());
    if (points.size() < 3 || !wide || pen.style() != Qt::SolidLine || pen.capStyle() == Qt::RoundCap
        || toDevice.type() > QTransform::TxScale || rasterImageOf(painter) == nullptr) {
        painter.drawPolyline(points);
        return;
    }
    QList<QLineF> segments;
    segments.reserve(points.size() - 1);
    for (qsizetype i = 1; i < points.size(); ++i) {
        segments.append(QLineF(points[i - 1], points[i]));
    }
    painter.drawLines(segments);
}

void drawRect(QPainter& painter, const QRectF& rect, const Paint& paint)
{
    PaintedArea::note(painter, rect, strokeReach(paint, true));
    painter.save();
    paint.applyTo(painter);
    painter.drawRect(rect);
    painter.restore();
}

void drawDashPath(QPainter& painter, const QPainterPath& path, const Paint& paint,
    std::optional<std::span<const double>> dashes)
{
    const std::span<const double> pattern = dashes.value_or(std::span<const double>(kDefaultDashPattern));
    if (!isValidDashPattern(pattern)) {
        drawPath(painter, path, paint);
        return;
    }
    CircularIntervalList<double> intervals(std::vector<double>(pattern.begin(), pattern.end()));
    if (paint.style == PaintingStyle::stroke) {
        if (const std::optional<QList<QPolygonF>> contours = straightContours(path)) {
            // Dashes of straight lines are lines, which are drawn far faster
            // than a path of pieces.
            if (!dashesFit(*contours, pattern)) {
                // Drawn solid.
                QList<QLineF> lines;
                for (const QPolygonF& contour : *contours) {
                    lines.append(QLineF(contour[0], contour[1]));
                }
                drawLines(painter, lines, paint);
                return;
            }
            for (const QPolygonF& contour : *contours) {
                const QLineF segment(contour[0], contour[1]);
                const double length = segment.length();
                const std::size_t phase = intervals.position();
                QList<QLineF> dashes;
                walkContour(contour, intervals, [&](double from, double to) {
                    dashes.append(QLineF(segment.pointAt(from / length), to < length ? segment.pointAt(to / length) : segment.p2()));
                });
                drawDashedSegment(painter, segment, phase, pattern, dashes, paint);
            }
            return;
        }
    }
    drawPath(painter, dashPath(path, intervals), paint);
}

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
        const double dots[] = { 1, 2 * paint.strokeWidth };
        drawDashPath(painter, path, paint, dots);
        return;
    }
    case LineType::solid:
        break;
    }
    drawPath(painter, path, paint);
}

} // namespace lumo_kline
