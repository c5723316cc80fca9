#pragma once

#include "lumo_kline/src/framework/chart/paint_object.h"

#include <QString>

#include <functional>

class QPainter;

namespace lumo_kline {

// Draws `tickCount` value labels of `box` from the top of its plotting
// rectangle to its bottom (one in the middle for a count of 1), each ending
// at the plotting rectangle's right edge just above its tick, in the
// settings' ticks text area, kept inside the drawable rectangle. Nothing for
// a zero range or a count below 1; a tick outside the drawable rectangle is
// skipped.
void drawYAxisScale(QPainter& canvas, const PaintObjectBox& box, int tickCount,
    const std::function<QString(const BagNum& value)>& format);

// Value labels along the right edge of a paint object, written the way its
// crosshair label is: Base must provide formatMarkValueOnCross, so this
// goes over PaintYAxisMarkOnCrossMixin:
//   PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<KDJIndicator>>>
template <class Base>
class PaintYAxisScaleMixin : public Base {
public:
    void paintYAxisScale(QPainter& canvas, int precision, int tickCount) const
    {
        drawYAxisScale(canvas, *this, tickCount,
            [this, precision](const BagNum& value) { return this->formatMarkValueOnCross(value, precision); });
    }

protected:
    using Base::Base;
};

} // namespace lumo_kline
