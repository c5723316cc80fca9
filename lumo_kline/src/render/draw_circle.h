#pragma once

#include "lumo_kline/src/render/paint.h"

#include <QColor>
#include <QPointF>

#include <optional>

class QPainter;

namespace lumo_kline {

// A circle of `radius` in `paint` (filled or stroked by its style) with,
// when borderWidth > 0 and borderColor is visible, a ring of that width
// just outside it. Nothing for a position that is not finite.
void drawBorderCircle(QPainter& painter, QPointF center, double radius, const Paint& paint,
    std::optional<double> borderWidth = std::nullopt, std::optional<QColor> borderColor = std::nullopt);

} // namespace lumo_kline
