#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/time_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the date labels of the time row.
class TimePaintObject : public TypedPaintObjectBox<TimeIndicator> {
public:
    TimePaintObject(TimeIndicator& indicator, IPaintController& controller);

    void paintChart(QPainter& canvas) override;
};

} // namespace lumo_kline
