/*
 * Turns a Paint into QPainter state, setting pen, brush, composition mode and anti-aliasing on
 * each call so that none of them carries over from an earlier paint.
 */
#include "lumo_kline/src/render/paint.h"

#include "lumo_kline/src/render/blend_mode.h"

#include <QPainter>

namespace lumo_kline {

QPen Paint::pen() const
{
    QPen pen(QBrush(color), strokeWidth, Qt::SolidLine, strokeCap, strokeJoin);
    pen.setMiterLimit(strokeMiterLimit);
    return pen;
}

void Paint::applyTo(QPainter& painter) const
{
    if (style == PaintingStyle::stroke) {
        painter.setPen(pen());
        painter.setBrush(Qt::NoBrush);
    } else {
        // The painter's current pen would otherwise outline the fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(color));
    }
    painter.setCompositionMode(compositionModeOf(blendMode));
    painter.setRenderHint(QPainter::Antialiasing, isAntiAlias);
}

} // namespace lumo_kline
