#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// Fibonacci levels of the leg p1-p2 projected from p3, with the dashed legs
// p1-p2-p3.
class FibExpansionDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;

protected:
    // One line per rate at y = b.y + rate * height from b.x to a.x, the band
    // to the previous level filled, labelled left of the line with the rate
    // and the price.
    void drawFibLevels(const IDrawContext& context, QPainter& canvas, QPointF a, QPointF b, double height) const;
};

} // namespace lumo_kline
