#include "lumo_kline/src/indicators/rsi_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"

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

void RSIPaintObject::paintChart(QPainter& /*canvas*/) {}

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
