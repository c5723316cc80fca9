/*
 * Turns chart values into label text, passing through paintDecimal so that NaN and infinity reach
 * the formatters as an empty optional.
 */
#include "lumo_kline/src/framework/chart/paint_value_text.h"

#include "lumo_kline/src/model/format_util.h"

#include <cmath>

namespace lumo_kline {

std::optional<Decimal> paintDecimal(const BagNum& value)
{
    // Only values held as doubles are tested for being finite; others go straight to toDecimal.
    if (value.isDouble() && !std::isfinite(value.toDouble())) {
        return std::nullopt;
    }
    return value.toDecimal();
}

QString compactValueText(const BagNum& value, int precision)
{
    return formatNumber(
        paintDecimal(value), precision, FormatOptions{ .defIfZero = QStringLiteral("0.00"), .showCompact = true });
}

QString thousandsPriceText(const BagNum& value, int precision)
{
    return formatPrice(paintDecimal(value), precision, false, true);
}

} // namespace lumo_kline
