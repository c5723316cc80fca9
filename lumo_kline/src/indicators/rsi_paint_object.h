/*
 * Declares the RSI painter, which fills in the three hooks of the sub-chart base. That base keeps
 * the entry points final, so scale, crosshair label and tips placement cannot be overridden here.
 */
#pragma once

#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/sub_chart_paint_object.h"

namespace lumo_kline {

// Draws one RSI line per period.
class RSIPaintObject : public SubChartPaintObject<RSIIndicator> {
public:
    RSIPaintObject(RSIIndicator& indicator, IPaintController& controller);

protected:
    std::optional<MinMax> calcuMinmax(int start, int end) override;
    void paintSeries(QPainter& canvas) override;
    std::vector<TipsSpan> tipsSpans(const CandleModel& candle) const override;
};

} // namespace lumo_kline
