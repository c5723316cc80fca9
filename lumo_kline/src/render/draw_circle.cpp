/*
 * Paints a circle with an optional ring around it, either straight onto the painter or through the
 * thread's picture cache. The cache key describes the look but leaves out the centre, so one
 * picture serves every position. Both routes run the same painting lambda.
 */
#include "lumo_kline/src/render/draw_circle.h"

#include "lumo_kline/src/render/painted_area.h"
#include "lumo_kline/src/render/picture_cache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

namespace {

void drawCircle(QPainter& painter, QPointF center, double radius, const Paint& paint)
{
    const double reach = paint.style == PaintingStyle::stroke ? std::max(paint.strokeWidth, 0.0) : 0;
    PaintedArea::note(painter, QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), reach);
    painter.save();
    paint.applyTo(painter);
    painter.drawEllipse(center, radius, radius);
    painter.restore();
}

} // namespace

void drawBorderCircle(QPainter& painter, QPointF center, double radius, const Paint& paint,
    std::optional<double> borderWidth, std::optional<QColor> borderColor)
{
    if (!std::isfinite(center.x()) || !std::isfinite(center.y())) {
        return;
    }
    const bool border = borderWidth && *borderWidth > 0 && borderColor && borderColor->alpha() != 0;
    const auto paintCircles = [&](QPainter& canvas, QPointF at) {
        if (border) {
            // The stroke is centred half a border out, so its inner edge meets the circle: radius
            // 4 and width 2 stroke at 5, covering 4 to 6.
            drawCircle(canvas, at, radius + *borderWidth / 2, Paint::stroke(*borderColor, *borderWidth));
        }
        drawCircle(canvas, at, radius, paint);
    };
    // A crosshair's point is drawn on every move: a picture of it is reused.
    QByteArray key;
    const auto add = [&key](const auto& value) { appendKeyBytes(key, value); };
    // Anything that changes the pixels must go into the key, or a stale picture would be drawn.
    add(static_cast<int>(PictureKind::circle));
    add(radius);
    add(paint.color.rgba64());
    add(paint.strokeWidth);
    add(static_cast<int>(paint.style));
    add(static_cast<int>(paint.blendMode));
    add(paint.isAntiAlias);
    // An invisible border is keyed like no border, so both share a picture.
    add(border ? *borderWidth : 0.0);
    add(border ? borderColor->rgba64() : QRgba64());
    const double reach = std::abs(radius) + (border ? *borderWidth : 0)
        + (paint.style == PaintingStyle::stroke ? std::max(paint.strokeWidth, 0.0) : 0);
    const QRectF bounds(-reach, -reach, 2 * reach, 2 * reach);
    // Other blend modes depend on what is already on the canvas, and an infinite reach gives no
    // usable bounds.
    if (paint.blendMode != BlendMode::srcOver || !std::isfinite(reach)) {
        paintCircles(painter, center);
        return;
    }
    PictureCache::ofThisThread().draw(painter, key, center, bounds, paintCircles);
}

} // namespace lumo_kline
