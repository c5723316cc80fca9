#pragma once

#include "lumo_kline/src/draw_objects/trend_line_draw_object.h"

namespace lumo_kline {

// A trend line with its angle against the horizontal: a dashed baseline, a
// dashed arc and a label in degrees.
class TrendAngleDrawObject : public TrendLineDrawObject {
public:
    using TrendLineDrawObject::TrendLineDrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;

private:
    void drawAngle(QPainter& canvas, QPointF from, QPointF to) const;
};

} // namespace lumo_kline
