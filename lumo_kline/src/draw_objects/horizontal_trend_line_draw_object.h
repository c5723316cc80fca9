#pragma once

#include "lumo_kline/src/draw_objects/trend_line_draw_object.h"

#include <vector>

namespace lumo_kline {

// Moves a point of a two-point horizontal figure: the first point takes the
// position and carries the second one's y along; the second keeps the
// first's y (or takes the position when the first has none).
void updateHorizontalFigurePoint(std::vector<PointPtr>& points, Point& point, QPointF offset);

// A trend line that stays horizontal at p1's level.
class HorizontalTrendLineDrawObject : public TrendLineDrawObject {
public:
    using TrendLineDrawObject::TrendLineDrawObject;

    void onUpdateDrawPoint(Point& point, QPointF offset) override;
};

} // namespace lumo_kline
