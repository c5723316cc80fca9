/*
 * Draws price bars through a box's coordinate mapping and supplies the value range they need. A
 * paint object would use widenByCandleRange while its range is being worked out, since
 * drawSimpleCandles clamps prices to the range already set.
 */
#include "lumo_kline/src/framework/chart/paint_simple_candle_mixin.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumo_kline {

void drawSimpleCandles(QPainter& canvas, const PaintObjectBox& box)
{
    const KlineData& data = box.klineData();
    if (!data.canPaintChart()) {
        return;
    }
    const SettingConfig& setting = box.settingConfig();
    const double half = box.candleWidthHalf();
    const double step = box.candleActualWidth();
    // x is the middle of a bar and moves left by one step per candle: with startCandleDx 500, half
    // 4 and step 10, the bars stand at 496, 486 and so on.
    const double startX = box.startCandleDx() - half;
    QPainterPath longPath;
    QPainterPath shortPath;
    // The visible range may reach past the loaded data, so the loop stops at whichever ends first.
    const int end = std::min(box.end(), data.length());
    for (int i = box.start(); i < end; ++i) {
        const CandlePtr candle = data.getCandle(i);
        if (!candle) {
            continue;
        }
        const double x = startX - (i - box.start()) * step;
        // Collecting the bars in two paths means one pen change and one draw call per colour,
        // however many candles are visible.
        QPainterPath& path = candle->close() >= candle->open() ? longPath : shortPath;
        const double yOpen = box.valueToDy(candle->open());
        const double yClose = box.valueToDy(candle->close());
        path.moveTo(x, box.valueToDy(candle->high()));
        path.lineTo(x, box.valueToDy(candle->low()));
        path.moveTo(x - half, yOpen);
        path.lineTo(x, yOpen);
        path.moveTo(x, yClose);
        path.lineTo(x + half, yClose);
    }
    canvas.save();
    Paint::stroke(setting.longColor(), setting.candleLineWidth()).applyTo(canvas);
    canvas.drawPath(longPath);
    Paint::stroke(setting.shortColor(), setting.candleLineWidth()).applyTo(canvas);
    canvas.drawPath(shortPath);
    canvas.restore();
}

std::optional<MinMax> widenByCandleRange(
    const PaintObjectBox& box, int start, int end, const std::optional<MinMax>& indicatorRange)
{
    std::optional<MinMax> candles = box.klineData().calculateMinmax(start, end);
    if (!candles) {
        return indicatorRange;
    }
    // The widening is done on a local result, so the caller's indicatorRange stays unchanged.
    candles->updateMinMax(indicatorRange);
    return candles;
}

} // namespace lumo_kline
