/*
 * Declares the KDJ painter as a typed paint box for KDJIndicator, wrapped in one mixin for the
 * y-axis mark on cross and an outer one for the y-axis scale.
 */
#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the K, D and J lines.
class KDJPaintObject : public PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<KDJIndicator>>> {
public:
    KDJPaintObject(KDJIndicator& indicator, IPaintController& controller);

    // The optional result lets a painter report that it has no value range for these candles.
    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

private:
    void paintKDJLine(QPainter& canvas);
};

} // namespace lumo_kline
