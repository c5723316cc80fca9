#pragma once

#include "lumo_kline/src/data/base_data.h"
#include "lumo_kline/src/model/minmax.h"

#include <optional>

namespace lumo_kline {

// Price and volume ranges of the candles [start, end).
class CandleData : public BaseData {
public:
    using BaseData::BaseData;

    // Highest high and lowest low.
    std::optional<MinMax> calculateMinmax(int start, int end) const;
    // Highest and lowest volume.
    std::optional<MinMax> calculateVolMinmax(int start, int end) const;
    // The time-sharing range, symmetric about the previous close (a flat
    // day at the close gets +-0.1 % of it). Both bounds are doubles.
    std::optional<MinMax> calculateTimeSharingMinmax(int start, int end, const BagNum& preClose) const;

protected:
    // The candle at a valid index.
    CandleModel& candleAt(int index) const { return *list()[static_cast<std::size_t>(index)]; }

    // Union of rangeOf(candle) over the candles from `from` down to `to`
    // (absent ones skipped); none when from < to or nothing contributes.
    template <class RangeOf>
    std::optional<MinMax> unionOfRanges(int from, int to, RangeOf&& rangeOf) const
    {
        std::optional<MinMax> result;
        for (int i = from; i >= to; --i) {
            std::optional<MinMax> r = rangeOf(candleAt(i));
            if (!r) {
                continue;
            }
            if (result) {
                result->updateMinMax(*r);
            } else {
                result = std::move(r);
            }
        }
        return result;
    }
};

} // namespace lumo_kline
