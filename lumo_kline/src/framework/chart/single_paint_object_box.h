#pragma once

#include "lumo_kline/src/framework/chart/paint_object.h"

namespace lumo_kline {

// The paint object of a single indicator.
class SinglePaintObjectBox : public PaintObjectBox {
public:
    // initState's range becomes the range of the pass.
    std::optional<MinMax> doInitState(int newSlot, int start, int end, bool reset) override;
    // paintChart; the newest candle's tips while the crosshair is hidden;
    // paintExtraAboveChart.
    void doPaintChart(QPainter& canvas) override;
    // onCross, then the tips of the crossed candle.
    void doOnCross(QPainter& canvas, QPointF offset, const CandlePtr& model) override;

protected:
    using PaintObjectBox::PaintObjectBox;
};

// A single paint object that reads its own class of indicator.
template <class I>
class TypedPaintObjectBox : public SinglePaintObjectBox {
public:
    const I& indicator() const { return static_cast<const I&>(SinglePaintObjectBox::indicator()); }

protected:
    TypedPaintObjectBox(I& indicator, IPaintController& controller) : SinglePaintObjectBox(indicator, controller) {}
};

} // namespace lumo_kline
