#pragma once

#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/sub_chart_paint_object.h"

namespace lumo_kline {

// Draws the MACD bars and the DIF and DEA lines.
class MACDPaintObject : public SubChartPaintObject<MACDIndicator> {
public:
    MACDPaintObject(MACDIndicator& indicator, IPaintController& controller);

protected:
    std::optional<MinMax> calcuMinmax(int start, int end) override;
    void paintSeries(QPainter& canvas) override;
    std::vector<TipsSpan> tipsSpans(const CandleModel& candle) const override;
};

} // namespace lumo_kline
