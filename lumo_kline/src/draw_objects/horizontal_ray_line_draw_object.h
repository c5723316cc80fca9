#pragma once

#include "lumo_kline/src/draw_objects/ray_line_draw_object.h"

namespace lumo_kline {

// A ray that stays horizontal at p1's level.
class HorizontalRayLineDrawObject : public RayLineDrawObject {
public:
    using RayLineDrawObject::RayLineDrawObject;

    void onUpdateDrawPoint(Point& point, QPointF offset) override;
};

} // namespace lumo_kline
