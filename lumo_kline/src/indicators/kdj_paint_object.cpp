/*
 * Supplies the KDJ-specific parts of a sub-chart painter: the value range, the three lines and the
 * tips entries. All read the same indicator record, and the lines and tips take their values from
 * the candle's K, D and J fields.
 */
#include "lumo_kline/src/indicators/kdj_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

namespace lumo_kline {

KDJPaintObject::KDJPaintObject(KDJIndicator& indicator, IPaintController& controller)
    : SubChartPaintObject<KDJIndicator>(indicator, controller)
{
}

std::optional<MinMax> KDJPaintObject::calcuMinmax(int start, int end)
{
    return klineData().calcuKdjMinmax(indicator().calcParam(), start, end);
}

void KDJPaintObject::paintSeries(QPainter& canvas)
{
    const KDJIndicator& kdj = indicator();
    const KDJParam& param = kdj.calcParam();
    const KlineData& data = klineData();
    // The list must hold at least n candles: with n = 9, eight candles draw nothing.
    if (!data.canPaintChart() || param.n <= 0 || data.length() < param.n || param.m1 <= 0 || param.m2 <= 0) {
        return;
    }
    const auto [kLine, dLine, jLine]
        = tripleSeriesLines(*this, [](const CandleModel& candle) -> std::optional<TripleValues> {
              if (!candle.kdjK || !candle.kdjD || !candle.kdjJ) {
                  return std::nullopt;
              }
              // The order here fixes which line is which in the structured binding above.
              return TripleValues{ *candle.kdjK, *candle.kdjD, *candle.kdjJ };
          });
    // Later strokes cover earlier ones, so J ends up on top where the lines cross.
    strokeSeriesLine(canvas, kLine, tipsLineColor(kdj.ktips()), kdj.lineWidth());
    strokeSeriesLine(canvas, dLine, tipsLineColor(kdj.dtips()), kdj.lineWidth());
    strokeSeriesLine(canvas, jLine, tipsLineColor(kdj.jtips()), kdj.lineWidth());
}

std::vector<TipsSpan> KDJPaintObject::tipsSpans(const CandleModel& candle) const
{
    const auto& ind = indicator();
    // Values are passed on as optionals, with the indicator's own precision rather than that of
    // the prices.
    return completeTipsSpans(
        { { ind.ktips(), candle.kdjK }, { ind.dtips(), candle.kdjD }, { ind.jtips(), candle.kdjJ } }, ind.precision());
}

} // namespace lumo_kline
