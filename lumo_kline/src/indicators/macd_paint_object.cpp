/*
 * Paints a MACD sub-chart: bars around the zero line, then the DIF and DEA lines over them, and
 * supplies the value range and tips entries. One pass over the candles collects the line points
 * and sorts the bars by colour and form; the drawing follows in batches, so the pen is set once
 * per batch rather than per bar.
 */
#include "lumo_kline/src/indicators/macd_paint_object.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/render/axis_lines.h"
#include "lumo_kline/src/render/paint.h"

#include <QLineF>
#include <QList>
#include <QPainter>

namespace lumo_kline {

MACDPaintObject::MACDPaintObject(MACDIndicator& indicator, IPaintController& controller)
    : SubChartPaintObject<MACDIndicator>(indicator, controller)
{
}

std::optional<MinMax> MACDPaintObject::calcuMinmax(int start, int end)
{
    return klineData().calcuMacdMinmax(indicator().calcParam(), start, end);
}

void MACDPaintObject::paintSeries(QPainter& canvas)
{
    const MACDIndicator& macd = indicator();
    const KlineData& data = klineData();
    // The parameters are checked against the full list length, not the visible span.
    if (!data.canPaintChart() || !macd.calcParam().isValid(data.length())) {
        return;
    }
    const SettingConfig& setting = settingConfig();
    const CandleColumns columns(*this);
    const double zeroDy = valueToDy(BagNum::zero(), true);
    // Half a slot less the spacing: 4 - 1 = 3 makes an outline 6 wide.
    const double hollowHalf = candleWidthHalf() - setting.candleSpacing();
    QPolygonF difLine;
    QPolygonF deaLine;
    // Bars by colour and form, drawn in four calls: bars never overlap.
    QList<QRectF> hollowBars[2];
    // In both arrays index 0 takes the short colour and index 1 the long colour.
    QList<QLineF> solidBars[2];
    const CandleList& list = data.list();
    const int stop = seriesEnd(data.start(), data.end(), data.length());
    for (int i = data.start(); i < stop; ++i) {
        const CandleModel& candle = *list[static_cast<std::size_t>(i)];
        // Skipping the whole candle keeps both lines at the same x positions.
        if (!candle.macdDif || !candle.macdDea || !candle.macdBar) {
            continue;
        }
        const double x = columns.centerX(i);
        difLine.append(QPointF(x, valueToDy(*candle.macdDif, false)));
        deaLine.append(QPointF(x, valueToDy(*candle.macdDea, false)));

        const BagNum& bar = *candle.macdBar;
        // Candle i + 1 is the older neighbour. The bound is the list length rather than stop, so
        // the last bar drawn is still compared with a candle outside the span.
        const std::optional<BagNum> olderBar
            = i + 1 < data.length() ? list[static_cast<std::size_t>(i + 1)]->macdBar : std::nullopt;
        // This picks the colour by sign, apart from the hollow test; a bar of exactly zero takes
        // the short colour.
        const int rising = bar > BagNum::zero() ? 1 : 0;
        if (isHollowMacdBar(bar, olderBar)) {
            hollowBars[rising].append(
                QRectF(QPointF(x - hollowHalf, zeroDy), QPointF(x + hollowHalf, valueToDy(bar, false))).normalized());
        } else {
            // A solid bar is a vertical line whose pen width, set below, gives it the candle's
            // width.
            solidBars[rising].append(QLineF(QPointF(x, zeroDy), QPointF(x, valueToDy(bar, true))));
        }
    }
    // Save and restore keep the bar pens from leaking into later painting.
    canvas.save();
    for (const int rising : { 0, 1 }) {
        const QColor& color = rising ? setting.longColor() : setting.shortColor();
        if (!hollowBars[rising].isEmpty()) {
            const Paint outline = Paint::stroke(color, 1);
            outline.applyTo(canvas);
            // Wider than a device pixel, blended in: Qt strokes them many times slower.
            if (isOnePixelStroke(canvas, outline.strokeWidth)
                || !blendAxisAlignedRects(canvas, hollowBars[rising], outline)) {
                // Reached for one-pixel outlines, and as the fallback when blending returns false.
                canvas.drawRects(hollowBars[rising]);
            }
        }
        if (!solidBars[rising].isEmpty()) {
            Paint::stroke(color, setting.candleWidth()).applyTo(canvas);
            canvas.drawLines(solidBars[rising]);
        }
    }
    canvas.restore();
    strokeSeriesLine(canvas, difLine, tipsLineColor(macd.difTips()), macd.lineWidth());
    strokeSeriesLine(canvas, deaLine, tipsLineColor(macd.deaTips()), macd.lineWidth());
}

std::vector<TipsSpan> MACDPaintObject::tipsSpans(const CandleModel& candle) const
{
    const auto& ind = indicator();
    return completeTipsSpans(
        { { ind.difTips(), candle.macdDif }, { ind.deaTips(), candle.macdDea }, { ind.macdTips(), candle.macdBar } },
        ind.precision());
}

} // namespace lumo_kline
