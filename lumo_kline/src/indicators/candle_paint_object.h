#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/candle_indicator.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace lumo_kline {

class CandleModel;
class MarkConfig;
struct Paint;

// Draws the candles in their style, the high and low price marks, the
// "B"/"S" trade marks, the price axis labels or the previous-close base
// line, and above everything the newest-price mark with its countdown.
class CandlePaintObject : public PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<CandleIndicator>> {
public:
    CandlePaintObject(CandleIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    // The candles, then the base line of a time-sharing chart with a
    // previous close, else the axis labels when they are shown.
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    void paintExtraAboveChart(QPainter& canvas) override;
    // A price with trailing zeros kept, no thousands separators, always with
    // the shown request's precision.
    QString formatMarkValueOnCross(const BagNum& value, int precision) const override;

    // The visible candles in the record's style with their marks.
    void paintCandleChart(QPainter& canvas);
    // A short line from `point` toward the chart's middle and the value's
    // text beyond it.
    void paintPriceMark(QPainter& canvas, QPointF point, const BagNum& value, const MarkConfig& mark) const;
    // "B" (buyNum > 0) or "S" above the candle, or below it when there is no
    // room above.
    void paintTradeMark(
        QPainter& canvas, QPointF high, QPointF low, const MarkConfig& mark, double buyNum) const;
    // The value labels at the grid's horizontal lines below the top one,
    // leaving out a label that would lie on the one at `keepClearOf` (y).
    void paintYAxisPriceTick(QPainter& canvas, std::optional<double> keepClearOf = std::nullopt) const;
    // The dashed line at the previous close with its label; the line's y,
    // none when it lies outside the chart.
    std::optional<double> paintPreCloseBaseline(QPainter& canvas) const;
    // The newest close across the chart: a line, the price box and the
    // countdown while there is room right of the newest candle, else a line
    // across the chart with a rounded label.
    void paintLatestPriceMark(QPainter& canvas);

    // The bounds of the range the last initState answered; none without one.
    const std::optional<BagNum>& visibleMax() const { return m_visibleMax; }
    const std::optional<BagNum>& visibleMin() const { return m_visibleMin; }
    // Minus the width of the newest-price box as last drawn.
    double latestBoxOffset() const { return m_latestBoxOffset; }

private:
    // Shapes of one colour. They are drawn a colour at a time: candles never
    // overlap one another, so the order between them does not show.
    struct CandleShapes {
        QList<QLineF> wicks; // and the ticks of unchanged candles
        QList<QRectF> bodies;
        QList<QRectF> outlines; // hollow candles
    };
    struct TradeMark {
        QPointF high;
        QPointF low;
        double buyNum;
    };
    // The visible candles of one paint, gathered before anything is drawn.
    struct CandleFrame {
        CandleShapes rising;
        CandleShapes falling;
        std::vector<TradeMark> trades;
        // The line styles' points, from the right.
        std::vector<QPointF> closePoints;
        std::vector<QPointF> avgPoints;
        // Where the high and low marks go, and their values.
        std::optional<QPointF> highPoint;
        std::optional<QPointF> lowPoint;
        BagNum highValue;
        BagNum lowValue;
    };

    // Fills `frame` from the visible candles: shapes or line points by
    // `style`, trade marks, and the high and low marks' places.
    void collectCandles(CandleFrame& frame, CandleStyle style) const;
    // One candle's wicks, or its tick when unchanged, and its body, by colour.
    void addCandleShapes(
        CandleFrame& frame, const CandleModel& candle, QPointF high, QPointF low, CandleStyle style, double half) const;
    // Moves the high and low marks to this candle when it holds the extreme:
    // scrolled, the visible range's bounds; else, candles coming from the
    // right, the highest high (lowest low) right of the chart's left edge,
    // the older of equal ones.
    void placeHighLowMarks(
        CandleFrame& frame, const CandleModel& candle, QPointF high, QPointF low, bool scrolled) const;
    // Wicks and ticks with `line`, then bodies filled and hollow outlines
    // with `bar`.
    static void drawCandleShapes(QPainter& canvas, const CandleShapes& shapes, const Paint& line, Paint bar);
    void paintTradeMarks(QPainter& canvas, const CandleFrame& frame) const;
    // The close and average lines, and the mountain's gradient below the close.
    void paintLineStyle(QPainter& canvas, const CandleFrame& frame, CandleStyle style) const;
    void paintHighLowMarks(QPainter& canvas, const CandleFrame& frame) const;

    std::optional<BagNum> m_visibleMax;
    std::optional<BagNum> m_visibleMin;
    double m_latestBoxOffset = 0;
    // Kept between paints so that a paint reuses its buffers.
    CandleFrame m_frame;
};

} // namespace lumo_kline
