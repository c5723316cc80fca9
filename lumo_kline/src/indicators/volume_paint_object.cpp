#include "lumo_kline/src/indicators/volume_paint_object.h"

#include "lumo_kline/src/config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/extension/render/paint.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/utils/format_util.h"

#include <QLineF>
#include <QList>
#include <QPainter>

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
        for (int i = data.start(); i < data.end(); ++i) {
            const CandleModel& candle = *data.list()[static_cast<std::size_t>(i)];
            const double x = columns.centerX(i);
            (candle.isLong() ? longBars : shortBars).append(QLineF(x, valueToDy(candle.vol(), true), x, bottom));
        }
        longPaint.applyTo(canvas);
        canvas.drawLines(longBars);
        shortPaint.applyTo(canvas);
        canvas.drawLines(shortBars);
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
    const QString text = QString::fromStdString(tips.label)
        + formatNumber(paintDecimal(candle->vol()), tips.precision.value_or(indicator().precision()),
            FormatOptions{ .cutInvalidZero = true, .showCompact = true });
    return paintTipsLine(canvas, { TipsSpan{ .text = text, .style = tips.style } }, rect, indicator().tipsPadding());
}

} // namespace lumo_kline
