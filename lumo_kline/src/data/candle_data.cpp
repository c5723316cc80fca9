/*
 * Finds the extremes of price and volume over a stretch of candles by one linear pass from the
 * oldest to the newest. The time-sharing range builds on the price extremes. An empty list or
 * invalid bounds give no result.
 */
#include "lumo_kline/src/data/candle_data.h"

#include <cmath>

namespace lumo_kline {

std::optional<MinMax> CandleData::calculateMinmax(int start, int end) const
{
    if (!checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    const auto& candles = list();
    const CandleModel& oldest = *candles[static_cast<std::size_t>(end - 1)];
    // Starting from a real candle avoids artificial limits, and checkStartAndEnd has made sure
    // that end - 1 exists.
    MinMax result(oldest.high(), oldest.low());
    for (int i = end - 2; i >= start; --i) {
        const CandleModel& candle = *candles[static_cast<std::size_t>(i)];
        if (candle.high() > result.max) {
            result.max = candle.high();
        }
        if (candle.low() < result.min) {
            result.min = candle.low();
        }
    }
    return result;
}

std::optional<MinMax> CandleData::calculateVolMinmax(int start, int end) const
{
    if (!checkStartAndEnd(start, end)) {
        return std::nullopt;
    }
    const auto& candles = list();
    const BagNum& first = candles[static_cast<std::size_t>(end - 1)]->vol();
    MinMax result(first, first);
    for (int i = end - 2; i >= start; --i) {
        const BagNum& vol = candles[static_cast<std::size_t>(i)]->vol();
        if (vol > result.max) {
            result.max = vol;
        }
        if (vol < result.min) {
            result.min = vol;
        }
    }
    return result;
}

std::optional<MinMax> CandleData::calculateTimeSharingMinmax(int start, int end, const BagNum& preClose) const
{
    const auto range = calculateMinmax(start, end);
    if (!range) {
        return std::nullopt;
    }
    const double p = preClose.toDouble();
    const double up = std::abs(range->max.toDouble() - p);
    const double down = std::abs(range->min.toDouble() - p);
    // NaN is tested explicitly because std::max(up, down) would return up when only down is NaN.
    double half = (std::isnan(up) || std::isnan(down)) ? std::nan("") : std::max(up, down);
    if (half == 0.0) {
        // With a close of 100, a high of 103 and a low of 99 give half = 3 and the range 97 to
        // 103; a day flat at 100 gets 0.1, so the range keeps some height.
        half = 0.001 * p;
    }
    return MinMax(BagNum::fromNum(p + half), BagNum::fromNum(p - half));
}

} // namespace lumo_kline
