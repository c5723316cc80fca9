/*
 * Turns candle values into the points and strokes that the indicator painters draw. A painter
 * passes its PaintObjectBox; the line builders return early when its data cannot be painted, then
 * take x from CandleColumns, the span from seriesEnd and y from the box's value scale. A candle
 * without a value adds no point, so the line joins its neighbours straight across the gap. The
 * other functions read a box setting or make one small choice of colour, radius, bar form or label
 * step.
 */
#include "lumo_kline/src/indicators/indicator_series.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/model/tips_config.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/paint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

CandleColumns::CandleColumns(int start, double startCandleDx, double candleWidthHalf, double candleActualWidth)
    : m_start(start)
    , m_startCandleDx(startCandleDx)
    , m_candleWidthHalf(candleWidthHalf)
    , m_candleActualWidth(candleActualWidth)
{
}

CandleColumns::CandleColumns(const PaintObjectBox& box)
    : CandleColumns(box.klineData().start(), box.startCandleDx(), box.candleWidthHalf(), box.candleActualWidth())
{
}

// Larger indexes are older candles, so x falls as the index grows. With start 10, startCandleDx
// 300, half width 4 and slot width 8, index 10 is centred at 296 and index 12 at 280.
double CandleColumns::centerX(int index) const
{
    return m_startCandleDx - m_candleWidthHalf - (index - m_start) * m_candleActualWidth;
}

bool canPaintSeries(const PaintObjectBox& box)
{
    return box.klineData().canPaintChart();
}

bool showsYAxisTicks(const PaintObjectBox& box)
{
    return box.settingConfig().showYAxisTick();
}

int pricePrecision(const PaintObjectBox& box)
{
    return box.klineData().req().precision;
}

int seriesEnd(int start, int end, int length)
{
    // The max lifts the end to at least start, then the list length caps it. For start 0 and end
    // 50, a list of 200 candles gives 51 and a list of 50 gives 50.
    return std::min(std::max(end + 1, start), length);
}

QColor tipsLineColor(const TipsConfig& tips)
{
    return tips.style.color.value_or(QColor::fromRgba(0xFF000000));
}

void strokeSeriesLine(QPainter& canvas, const QPolygonF& points, const QColor& color, double width)
{
    if (points.size() < 2) {
        return;
    }
    Paint::stroke(color, width).applyTo(canvas);
    strokePolyline(canvas, points);
}

std::optional<BagNum> slotValue(const BagNumSlots& values, std::size_t position)
{
    return position < values.size() ? values[position] : std::nullopt;
}

std::optional<BagNum> slotValue(const DoubleSlots& values, std::size_t position)
{
    if (position < values.size() && values[position]) {
        return BagNum::fromNum(*values[position]);
    }
    return std::nullopt;
}

void paintPeriodLines(QPainter& canvas, const PaintObjectBox& box, const std::vector<QColor>& colors, double lineWidth,
    const PeriodValueOf& valueOf)
{
    const KlineData& data = box.klineData();
    if (!data.canPaintChart() || colors.empty()) {
        return;
    }
    const CandleColumns columns(box);
    const int stop = seriesEnd(data.start(), data.end(), data.length());
    for (std::size_t period = 0; period < colors.size(); ++period) {
        // The period is both the index into colors and the one handed to valueOf, so the two must
        // share one order.
        const QPolygonF points = seriesPoints(box, columns, data.list(), data.start(), stop,
            [&](const CandleModel& candle) { return valueOf(candle, period); });
        strokeSeriesLine(canvas, points, colors[period], lineWidth);
    }
}

std::array<QPolygonF, 3> tripleSeriesLines(
    const PaintObjectBox& box, const std::function<std::optional<TripleValues>(const CandleModel&)>& valuesOf)
{
    std::array<QPolygonF, 3> lines;
    const KlineData& data = box.klineData();
    if (!data.canPaintChart()) {
        return lines;
    }
    const CandleColumns columns(box);
    const int stop = seriesEnd(data.start(), data.end(), data.length());
    for (int i = data.start(); i < stop; ++i) {
        if (const std::optional<TripleValues> values = valuesOf(*data.list()[static_cast<std::size_t>(i)])) {
            const double x = columns.centerX(i);
            for (std::size_t line = 0; line < lines.size(); ++line) {
                lines[line].append(QPointF(x, box.valueToDy((*values)[line], false)));
            }
        }
    }
    return lines;
}

bool isHollowMacdBar(const BagNum& bar, const std::optional<BagNum>& olderBar)
{
    // The sign plays no part: -2 after -3 is hollow, while an equal bar is solid.
    return olderBar && bar > *olderBar;
}

double sarDotRadius(const std::optional<double>& radius, double candleWidth)
{
    return radius.value_or(candleWidth / 3);
}

QColor sarTrendColor(int flag, const SettingConfig& setting)
{
    if (flag >= 1) {
        return setting.longColor();
    }
    if (flag < 0) {
        return setting.shortColor();
    }
    return setting.textColor();
}

int timeLabelStep(const std::optional<double>& textWidth, double candleActualWidth)
{
    // A text width of 80 over slots of 8 gives 10; without a width, 60 / 8 = 7.5 rounds to 8.
    const double step = std::round(std::max(textWidth.value_or(0), 60.0) / candleActualWidth);
    // A zero slot width makes the quotient infinite, which must not reach the cast below.
    if (!std::isfinite(step) || step < 1) {
        return 1;
    }
    // The cap keeps the value within the range of int; converting a larger double would be
    // undefined.
    return static_cast<int>(std::min(step, 1e9));
}

} // namespace lumo_kline
