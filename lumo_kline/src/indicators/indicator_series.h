#pragma once

// Shared geometry and rules of the indicator painters: where a candle's
// slot is, which candles a line spans, how a series becomes one polyline,
// and the small per-indicator choices (MACD bar shape, SAR dot, time-row
// label step).

#include "lumo_kline/src/framework/chart/paint_object.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/ma_param.h"

#include <QColor>
#include <QPolygonF>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

class SettingConfig;

// Candle slots of the current pass: candle `index` is centred at
// startCandleDx - candleWidthHalf - (index - start) * candleActualWidth.
class CandleColumns {
public:
    CandleColumns(int start, double startCandleDx, double candleWidthHalf, double candleActualWidth);
    // The slots of the box's controller and shown candle data.
    explicit CandleColumns(const PaintObjectBox& box);

    double centerX(int index) const;

private:
    int m_start;
    double m_startCandleDx;
    double m_candleWidthHalf;
    double m_candleActualWidth;
};

// Whether the box's candle data can be painted.
bool canPaintSeries(const PaintObjectBox& box);
// Whether the settings show the value scale.
bool showsYAxisTicks(const PaintObjectBox& box);
// The precision of the shown candles' prices.
int pricePrecision(const PaintObjectBox& box);

// End (exclusive) of the candles a line or dot series spans: the visible
// candles [start, end) and the next older one when the list has it.
int seriesEnd(int start, int end, int length);

// The colour of a tips entry's line: its style's colour, opaque black
// without one.
QColor tipsLineColor(const TipsConfig& tips);

// Strokes `points` as one open polyline; fewer than two points draw nothing.
void strokeSeriesLine(QPainter& canvas, const QPolygonF& points, const QColor& color, double width);

// (x, y) of every candle of list[from, to) whose value `valueOf(candle)`
// (an optional BagNum) is present, newest first; y is not clamped.
template <class ValueOf>
QPolygonF seriesPoints(const PaintObjectBox& box, const CandleColumns& columns, const CandleList& list, int from,
    int to, ValueOf&& valueOf)
{
    QPolygonF points;
    for (int i = from; i < to; ++i) {
        if (const std::optional<BagNum> value = valueOf(*list[static_cast<std::size_t>(i)])) {
            points.append(QPointF(columns.centerX(i), box.valueToDy(*value, false)));
        }
    }
    return points;
}

// The line colours of a period list, in its order.
template <class Tag>
std::vector<QColor> periodLineColors(const std::vector<PeriodParam<Tag>>& params)
{
    std::vector<QColor> colors;
    colors.reserve(params.size());
    for (const auto& p : params) {
        colors.push_back(tipsLineColor(p.tips));
    }
    return colors;
}

// The value at `position` of a per-candle result list, or none.
std::optional<BagNum> slotValue(const BagNumSlots& values, std::size_t position);
std::optional<BagNum> slotValue(const DoubleSlots& values, std::size_t position);

// One line per period over the series span of the box's shown candles, in
// the order of `colors` (a later period over an earlier one); `valueOf`
// answers a candle's value of a period. Nothing unless the shown data can
// be painted.
using PeriodValueOf = std::function<std::optional<BagNum>(const CandleModel&, std::size_t period)>;
void paintPeriodLines(QPainter& canvas, const PaintObjectBox& box, const std::vector<QColor>& colors, double lineWidth,
    const PeriodValueOf& valueOf);

// Three lines over the series span of the box's shown candles: a candle
// adds a point to each only when `valuesOf(candle)` gives all three values.
// No lines when the shown data cannot be painted.
using TripleValues = std::array<BagNum, 3>;
std::array<QPolygonF, 3> tripleSeriesLines(
    const PaintObjectBox& box, const std::function<std::optional<TripleValues>(const CandleModel&)>& valuesOf);

// A MACD bar is hollow when it rose from the next older candle's bar; the
// oldest bar, or one whose older neighbour has no bar, is solid.
bool isHollowMacdBar(const BagNum& bar, const std::optional<BagNum>& olderBar);

// Dot radius of the SAR: the configured one, else a third of the candle width.
double sarDotRadius(const std::optional<double>& radius, double candleWidth);
// Dot colour by trend flag: rising (>= 1) long, falling (< 0) short, the
// reversal candle (0) the text colour.
QColor sarTrendColor(int flag, const SettingConfig& setting);

// Candles between two time-row labels: round(max(textWidth, 60) /
// candleActualWidth), at least 1.
int timeLabelStep(const std::optional<double>& textWidth, double candleActualWidth);

} // namespace lumo_kline
