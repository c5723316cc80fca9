#pragma once

#include "lumo_kline/src/draw_objects/fib_expansion_draw_object.h"

namespace lumo_kline {

// Fibonacci levels between p2 (level 0) and p1 (level 1).
class FibRetracementDrawObject : public FibExpansionDrawObject {
public:
    using FibExpansionDrawObject::FibExpansionDrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;
};

} // namespace lumo_kline
