/*
 * Declares a painter for volume averages that overrides the box's entry points directly, without
 * the sub-chart base and its value scale or crosshair label.
 */
#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws one volume moving-average line per period.
class VolMaPaintObject : public TypedPaintObjectBox<VolMaIndicator> {
public:
    VolMaPaintObject(VolMaIndicator& indicator, IPaintController& controller);

    // Returns the value range for candles start to end, or nothing when the chart cannot be
    // painted.
    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;
};

} // namespace lumo_kline
