#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/framework/chart/paint_simple_candle_mixin.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/model/indicator_key.h"

#include <QPointF>
#include <QString>

#include <optional>

class QPainter;

namespace lumo_kline {

// The shape of an indicator in price units (BOLL, SAR): in the main chart
// over the candles; under its sub-chart key over simple candles, with the
// value scale and the crosshair label in the candles' precision. A concrete
// object computes the range, paints the series (and the simple candles in
// the sub-chart) and its tips.
template <class I>
class PricePaintObject
    : public PaintSimpleCandleMixin<PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<I>>>> {
    using Base = PaintSimpleCandleMixin<PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<I>>>>;

public:
    std::optional<MinMax> initState(int start, int end) final
    {
        if (!canPaintSeries(*this)) {
            return std::nullopt;
        }
        std::optional<MinMax> range = calcuMinmax(start, end);
        return m_isInSub ? widenByCandleRange(*this, start, end, range) : range;
    }

    void paintChart(QPainter& canvas) final
    {
        paintSeries(canvas);
        if (m_isInSub && showsYAxisTicks(*this)) {
            this->paintYAxisScale(canvas, pricePrecision(*this), this->indicator().tickCount());
        }
    }

    void onCross(QPainter& canvas, QPointF offset) final
    {
        if (m_isInSub) {
            this->paintYAxisMarkOnCross(canvas, offset, pricePrecision(*this));
        }
    }

    // A price with thousands separators and trailing zeros kept.
    QString formatMarkValueOnCross(const BagNum& value, int precision) const final
    {
        return thousandsPriceText(value, precision);
    }

    // The indicator's key is its sub-chart key.
    bool isInSub() const { return m_isInSub; }

protected:
    PricePaintObject(I& indicator, IPaintController& controller, IndicatorType subType)
        : Base(indicator, controller)
        , m_isInSub(indicator.key() == IndicatorKey(subType))
    {
    }

    // The range of candles [start, end), computing the values they lack.
    virtual std::optional<MinMax> calcuMinmax(int start, int end) = 0;
    virtual void paintSeries(QPainter& canvas) = 0;

private:
    bool m_isInSub;
};

} // namespace lumo_kline
