#pragma once

#include "lumo_kline/src/framework/chart/paint_simple_candle_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/boll_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the Bollinger bands; in the sub-chart (key subBoll) over simple
// candles, with value labels and the crosshair label.
class BOLLPaintObject
    : public PaintSimpleCandleMixin<PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<BOLLIndicator>>>> {
public:
    BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;
    // A price with thousands separators and trailing zeros kept.
    QString formatMarkValueOnCross(const BagNum& value, int precision) const override;

    // The indicator's key is subBoll.
    bool isInSub() const { return m_isInSub; }

private:
    // Simple candles in the sub-chart, the three bands and the fill.
    void paintBollChart(QPainter& canvas);

    bool m_isInSub;
};

} // namespace lumo_kline
