/*
 * Draws a callback's output into an off-screen image and blends that onto the canvas once, so
 * overlapping shapes fade as one picture instead of showing through each other. A false result
 * means that draw was not called and the caller must paint another way; true means the work is
 * done, even when nothing was visible.
 */
#include "lumo_kline/src/extension/render/opacity_layer.h"

#include "lumo_kline/src/extension/render/painted_area.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

bool paintInOpacityLayer(
    QPainter& canvas, const QRectF& bounds, double opacity, const std::function<void(QPainter&)>& draw)
{
    QPaintDevice* device = canvas.device();
    if (device == nullptr || device->devType() != QInternal::Image || canvas.paintEngine() == nullptr
        || canvas.paintEngine()->type() != QPaintEngine::Raster) {
        return false;
    }
    const QTransform toDevice = canvas.deviceTransform();
    // Only translation and an equal, positive scale on both axes are accepted, so rotated, sheared
    // or mirrored canvases return false.
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() || toDevice.m11() <= 0) {
        return false;
    }
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right())
        || !std::isfinite(bounds.bottom()) || !std::isfinite(opacity)) {
        return false;
    }
    const QImage& target = *static_cast<QImage*>(device);
    // One pixel of margin for anti-aliased edges.
    const QRect area = toDevice.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(target.rect());
    if (area.isEmpty() || opacity <= 0) {
        return true;
    }

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope finishes the painter before the layer is read, and ends the pause before
        // the area is noted below.
        const PaintedArea::Pause offscreen;
        QPainter painter(&layer);
        painter.setRenderHints(canvas.renderHints());
        // Moves the area's corner to the layer's origin: with the area at (30, 40), device point
        // (35, 45) lands on (5, 5).
        painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        draw(painter);
    }

    PaintedArea::note(canvas, bounds);
    canvas.save();
    // Device pixels one to one: the world transform undoes the device's pixel ratio.
    const qreal ratio = device->devicePixelRatio();
    canvas.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setOpacity(canvas.opacity() * std::min(opacity, 1.0));
    canvas.drawImage(area.topLeft(), layer);
    canvas.restore();
    return true;
}

} // namespace lumo_kline
