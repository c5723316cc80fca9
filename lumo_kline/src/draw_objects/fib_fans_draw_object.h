#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// Rays from p1 through the points at each fan ratio of the p1-p2 box, with
// the ratios as labels on p1's row and column.
class FibFansDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;
};

} // namespace lumo_kline
