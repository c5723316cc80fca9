/*
 * Renders a group of shapes into a transparent image that covers just their part of the canvas,
 * then blends that image in once at the requested opacity. Each check that can refuse comes before
 * `draw` is called.
 */
#include "lumo_kline/src/render/opacity_layer.h"

#include "lumo_kline/src/render/painted_area.h"
#include "lumo_kline/src/render/raster_target.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

bool paintInOpacityLayer(
    QPainter& canvas, const QRectF& bounds, double opacity, const std::function<void(QPainter&)>& draw)
{
    const QImage* target = rasterImageOf(canvas);
    const QTransform toDevice = canvas.deviceTransform();
    if (target == nullptr || !isEvenScale(toDevice)) {
        return false;
    }
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right())
        || !std::isfinite(bounds.bottom()) || !std::isfinite(opacity)) {
        return false;
    }
    // One pixel of margin for anti-aliased edges.
    const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(target->rect());
    // Nothing would show, so this counts as done; false would make the caller draw the shapes
    // itself.
    if (area.isEmpty() || opacity <= 0) {
        return true;
    }

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // Areas noted inside `draw` would be in the layer's pixels, not the canvas's.
        const PaintedArea::Pause offscreen;
        QPainter painter(&layer);
        painter.setRenderHints(canvas.renderHints());
        // With the area at (40, 10), device point (45, 12) lands on layer pixel (5, 2).
        painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        draw(painter);
    }

    PaintedArea::note(canvas, bounds);
    drawImageAtDevicePixels(canvas, area.topLeft(), layer, std::min(opacity, 1.0));
    return true;
}

} // namespace lumo_kline
