#pragma once

#include "lumo_kline/src/framework/draw/draw_object.h"

namespace lumo_kline {

// The channel of p1-p2 and its parallel through p3, with vertical short
// sides, a filled body and a dashed middle line.
class ParalleChannelDrawObject : public DrawObject {
public:
    using DrawObject::DrawObject;

    void draw(const IDrawContext& context, QPainter& canvas) override;
    bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) override;
    void drawing(const IDrawContext& context, QPainter& canvas) override;
    std::optional<QRectF> getTicksMarksBounds() const override;
};

} // namespace lumo_kline
