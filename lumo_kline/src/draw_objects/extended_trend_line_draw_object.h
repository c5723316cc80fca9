#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// The line through p1 and p2 across the main chart.
class ExtendedTrendLineDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
};

} // namespace lumo_kline
