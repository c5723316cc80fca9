/*
 * A point is painted as an optional border ring followed by the circle itself, both through one
 * helper that also reports the touched area to PaintedArea.
 */
#include "lumo_kline/src/extension/render/draw_circle.h"

#include "lumo_kline/src/config/point_config.h"
#include "lumo_kline/src/extension/render/painted_area.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

namespace {

void drawCircle(QPainter& painter, QPointF center, double radius, const Paint& paint)
{
    // Half a stroke falls outside the radius, so the full width is a generous margin; a negative
    // width counts as 0.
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
    if (borderWidth && *borderWidth > 0 && borderColor && borderColor->alpha() != 0) {
        // The ring's stroke is centred half a border outside the circle, so its inner edge meets
        // the radius: radius 4 and width 2 cover 4 to 6.
        drawCircle(painter, center, radius + *borderWidth / 2, Paint::stroke(*borderColor, *borderWidth));
    }
    drawCircle(painter, center, radius, paint);
}

void drawCirclePoint(QPainter& painter, QPointF center, const PointConfig& config)
{
    drawBorderCircle(painter, center, config.radius(), config.paint(), config.borderWidth(), config.borderColor());
}

} // namespace lumo_kline
