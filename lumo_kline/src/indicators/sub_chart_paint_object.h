#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

// The shape of an indicator that has a sub-chart to itself (KDJ, MACD, RSI):
// its series, the value scale and the crosshair label in the indicator's
// precision, and the tips line of a candle. A concrete object computes the
// range, paints the series and names the tips.
template <class I>
class SubChartPaintObject : public PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<I>>> {
    using Base = PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<I>>>;

public:
    std::optional<MinMax> initState(int start, int end) final
    {
        if (!canPaintSeries(*this)) {
            return std::nullopt;
        }
        return calcuMinmax(start, end);
    }

    void paintChart(QPainter& canvas) final
    {
        paintSeries(canvas);
        if (showsYAxisTicks(*this)) {
            this->paintYAxisScale(canvas, this->indicator().precision(), this->indicator().tickCount());
        }
    }

    void onCross(QPainter& canvas, QPointF offset) final
    {
        this->paintYAxisMarkOnCross(canvas, offset, this->indicator().precision());
    }

    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) final
    {
        const CandlePtr candle = tipsCandle(*this, model, offset);
        if (!candle) {
            return std::nullopt;
        }
        return paintTipsLine(canvas, tipsSpans(*candle), rect, this->indicator().tipsPadding());
    }

protected:
    using Base::Base;

    // The range of candles [start, end), computing the values they lack.
    virtual std::optional<MinMax> calcuMinmax(int start, int end) = 0;
    virtual void paintSeries(QPainter& canvas) = 0;
    virtual std::vector<TipsSpan> tipsSpans(const CandleModel& candle) const = 0;
};

} // namespace lumo_kline
