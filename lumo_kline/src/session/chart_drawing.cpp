/*
 * Sums up the overlay held in a chart's draw state as a small record for the tool views.
 */
#include "lumo_kline/src/session/chart_drawing.h"

namespace lumo_kline {

std::optional<HeldDrawing> heldDrawing(const KlineChart& chart)
{
    const DrawState& state = chart.drawingTools().drawState();
    if (!state.object()) {
        return std::nullopt;
    }
    const Overlay& overlay = state.object()->overlay();
    const LineConfig& line = overlay.line();
    // The type is a pointer to the overlay's own, not a copy; the other fields are values.
    return HeldDrawing{
        .type = &overlay.type(),
        .locked = overlay.lock(),
        .color = line.paint().color(),
        .strokeWidth = line.paint().strokeWidth(),
        .lineType = line.type(),
    };
}

} // namespace lumo_kline
