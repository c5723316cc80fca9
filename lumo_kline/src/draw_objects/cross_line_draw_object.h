#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// A horizontal and a vertical line through p1; a move grabs it from ten
// times the hit distance.
class CrossLineDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
};

} // namespace lumo_kline
