#include "lumo_kline/src/extension/render/axis_lines.h"

#include "lumo_kline/src/extension/render/paint.h"
#include "lumo_kline/src/extension/render/raster_target.h"

#include <QImage>
#include <QPainter>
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
    for (int y = y0; y < y1; ++y) {
        // Rows of a vertical line lie pages apart, where the hardware does
        // not fetch ahead: ask for later rows early.
        if (y + kBlendRowsAhead < y1) {
            __builtin_prefetch(bits + (y + kBlendRowsAhead) * stride + x0 * qsizetype(sizeof(quint32)), 1);
        }
        const double rowCover = overlap(top, bottom, y) * opacity;
        auto* row = reinterpret_cast<quint32*>(bits + y * stride);
        const auto blendAt = [row](int x, quint32 source) {
            if (source != 0) {
                row[x] = over(row[x], source);
            }
        };
        blendAt(x0, sources[alphaOf(rowCover * firstShare)]);
        if (x1 - 1 > x0) {
            const quint32 inner = sources[alphaOf(rowCover)];
            for (int x = x0 + 1; x < x1 - 1; ++x) {
                blendAt(x, inner);
            }
            blendAt(x1 - 1, sources[alphaOf(rowCover * lastShare)]);
        }
    }
}

} // namespace

bool blendAxisAlignedLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint)
{
    if (paint.style != PaintingStyle::stroke || !paint.isAntiAlias || paint.blendMode != BlendMode::srcOver
        || paint.strokeCap == Qt::RoundCap || !(paint.strokeWidth >= 0) || !std::isfinite(paint.strokeWidth)) {
        return false;
    }
    QImage* target = rasterImageOf(painter);
    if (target == nullptr || painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    QImage& image = *target;
    if (image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached()) {
        return false;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        return false;
    }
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
    const double width = image.width();
    const double height = image.height();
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
        const double left = std::max(std::min(a.x(), b.x()) - growX, 0.0);
        const double right = std::min(std::max(a.x(), b.x()) + growX, width);
        const double top = std::max(std::min(a.y(), b.y()) - growY, 0.0);
        const double bottom = std::min(std::max(a.y(), b.y()) + growY, height);
        // Also false for NaN.
        if (left < right && top < bottom) {
            blendArea(bits, stride, left, top, right, bottom, sources, opacity);
        }
    }
    return true;
}

} // namespace lumo_kline
