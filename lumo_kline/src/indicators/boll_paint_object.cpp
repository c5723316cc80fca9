/*
 * Paints the three Bollinger lines, the band between them and the tips from values looked up on
 * the candles. The range, the lines and the tips all use the indicator's calcParam, so they refer
 * to the same series. Within paintSeries the sub-chart candles come first, then the lines, and the
 * fill last, so each step paints over the ones before it.
 */
#include "lumo_kline/src/indicators/boll_paint_object.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/render/paint.h"

#include <QPainter>

namespace lumo_kline {

BOLLPaintObject::BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller)
    : PricePaintObject<BOLLIndicator>(indicator, controller, IndicatorType::subBoll)
{
}

std::optional<MinMax> BOLLPaintObject::calcuMinmax(int start, int end)
{
    return klineData().calcuBollMinmax(indicator().calcParam(), start, end);
}

void BOLLPaintObject::paintSeries(QPainter& canvas)
{
    const BOLLIndicator& boll = indicator();
    const BOLLParam& param = boll.calcParam();
    const KlineData& data = klineData();
    // With n = 20, a chart of 19 candles draws nothing. The check also comes before the sub-chart
    // candles, so those are left out as well.
    if (!data.canPaintChart() || param.n <= 0 || data.length() < param.n || param.std <= 0) {
        return;
    }
    if (isInSub()) {
        paintSimpleCandleChart(canvas);
    }
    const auto [mbLine, upLine, dnLine]
        = tripleSeriesLines(*this, [&param](const CandleModel& candle) -> std::optional<TripleValues> {
              const BollValues* values = candle.boll(param);
              // The three values are dereferenced below, so a candle with missing or incomplete
              // values has to leave here.
              if (values == nullptr || !values->isComplete()) {
                  return std::nullopt;
              }
              return TripleValues{ *values->mb, *values->up, *values->dn };
          });
    strokeSeriesLine(canvas, mbLine, tipsLineColor(boll.mbTips()), boll.lineWidth());
    strokeSeriesLine(canvas, upLine, tipsLineColor(boll.upTips()), boll.lineWidth());
    strokeSeriesLine(canvas, dnLine, tipsLineColor(boll.dnTips()), boll.lineWidth());
    if (boll.isFillBetweenUpAndDn() && !upLine.isEmpty()) {
        // The outline follows the upper line and returns along the lower one: u1, u2, u3, d3, d2,
        // d1. Adding the lower points in forward order would make the edges cross. drawPolygon
        // closes the shape from d1 back to u1.
        QPolygonF band = upLine;
        for (auto it = dnLine.crbegin(); it != dnLine.crend(); ++it) {
            band.append(*it);
        }
        Paint::fill(boll.fillColor()).applyTo(canvas);
        canvas.drawPolygon(band);
    }
}

std::optional<QSizeF> BOLLPaintObject::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    const CandlePtr candle = tipsCandle(*this, model, offset);
    const BollValues* values = candle ? candle->boll(indicator().calcParam()) : nullptr;
    // Only a missing result ends here; unlike in paintSeries, incomplete values go on to the tips.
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
