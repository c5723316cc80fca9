#include "lumo_kline/src/indicators/rsi_paint_object.h"

#include "lumo_kline/src/config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

#include <cmath>

namespace lumo_kline {

RSIPaintObject::RSIPaintObject(RSIIndicator& indicator, IPaintController& controller)
    : PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<RSIIndicator>>>(indicator, controller)
{
}

std::optional<MinMax> RSIPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    return klineData().calcuRsiMinmax(indicator().calcParams(), start, end);
}

void RSIPaintObject::paintChart(QPainter& canvas)
{
    paintRsiLine(canvas);
    if (settingConfig().showYAxisTick()) {
        paintYAxisScale(canvas, indicator().precision(), indicator().tickCount());
    }
}

void RSIPaintObject::paintRsiLine(QPainter& canvas)
{
    const RSIIndicator& rsi = indicator();
    paintPeriodLines(canvas, *this, periodLineColors(rsi.calcParams()), rsi.lineWidth(),
        [](const CandleModel& candle, std::size_t period) { return slotValue(candle.rsiList, period); });
}

void RSIPaintObject::onCross(QPainter& canvas, QPointF offset)
{
    paintYAxisMarkOnCross(canvas, offset, indicator().precision());
}

std::optional<QSizeF> RSIPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    // RSI values are doubles; each is read as the decimal of its shortest text.
    std::vector<std::optional<BagNum>> values;
    values.reserve(candle->rsiList.size());
    for (const std::optional<double>& value : candle->rsiList) {
        values.push_back(value && std::isfinite(*value)
                ? std::optional<BagNum>(BagNum::fromDecimal(toDecimal(*value)))
                : std::nullopt);
    }
    return paintTipsLine(canvas, periodTipsSpans(values, indicator().calcParams(), indicator().precision()), rect,
        indicator().tipsPadding());
}

} // namespace lumo_kline
