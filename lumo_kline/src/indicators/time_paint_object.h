#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/time_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the date labels of the time row and the crossed candle's time.
class TimePaintObject : public TypedPaintObjectBox<TimeIndicator> {
public:
    TimePaintObject(TimeIndicator& indicator, IPaintController& controller);

    // Labels centred on the candles whose middles lie in the row; one at an
    // edge of the row moves in rather than being cut, and gives way to a
    // neighbour it would overlap.
    void paintChart(QPainter& canvas) override;
    // The time of the candle under the crosshair, centred on its x in the
    // middle of the row and kept within it; nothing without a candle or a
    // bar length.
    void onCross(QPainter& canvas, QPointF offset) override;
};

} // namespace lumo_kline
