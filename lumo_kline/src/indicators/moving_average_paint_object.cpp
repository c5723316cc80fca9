/*
 * Implements one painter for the simple, exponential and volume moving averages. The painter
 * template holds the shared flow, while AverageSeries tells it, per indicator type, which candle
 * list to read and which range call to make. Periods come from calcParams, and their order must
 * match the slots of that list.
 */
#include "lumo_kline/src/indicators/moving_average_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/indicators/indicator_series.h"

namespace lumo_kline {

namespace {

// What each average reads: the candles' list of its values per period, and
// the range of candles [start, end), computing the values they lack.
template <class I>
struct AverageSeries;

// The primary template is declared but not defined, so an indicator without a specialization like
// this one fails to compile.
template <>
struct AverageSeries<MAIndicator> {
    // A pointer to member: it names the list without a candle, and is applied to one with .* when
    // painting.
    static constexpr BagNumSlots CandleModel::*values = &CandleModel::maList;
    static std::optional<MinMax> range(KlineData& data, const std::vector<MaParam>& params, int start, int end)
    {
        return data.calcuMaMinmax(params, start, end);
    }
};

template <>
struct AverageSeries<EMAIndicator> {
    static constexpr BagNumSlots CandleModel::*values = &CandleModel::emaList;
    static std::optional<MinMax> range(KlineData& data, const std::vector<MaParam>& params, int start, int end)
    {
        return data.calcuEmaMinmax(params, start, end);
    }
};

template <>
struct AverageSeries<VolMaIndicator> {
    static constexpr BagNumSlots CandleModel::*values = &CandleModel::volMaList;
    static std::optional<MinMax> range(KlineData& data, const std::vector<MaParam>& params, int start, int end)
    {
        return data.calcuVolMaMinmax(params, start, end);
    }
};

} // namespace

template <class I>
MovingAveragePaintObject<I>::MovingAveragePaintObject(I& indicator, IPaintController& controller)
    : TypedPaintObjectBox<I>(indicator, controller)
{
}

template <class I>
std::optional<MinMax> MovingAveragePaintObject<I>::initState(int start, int end)
{
    // Returns before the range call, so data that cannot be painted triggers no computation here.
    if (!this->klineData().canPaintChart()) {
        return std::nullopt;
    }
    // The base class depends on I, so its members are reached through this->; unqualified names
    // would not be looked up there.
    return AverageSeries<I>::range(this->klineData(), this->indicator().calcParams(), start, end);
}

template <class I>
void MovingAveragePaintObject<I>::paintChart(QPainter& canvas)
{
    const I& average = this->indicator();
    paintPeriodLines(canvas, *this, periodLineColors(average.calcParams()), average.lineWidth(),
        [](const CandleModel& candle, std::size_t period) {
            // The lambda needs no capture, since the list is fixed at compile time by I.
            return slotValue(candle.*AverageSeries<I>::values, period);
        });
}

template <class I>
std::optional<QSizeF> MovingAveragePaintObject<I>::paintTips(
    QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset)
{
    // Chooses the candle from the model and the optional cross offset; a null result means no tips
    // and no size.
    const CandlePtr candle = tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    const I& average = this->indicator();
    // The same list and periods as in paintChart, so the tips values belong to the lines drawn.
    return paintTipsLine(canvas,
        periodTipsSpans((*candle).*AverageSeries<I>::values, average.calcParams(), this->klineData().req().precision),
        rect, average.tipsPadding());
}

// The member definitions live in this source file, so other units can link just the types
// instantiated here; a new average needs a line here and an AverageSeries specialization.
template class MovingAveragePaintObject<MAIndicator>;
template class MovingAveragePaintObject<EMAIndicator>;
template class MovingAveragePaintObject<VolMaIndicator>;

} // namespace lumo_kline
