#pragma once

#include <QLineF>
#include <QList>

class QPainter;

namespace lumo_kline {

struct Paint;

// Strokes horizontal and vertical `lines` with `paint` by blending each
// line's rectangle, at its exact pixel coverage, straight into the image the
// painter draws on: far faster than Qt's stroker for thin dashed lines such
// as the crosshair's. Only for an anti-aliased source-over stroke with flat
// or square caps, on an unclipped premultiplied ARGB image with no rotation;
// returns false, having drawn nothing, for anything else (a slanted line
// included), so the caller draws with Qt.
bool blendAxisAlignedLines(QPainter& painter, const QList<QLineF>& lines, const Paint& paint);

} // namespace lumo_kline
