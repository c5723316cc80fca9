#pragma once

#include <QPoint>

class QImage;
class QPainter;
class QTransform;

namespace lumo_kline {

// The image `painter` draws on with Qt's raster engine, whose pixels the
// render helpers may write or copy in themselves; null for any other device.
QImage* rasterImageOf(QPainter& painter);

// Whether `toDevice` only moves and scales, alike on both axes and upright.
bool isEvenScale(const QTransform& toDevice);

// Draws `image` source-over at device pixel `at`, one image pixel to one
// device pixel, times `opacity` and the painter's own opacity.
void drawImageAtDevicePixels(QPainter& painter, QPoint at, const QImage& image, double opacity = 1);

} // namespace lumo_kline
