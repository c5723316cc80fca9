#pragma once

#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/decimal.h"

#include <QString>

#include <optional>

namespace lumo_kline {

// Texts of values on the chart's axes and labels.

// The value as a decimal; none for a non-finite double.
std::optional<Decimal> paintDecimal(const BagNum& value);
// A compact number with trailing zeros kept; "0.00" for zero.
QString compactValueText(const BagNum& value, int precision);
// A price with trailing zeros kept and thousands separators.
QString thousandsPriceText(const BagNum& value, int precision);

} // namespace lumo_kline
