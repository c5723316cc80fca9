#include "lumo_kline/src/indicators/volume_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/utils/format_util.h"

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

void VolumePaintObject::paintChart(QPainter& /*canvas*/) {}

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
