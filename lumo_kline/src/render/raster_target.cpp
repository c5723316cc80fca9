/*
 * Tells whether a painter works on a raster image and whether its transform scales evenly, and
 * draws images in the device's own pixels.
 */
#include "lumo_kline/src/render/raster_target.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

namespace lumo_kline {

QImage* rasterImageOf(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || painter.paintEngine() == nullptr
        || painter.paintEngine()->type() != QPaintEngine::Raster) {
        return nullptr;
    }
    return static_cast<QImage*>(device);
}

bool isEvenScale(const QTransform& toDevice)
{
    // Types up to TxScale leave out rotation, shear and projection. Scales of 2 and 2 pass; 2 and
    // -2 (mirrored) or -2 and -2 (turned half round) do not.
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() && toDevice.m11() > 0;
}

void drawImageAtDevicePixels(QPainter& painter, QPoint at, const QImage& image, double opacity)
{
    // Paired with restore() below, so the caller keeps its own transform, composition mode and
    // opacity.
    painter.save();
    // A world transform that undoes the rest of the way to the device (its
    // pixel ratio included).
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(at, image);
    painter.restore();
}

} // namespace lumo_kline
