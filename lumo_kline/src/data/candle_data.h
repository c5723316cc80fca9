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
};

} // namespace lumo_kline
