#pragma once
// Where a chart view's newest candle sits in the frame it shows now: how far
// it is inset from the price labels' edge, and whether the latest price's
// tag was drawn beside it or in its off-screen form (the candle under it);
// and how far its oldest candle starts from the chart's left edge.
//
//   const NewestCandlePlace place = newestCandlePlace(*view);
//   EXPECT_TRUE(place.tagBeside);
//   EXPECT_NEAR(oldestCandleGap(*view), 0, 0.5);

#include "lumo_kline/src/indicators/candle_paint_object.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"

namespace veldrun::testing {

struct NewestCandlePlace {
    // From the newest candle's right edge to the main chart's right edge.
    double inset = 0;
    bool tagBeside = false;
};

// Renders the view first, as a frame on screen.
inline NewestCandlePlace newestCandlePlace(lumo_kline::LumoKlineWidget& view)
{
    (void)view.grab();
    const lumo_kline::LumoKlineController& chart = view.controller();
    NewestCandlePlace place;
    place.inset = chart.mainChartRight() - chart.startCandleDx();
    for (const auto& child : chart.mainIndicator().children()) {
        if (const auto* candles = dynamic_cast<const lumo_kline::CandlePaintObject*>(child->paintObject())) {
            // The chart's own choice of the tag's form.
            place.tagBeside = chart.paintDxOffset() < candles->latestBoxOffset();
        }
    }
    return place;
}

// From the main chart's left edge to the left of the oldest candle's slot
// (negative when it lies off-screen to the left); renders the view first.
inline double oldestCandleGap(lumo_kline::LumoKlineWidget& view)
{
    (void)view.grab();
    const lumo_kline::LumoKlineController& chart = view.controller();
    const double oldest =
        chart.mainChartRight() + chart.paintDxOffset() - chart.curKlineData().length() * chart.candleActualWidth();
    return oldest - chart.mainChartLeft();
}

} // namespace veldrun::testing
