#pragma once

#include "lumo_kline/src/constant/paint_enums.h"

#include <QBrush>
#include <QColor>
#include <QPen>

class QPainter;

namespace lumo_kline {

// How a shape is filled or stroked. The defaults are the canvas defaults:
// opaque black fill, hairline width, butt caps, miter joins (limit 4),
// anti-aliased, source-over.
struct Paint {
    QColor color = QColor::fromRgba(0xFF000000);
    // 0 is a hairline (one device pixel).
    double strokeWidth = 0;
    PaintingStyle style = PaintingStyle::fill;
    BlendMode blendMode = BlendMode::srcOver;
    bool isAntiAlias = true;
    Qt::PenCapStyle strokeCap = Qt::FlatCap;
    Qt::PenJoinStyle strokeJoin = Qt::MiterJoin;
    double strokeMiterLimit = 4;

    static Paint stroke(const QColor& color, double width)
    {
        return { .color = color, .strokeWidth = width, .style = PaintingStyle::stroke };
    }
    static Paint fill(const QColor& color) { return { .color = color }; }

    // The pen of a stroke in this paint, always solid: dashed and dotted
    // lines are drawn as dashed paths by drawLineType (Qt's pen dashes are
    // measured in pen widths and would not match).
    QPen pen() const;
    // Sets pen, brush, composition mode and anti-aliasing of `painter`:
    // a stroke paint strokes without filling, a fill paint fills without
    // an outline.
    void applyTo(QPainter& painter) const;

    bool operator==(const Paint&) const = default;
};

} // namespace lumo_kline
