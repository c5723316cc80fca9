#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// The filled and outlined rectangle spanned by p1 and p2.
class RectangleDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;
};

} // namespace lumo_kline
