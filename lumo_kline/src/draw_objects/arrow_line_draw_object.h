#pragma once

#include "lumo_kline/src/draw_objects/trend_line_draw_object.h"

namespace lumo_kline {

// A trend line with an arrowhead at p2 while p2 lies inside the main chart.
class ArrowLineDrawObject : public TrendLineDrawObject {
public:
    using TrendLineDrawObject::TrendLineDrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
};

} // namespace lumo_kline
