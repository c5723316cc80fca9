#pragma once

#include "lumo_kline/src/framework/chart/paint_object.h"

#include <optional>

class QPainter;

namespace lumo_kline {

// Draws the visible candles of `box` as bars: a high-low line, the open
// tick to the left and the close tick to the right, in the long colour when
// close >= open, else the short colour, `candleLineWidth` wide; prices
// outside the range sit on the plotting rectangle's edge. Nothing unless
// the data can be painted.
void drawSimpleCandles(QPainter& canvas, const PaintObjectBox& box);

// The highest high and lowest low of the visible candles widened by
// `indicatorRange`, so that the bars fit beside the indicator; without
// candles in range, `indicatorRange` itself.
std::optional<MinMax> widenByCandleRange(
    const PaintObjectBox& box, int start, int end, const std::optional<MinMax>& indicatorRange);

// Bar candles for sub-charts that repeat the price.
template <class Base>
class PaintSimpleCandleMixin : public Base {
public:
    void paintSimpleCandleChart(QPainter& canvas) const { drawSimpleCandles(canvas, *this); }

protected:
    using Base::Base;
};

} // namespace lumo_kline
