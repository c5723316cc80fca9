/*
 * Maps enum values to display text through arrays indexed by the enumerator's position, so
 * reordering an enum means reordering its array.
 */
#include "lumo_kline/src/constant/kline_enums.h"

namespace lumo_kline {

std::string_view indicatorTypeLabel(IndicatorType type)
{
    // Labels repeat: volume and subVol both give "VOL", so a label cannot identify its type.
    static constexpr std::array<std::string_view, enumCount<IndicatorType>()> kLabels = {
        "MAIN", "CANDLE", "MA", "EMA", "BOLL", "SAR", "VOL", "Time", "VOLMA", "VOL", "MAVOL", "MACD", "KDJ", "BOLL",
        "SAR", "RSI", "StochRSI",
    };
    return kLabels[static_cast<std::size_t>(type)];
}

std::string_view thousandUnitText(ThousandUnit unit)
{
    static constexpr std::array<std::string_view, enumCount<ThousandUnit>()> kTexts = { "T", "B", "M", "K", "" };
    // The index is not range-checked, so unit must be a declared enumerator.
    return kTexts[static_cast<std::size_t>(unit)];
}

} // namespace lumo_kline
