#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>

class QPainter;

namespace lumo_kline {

struct Paint;

// Strokes horizontal and vertical `lines` with `paint` by blending each
// line's rectangle, at its exact pixel coverage, straight into the image the
// painter draws on: far faster than Qt's stroker for thin dashed lines such
// as the crosshair's. Only for an anti-aliased source-over stroke with flat
// or square caps, on a premultiplied ARGB image with no rotation, unclipped or
// clipped to a rectangle around the whole image;
// returns false, having drawn nothing, for anything else (a slanted line
// included), so the caller draws with Qt.
bool blendAxisAlignedLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint);

// Fills `rects`, or strokes their outlines (miter joins), with `paint` by
// blending each shape's exact pixel coverage, under the same conditions as
// blendAxisAlignedLines (a fill needs no caps); a hairline, and an outline of
// no width or height, are left to Qt too.
// Returns false, having drawn nothing, where it cannot.
bool blendAxisAlignedRects(QPainter& painter, const QList<QRectF>& rects, const Paint& paint);

// Whether a stroke `width` wide (0: a hairline) is at most one device pixel
// across under the painter's transform: Qt draws such strokes with its own
// fast one-pixel stroker, wider ones by filling their outlines.
bool isOnePixelStroke(const QPainter& painter, double width);

} // namespace lumo_kline
