#pragma once

// What the drawing tool views around a chart use besides KlineChart: its
// drawing tools (KlineChart::drawingTools: the commands, the drawing types
// it offers, the state and modes they watch) and the look of the drawing
// it holds.

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/kline_controller/drawing_tools.h"
#include "lumo_kline/src/session/kline_chart.h"

#include <QColor>

#include <optional>

namespace lumo_kline {

// The drawing being drawn or selected: its type, lock and line.
struct HeldDrawing {
    const IDrawType* type = nullptr;
    bool locked = false;
    QColor color;
    double strokeWidth = 0;
    LineType lineType = LineType::solid;
};

// None while the chart holds no drawing.
std::optional<HeldDrawing> heldDrawing(const KlineChart& chart);

} // namespace lumo_kline
