#include "lumo_kline/src/indicators/boll_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"

namespace lumo_kline {

BOLLPaintObject::BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller)
    : PaintSimpleCandleMixin<PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<BOLLIndicator>>>>(
        indicator, controller)
    , m_isInSub(indicator.key() == IndicatorKey(IndicatorType::subBoll))
{
}

std::optional<MinMax> BOLLPaintObject::initState(int start, int end)
{
    if (!klineData().canPaintChart()) {
        return std::nullopt;
    }
    std::optional<MinMax> range = klineData().calcuBollMinmax(indicator().calcParam(), start, end);
    return m_isInSub ? widenByCandleRange(*this, start, end, range) : range;
}

void BOLLPaintObject::paintChart(QPainter& /*canvas*/) {}

void BOLLPaintObject::onCross(QPainter& canvas, QPointF offset)
{
    if (m_isInSub) {
        paintYAxisMarkOnCross(canvas, offset, klineData().req().precision);
    }
}

QString BOLLPaintObject::formatMarkValueOnCross(const BagNum& value, int precision) const
{
    return thousandsPriceText(value, precision);
}

std::optional<QSizeF> BOLLPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    const BollValues* values = candle ? candle->boll(indicator().calcParam()) : nullptr;
    if (values == nullptr) {
        return std::nullopt;
    }
    const auto& ind = indicator();
    return paintTipsLine(canvas,
        completeTipsSpans({ { ind.mbTips(), values->mb }, { ind.upTips(), values->up }, { ind.dnTips(), values->dn } },
            klineData().req().precision),
        rect, ind.tipsPadding());
}

} // namespace lumo_kline
