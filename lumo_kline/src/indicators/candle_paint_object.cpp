#include "lumo_kline/src/indicators/candle_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/utils/format_util.h"

namespace lumo_kline {

CandlePaintObject::CandlePaintObject(CandleIndicator& indicator, IPaintController& controller)
    : PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<CandleIndicator>>(indicator, controller)
{
}

std::optional<MinMax> CandlePaintObject::initState(int start, int end)
{
    std::optional<MinMax> range;
    const KlineData& data = klineData();
    if (data.canPaintChart()) {
        const CandleIndicator& candle = indicator();
        if (candle.isTimeSharing() && candle.preClose()) {
            range = data.calculateTimeSharingMinmax(start, end, *candle.preClose());
        }
        if (!range) {
            range = data.calculateMinmax(start, end);
        }
    }
    m_visibleMax = range ? std::optional<BagNum>(range->max) : std::nullopt;
    m_visibleMin = range ? std::optional<BagNum>(range->min) : std::nullopt;
    return range;
}

void CandlePaintObject::paintChart(QPainter& /*canvas*/) {}

void CandlePaintObject::onCross(QPainter& canvas, QPointF offset)
{
    paintYAxisMarkOnCross(canvas, offset, klineData().req().precision);
}

QString CandlePaintObject::formatMarkValueOnCross(const BagNum& value, int /*precision*/) const
{
    return formatPrice(paintDecimal(value), klineData().req().precision, false, false);
}

void CandlePaintObject::paintExtraAboveChart(QPainter& /*canvas*/) {}

} // namespace lumo_kline
