/*
 * Computes the SAR range, draws one dot per candle that has a value, and writes the tips text.
 * Drawing and tips look values up on the candle by the indicator's calcParam, the same parameter
 * the range computation receives. Whether the object sits in a sub-chart is settled at
 * construction and adds simple candles behind the dots.
 */
#include "lumo_kline/src/indicators/sar_paint_object.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_circle.h"

namespace lumo_kline {

// Passing subSar makes isInSub() true exactly when the indicator's key equals it.
SARPaintObject::SARPaintObject(SARIndicator& indicator, IPaintController& controller)
    : PricePaintObject<SARIndicator>(indicator, controller, IndicatorType::subSar)
{
}

std::optional<MinMax> SARPaintObject::calcuMinmax(int start, int end)
{
    return klineData().calcuSarMinmax(indicator().calcParam(), start, end);
}

void SARPaintObject::paintSeries(QPainter& canvas)
{
    const SARIndicator& sar = indicator();
    const KlineData& data = klineData();
    // With fewer than two candles nothing is drawn here, not even the simple candles of the
    // sub-chart.
    if (!data.canPaintChart() || data.length() < 2) {
        return;
    }
    // Candles go first so that the dots land on top of them.
    if (isInSub()) {
        paintSimpleCandleChart(canvas);
    }
    const SettingConfig& setting = settingConfig();
    // A local copy, since the loop may recolour it for each dot; with useCandleColor off it keeps
    // the configured colour throughout.
    Paint paint = sar.paint().paint();
    const double radius = sarDotRadius(sar.radius(), setting.candleWidth());
    const CandleColumns columns(*this);
    const int stop = seriesEnd(data.start(), data.end(), data.length());
    for (int i = data.start(); i < stop; ++i) {
        const SarValues* values = data.list()[static_cast<std::size_t>(i)]->sar(sar.calcParam());
        // A dot needs both value and trend flag, even when the flag is not used for colour; other
        // candles are skipped without ending the loop.
        if (values == nullptr || !values->value || !values->flag) {
            continue;
        }
        if (sar.useCandleColor()) {
            paint.color = sarTrendColor(*values->flag, setting);
        }
        drawBorderCircle(canvas, QPointF(columns.centerX(i), valueToDy(*values->value, false)), radius, paint);
    }
}

std::optional<QSizeF> SARPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    // Covers both no candle and a candle without values for this parameter; either way no tips are
    // drawn and no size is returned.
    const SarValues* values = candle ? candle->sar(indicator().calcParam()) : nullptr;
    if (values == nullptr || !values->value || !values->flag) {
        return std::nullopt;
    }
    const QString text = indicator().name() + QStringLiteral(": ")
        + formatNumber(paintDecimal(*values->value), klineData().req().precision,
            FormatOptions{ .cutInvalidZero = true, .showThousands = true });
    return paintTipsLine(canvas, { TipsSpan{ .text = text, .style = indicator().tipsStyle() } }, rect,
        indicator().tipsPadding());
}

} // namespace lumo_kline
