/*
 * Declares a paint object that answers the range of the EMA values, draws them and writes their
 * tips, working from the record it is built with.
 */
#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/ema_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws one exponential moving-average line per period.
class EMAPaintObject : public TypedPaintObjectBox<EMAIndicator> {
public:
    EMAPaintObject(EMAIndicator& indicator, IPaintController& controller);

    // None while the chart cannot be painted.
    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;
};

} // namespace lumo_kline
