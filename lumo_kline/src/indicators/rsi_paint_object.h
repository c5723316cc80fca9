#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws one RSI line per period.
class RSIPaintObject : public PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<RSIIndicator>>> {
public:
    RSIPaintObject(RSIIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

private:
    void paintRsiLine(QPainter& canvas);
};

} // namespace lumo_kline
