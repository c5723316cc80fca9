#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace lumo_kline {

// Paints translucent shapes that do not overlap each other as one layer:
// `draw` paints them in opaque colours into an offscreen image covering
// `bounds` (logical coordinates), which is then composited onto `canvas`
// with `opacity`. Where shapes do not overlap, the pixels are those of
// drawing each shape in its colour at that alpha, but Qt's raster engine
// blends the layer in one pass instead of handing every batch of spans of a
// translucent colour to its thread pool, which is several times slower.
//
// Returns false, having painted nothing, where the layer could not be
// pixel-exact: a canvas that is not a raster image, a rotation or uneven
// scale, bounds that are not finite. The caller then draws directly.
bool paintInOpacityLayer(
    QPainter& canvas, const QRectF& bounds, double opacity, const std::function<void(QPainter&)>& draw);

} // namespace lumo_kline
