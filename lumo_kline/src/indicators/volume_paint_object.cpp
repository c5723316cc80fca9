/*
 * Paints one bar per visible candle from the bottom edge to its volume, and in the sub-chart adds
 * the value scale, the crosshair label and the tips line. The key, compared once at construction,
 * picks the role: it selects the bar paints in paintChart and turns onCross and paintTips off
 * outside the sub-chart. initState reports the value range of the visible candles, and paintChart
 * turns each volume into a height.
 */
#include "lumo_kline/src/indicators/volume_paint_object.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/opacity_layer.h"
#include "lumo_kline/src/render/paint.h"

#include <QLineF>
#include <QList>
#include <QPainter>

#include <algorithm>

namespace lumo_kline {

VolumePaintObject::VolumePaintObject(VolumeIndicator& indicator, IPaintController& controller)
    : PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<VolumeIndicator>>>(indicator, controller)
    , m_isInSub(indicator.key() == IndicatorKey(IndicatorType::subVol))
{
}

std::optional<MinMax> VolumePaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    std::optional<MinMax> range = klineData().calculateVolMinmax(start, end);
    if (range) {
        // Each bar is drawn from the bottom edge, so bar lengths compare like the volumes only
        // when that edge stands for zero.
        range->minToZero();
    }
    return range;
}

void VolumePaintObject::paintChart(QPainter& canvas)
{
    const KlineData& data = klineData();
    if (data.canPaintChart()) {
        const SettingConfig& setting = settingConfig();
        const Paint longPaint = m_isInSub ? setting.defLongBarPaint() : setting.defLongTintBarPaint();
        const Paint shortPaint = m_isInSub ? setting.defShortBarPaint() : setting.defShortTintBarPaint();
        const CandleColumns columns(*this);
        const double bottom = chartRect().bottom();
        QList<QLineF> longBars;
        QList<QLineF> shortBars;
        QRectF bounds; // of the bars' centre lines
        for (int i = data.start(); i < data.end(); ++i) {
            const CandleModel& candle = *data.list()[static_cast<std::size_t>(i)];
            const double x = columns.centerX(i);
            const double y = valueToDy(candle.vol(), true);
            // The rect has no width, but QRectF's union ignores a rect only when width and height
            // are both zero, so the empty start value drops out at the first bar with a height.
            bounds |= QRectF(QPointF(x, y), QPointF(x, bottom)).normalized();
            (candle.isLong() ? longBars : shortBars).append(QLineF(x, y, x, bottom));
        }
        const auto drawBars = [&](QPainter& painter, const Paint& longBar, const Paint& shortBar) {
            drawLines(painter, longBars, longBar);
            drawLines(painter, shortBars, shortBar);
        };
        // Tinted bars share one alpha and never overlap: drawn as one layer.
        const int alpha = longPaint.color.alpha();
        bool painted = false;
        // One layer opacity can serve both colours only if their alphas are equal; otherwise, or
        // with another blend mode, the lines go straight to the canvas.
        if (alpha < 255 && shortPaint.color.alpha() == alpha && longPaint.blendMode == BlendMode::srcOver
            && shortPaint.blendMode == BlendMode::srcOver && !(longBars.isEmpty() && shortBars.isEmpty())) {
            // bounds follows the centre lines, so it grows by half of the thicker stroke: widths 6
            // and 8 add 4 on each side.
            const double half = std::max(longPaint.strokeWidth, shortPaint.strokeWidth) / 2;
            const auto drawOpaque = [&](QPainter& layer) {
                Paint longBar = longPaint;
                Paint shortBar = shortPaint;
                // The layer applies the alpha once as a whole, 51 becoming 51 / 255 = 0.2; bars
                // keeping their own alpha would be faded twice.
                longBar.color.setAlpha(255);
                shortBar.color.setAlpha(255);
                drawBars(layer, longBar, shortBar);
            };
            painted = paintInOpacityLayer(canvas, bounds.adjusted(-half, 0, half, 0), alpha / 255.0, drawOpaque);
        }
        // Also the fallback when paintInOpacityLayer returns false.
        if (!painted) {
            drawBars(canvas, longPaint, shortPaint);
        }
    }
    if (m_isInSub && settingConfig().showYAxisTick()) {
        paintYAxisScale(canvas, indicator().precision(), indicator().tickCount());
    }
}

void VolumePaintObject::onCross(QPainter& canvas, QPointF offset)
{
    if (m_isInSub) {
        paintYAxisMarkOnCross(canvas, offset, indicator().precision());
    }
}

std::optional<QSizeF> VolumePaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    if (!m_isInSub) {
        return std::nullopt;
    }
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    const TipsConfig& tips = indicator().volTips();
    // A precision set in the tips config wins, even 0; the indicator's own applies only when none
    // is set.
    const QString text = QString::fromStdString(tips.label)
        + formatNumber(paintDecimal(candle->vol()), tips.precision.value_or(indicator().precision()),
            FormatOptions{ .cutInvalidZero = true, .showCompact = true });
    return paintTipsLine(canvas, { TipsSpan{ .text = text, .style = tips.style } }, rect, indicator().tipsPadding());
}

} // namespace lumo_kline
