#include "lumo_kline/src/render/axis_lines.h"

#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/render/raster_target.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace lumo_kline {

namespace {

constexpr int kBlendRowsAhead = 8;

// Each channel of the premultiplied pixel `p` times a / 255, rounded.
quint32 byteMul(quint32 p, quint32 a)
{
    quint32 t = (p & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 u = ((p >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return t | u;
}

// Source-over of `src` (premultiplied) onto `dst`.
quint32 over(quint32 dst, quint32 src)
{
    return src + byteMul(dst, 255 - (src >> 24));
}

// How much of the unit cell [i, i + 1) the span [from, to) covers.
double overlap(double from, double to, int i)
{
    return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

// 0 to 255 for a cover from 0 to 1.
quint32 alphaOf(double cover)
{
    return std::min(static_cast<quint32>(cover * 255 + 0.5), 255u);
}

// The colour at each of the 256 coverages.
using Sources = std::array<quint32, 256>;

Sources sourcesOf(quint32 color)
{
    Sources sources{};
    for (quint32 a = 0; a < sources.size(); ++a) {
        sources[a] = byteMul(color, a);
    }
    return sources;
}

// Blends the colour of `sources` over the device pixels of [left, right) x
// [top, bottom), each by the share of it the area covers (times `opacity`);
// the area lies within the image whose rows start `stride` bytes apart from
// `bits`, all its coordinates at or above 0.
void blendArea(uchar* bits, qsizetype stride, double left, double top, double right, double bottom,
    const Sources& sources, double opacity)
{
    const auto down = [](double v) { return static_cast<int>(v); };
    const auto up = [](double v) { return static_cast<int>(v) + (static_cast<int>(v) < v ? 1 : 0); };
    const int x0 = down(left);
    const int x1 = up(right);
    const int y0 = down(top);
    const int y1 = up(bottom);
    // Shares of the first and last column (the same column when one).
    const double firstShare = overlap(left, right, x0);
    const double lastShare = overlap(left, right, x1 - 1);
    // The colours of a row by its cover: the first, inner and last column.
    struct RowSources {
        quint32 first;
        quint32 inner;
        quint32 last;
    };
    const auto rowSources = [&](double rowCover) {
        return RowSources{ sources[alphaOf(rowCover * firstShare)], sources[alphaOf(rowCover)],
            sources[alphaOf(rowCover * lastShare)] };
    };
    // Every row but the first and last is wholly covered: the same colours.
    const RowSources full = rowSources(opacity);
    for (int y = y0; y < y1; ++y) {
        // Rows of a vertical line lie pages apart, where the hardware does
        // not fetch ahead: ask for later rows early.
        if (y + kBlendRowsAhead < y1) {
            __builtin_prefetch(bits + (y + kBlendRowsAhead) * stride + x0 * qsizetype(sizeof(quint32)), 1);
        }
        const RowSources row = y == y0 || y == y1 - 1 ? rowSources(overlap(top, bottom, y) * opacity) : full;
        auto* pixels = reinterpret_cast<quint32*>(bits + y * stride);
        const auto blendAt = [pixels](int x, quint32 source) {
            if (source != 0) {
                pixels[x] = over(pixels[x], source);
            }
        };
        blendAt(x0, row.first);
        if (x1 - 1 > x0) {
            for (int x = x0 + 1; x < x1 - 1; ++x) {
                blendAt(x, row.inner);
            }
            blendAt(x1 - 1, row.last);
        }
    }
}

// How much of the pixel (x, y) the frame between `outer` and `inner` (device
// pixels; inner within outer, possibly empty) covers.
double frameCover(const QRectF& outer, const QRectF& inner, int x, int y)
{
    const double all = overlap(outer.left(), outer.right(), x) * overlap(outer.top(), outer.bottom(), y);
    if (inner.isEmpty()) {
        return all;
    }
    return all - overlap(inner.left(), inner.right(), x) * overlap(inner.top(), inner.bottom(), y);
}

// Blends the colour of `sources` over the frame between `outer` and `inner`
// (device pixels, outer within the image, all coordinates at or above 0),
// each pixel by the share of it the frame covers (times `opacity`).
void blendFrame(uchar* bits, qsizetype stride, const QRectF& outer, const QRectF& inner, const Sources& sources,
    double opacity)
{
    const auto up = [](double v) { return static_cast<int>(v) + (static_cast<int>(v) < v ? 1 : 0); };
    const int x0 = static_cast<int>(outer.left());
    const int x1 = up(outer.right());
    const int y0 = static_cast<int>(outer.top());
    const int y1 = up(outer.bottom());
    // Columns wholly inside the hole, skipped on rows wholly inside it.
    const int holeLeft = inner.isEmpty() ? x1 : up(inner.left());
    const int holeRight = inner.isEmpty() ? x1 : static_cast<int>(inner.right());
    for (int y = y0; y < y1; ++y) {
        if (y + kBlendRowsAhead < y1) {
            __builtin_prefetch(bits + (y + kBlendRowsAhead) * stride + x0 * qsizetype(sizeof(quint32)), 1);
        }
        auto* row = reinterpret_cast<quint32*>(bits + y * stride);
        const bool inHoleRows = !inner.isEmpty() && y >= up(inner.top()) && y + 1 <= static_cast<int>(inner.bottom());
        for (int x = x0; x < x1; ++x) {
            if (inHoleRows && x >= holeLeft && x < holeRight) {
                x = holeRight - 1;
                continue;
            }
            const quint32 source = sources[alphaOf(frameCover(outer, inner, x, y) * opacity)];
            if (source != 0) {
                row[x] = over(row[x], source);
            }
        }
    }
}

// Whether the clip of `painter` is a rectangle around all of `device`, so
// that it clips nothing there (the chart clips to its whole canvas).
bool clipHoldsAll(const QPainter& painter, const QRectF& device)
{
    const QPainterPath clip = painter.clipPath();
    const QRectF box = clip.boundingRect();
    const int count = clip.elementCount();
    if (count < 4 || count > 5) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = clip.elementAt(i);
        const QPainterPath::Element next = clip.elementAt((i + 1) % count);
        const bool corner = (e.x == box.left() || e.x == box.right()) && (e.y == box.top() || e.y == box.bottom());
        if ((i == 0) != e.isMoveTo() || !corner || (e.x != next.x && e.y != next.y)) {
            return false;
        }
    }
    return painter.deviceTransform().mapRect(box).contains(device);
}

// The image that `painter` draws `paint` into, when the blends can draw it
// exactly: an anti-aliased source-over fill, or such a stroke with flat or
// square caps of a finite width, on an unshared premultiplied ARGB image, under a transform
// without rotation or shear, with no clip inside the image. Null otherwise.
QImage* blendTarget(QPainter& painter, const Paint& paint)
{
    const bool stroke = paint.style == PaintingStyle::stroke;
    if (!paint.isAntiAlias || paint.blendMode != BlendMode::srcOver
        || (stroke && (paint.strokeCap == Qt::RoundCap || !(paint.strokeWidth >= 0) || !std::isfinite(paint.strokeWidth)))) {
        return nullptr;
    }
    QImage* image = rasterImageOf(painter);
    if (image == nullptr || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached()
        || painter.deviceTransform().type() > QTransform::TxScale) {
        return nullptr;
    }
    if (painter.hasClipping() && !clipHoldsAll(painter, QRectF(0, 0, image->width(), image->height()))) {
        return nullptr;
    }
    return image;
}

} // namespace

bool isOnePixelStroke(const QPainter& painter, double width)
{
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    return width * scale <= 1;
}

bool blendAxisAlignedRects(QPainter& painter, const QList<QRectF>& rects, const Paint& paint)
{
    QImage* target = blendTarget(painter, paint);
    const bool stroke = paint.style == PaintingStyle::stroke;
    if (target == nullptr
        || (stroke && (paint.strokeWidth == 0 || paint.strokeJoin != Qt::MiterJoin || paint.strokeMiterLimit < std::sqrt(2.0)))) {
        return false;
    }
    // Qt strokes a rectangle of no width or height as a line with turns.
    for (const QRectF& rect : rects) {
        if (stroke && (rect.width() == 0 || rect.height() == 0)) {
            return false;
        }
    }
    QImage& image = *target;
    const QTransform toDevice = painter.deviceTransform();
    const Sources sources = sourcesOf(qPremultiply(paint.color.rgba()));
    const double opacity = std::clamp(painter.opacity(), 0.0, 1.0);
    // A fill covers the rectangle: an outline without a hole.
    const double half = stroke ? paint.strokeWidth / 2 : 0;
    const double halfX = half * std::abs(toDevice.m11());
    const double halfY = half * std::abs(toDevice.m22());
    const QRectF bounds(0, 0, image.width(), image.height());
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRectF& rect : rects) {
        const QRectF r = toDevice.mapRect(rect.normalized());
        const QRectF outer = r.adjusted(-halfX, -halfY, halfX, halfY) & bounds;
        // Empty when the sides meet in the middle; clipping it to the image
        // keeps the cover right at the image's edges too.
        QRectF inner = r.adjusted(halfX, halfY, -halfX, -halfY);
        inner = stroke && inner.isValid() ? inner & bounds : QRectF();
        // Also false for NaN.
        if (!(outer.width() > 0 && outer.height() > 0)) {
            continue;
        }
        if (inner.isEmpty()) {
            blendArea(bits, stride, outer.left(), outer.top(), outer.right(), outer.bottom(), sources, opacity);
        } else {
            blendFrame(bits, stride, outer, inner, sources, opacity);
        }
    }
    return true;
}

bool blendAxisAlignedLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint)
{
    QImage* target = blendTarget(painter, paint);
    if (target == nullptr || paint.style != PaintingStyle::stroke) {
        return false;
    }
    QImage& image = *target;
    const QTransform toDevice = painter.deviceTransform();
    for (const QLineF& line : lines) {
        if (line.x1() != line.x2() && line.y1() != line.y2()) {
            return false;
        }
    }

    const Sources sources = sourcesOf(qPremultiply(paint.color.rgba()));
    const double opacity = std::clamp(painter.opacity(), 0.0, 1.0);
    const double scaleX = std::abs(toDevice.m11());
    const double scaleY = std::abs(toDevice.m22());
    // A hairline is one device pixel wide.
    const double halfAcross = paint.strokeWidth / 2;
    const double halfAlong = paint.strokeCap == Qt::SquareCap ? halfAcross : 0;

    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRectF bounds(0, 0, image.width(), image.height());
    // Scale and move only (no shear or rotation).
    const auto map = [&toDevice](QPointF p) {
        return QPointF(toDevice.m11() * p.x() + toDevice.dx(), toDevice.m22() * p.y() + toDevice.dy());
    };
    for (const QLineF& line : lines) {
        const QPointF a = map(line.p1());
        const QPointF b = map(line.p2());
        const bool horizontal = line.y1() == line.y2();
        // Across the line, then along it, in device pixels.
        const double across = paint.strokeWidth > 0 ? halfAcross * (horizontal ? scaleY : scaleX) : 0.5;
        const double along = halfAlong * (horizontal ? scaleX : scaleY);
        const double growX = horizontal ? along : across;
        const double growY = horizontal ? across : along;
        const double left = std::max(std::min(a.x(), b.x()) - growX, bounds.left());
        const double right = std::min(std::max(a.x(), b.x()) + growX, bounds.right());
        const double top = std::max(std::min(a.y(), b.y()) - growY, bounds.top());
        const double bottom = std::min(std::max(a.y(), b.y()) + growY, bounds.bottom());
        // Also false for NaN.
        if (left < right && top < bottom) {
            blendArea(bits, stride, left, top, right, bottom, sources, opacity);
        }
    }
    return true;
}

} // namespace lumo_kline
