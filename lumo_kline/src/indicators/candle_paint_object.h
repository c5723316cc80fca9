#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/candle_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the candles, their high and low marks and the newest-price mark.
class CandlePaintObject : public PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<CandleIndicator>> {
public:
    CandlePaintObject(CandleIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    void paintExtraAboveChart(QPainter& canvas) override;
    // A price with trailing zeros kept, no thousands separators, always with
    // the shown request's precision.
    QString formatMarkValueOnCross(const BagNum& value, int precision) const override;

    // The bounds of the range the last initState answered; none without one.
    const std::optional<BagNum>& visibleMax() const { return m_visibleMax; }
    const std::optional<BagNum>& visibleMin() const { return m_visibleMin; }
    // Minus the width of the newest-price label as last drawn.
    double latestBoxOffset() const { return m_latestBoxOffset; }

private:
    std::optional<BagNum> m_visibleMax;
    std::optional<BagNum> m_visibleMin;
    double m_latestBoxOffset = 0;
};

} // namespace lumo_kline
