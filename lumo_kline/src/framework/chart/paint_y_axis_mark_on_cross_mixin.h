#pragma once

#include "lumo_kline/src/framework/chart/paint_object.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"

#include <QPointF>
#include <QString>

class QPainter;

namespace lumo_kline {

// Draws `text` as the crosshair value label of `box` centred on height y:
// the crosshair ticks text area, ending `spacing` left of the plotting
// rectangle's right edge, kept inside the drawable rectangle.
void drawYAxisMarkOnCross(QPainter& canvas, const PaintObjectBox& box, double y, const QString& text);

// The value label at the crosshair's height on the right edge of a paint
// object. Mixed into a paint object class:
//   class RSIPaintObject : public PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<RSIIndicator>>
template <class Base>
class PaintYAxisMarkOnCrossMixin : public Base {
public:
    // The label's text; a compact number ("0.00" for zero) by default.
    virtual QString formatMarkValueOnCross(const BagNum& value, int precision) const
    {
        return compactValueText(value, precision);
    }

    // Nothing when the crosshair's y is outside the drawable rectangle.
    void paintYAxisMarkOnCross(QPainter& canvas, QPointF offset, int precision) const
    {
        if (const std::optional<BagNum> value = this->dyToValue(offset.y())) {
            drawYAxisMarkOnCross(canvas, *this, offset.y(), formatMarkValueOnCross(*value, precision));
        }
    }

protected:
    using Base::Base;
};

} // namespace lumo_kline
