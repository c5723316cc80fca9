/*
 * Binds the MACD record to its JSON names and instantiates its record template. The three tips
 * entries, the tips padding and the line width are required; the other names are declared as plain
 * fields, with defaults in MACDIndicatorFields.
 */
#include "lumo_kline/src/indicators/macd_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/macd_paint_object.h"

namespace lumo_kline {

// Has to come before the first use that would instantiate RecordJson for these fields.
template <>
struct RecordJson<MACDIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &MACDIndicatorFields::key),
        json::field("name", &MACDIndicatorFields::name),
        json::field("height", &MACDIndicatorFields::height),
        json::field("padding", &MACDIndicatorFields::padding),
        json::field("zIndex", &MACDIndicatorFields::zIndex),
        json::field("calcParam", &MACDIndicatorFields::calcParam),
        json::requiredField("difTips", &MACDIndicatorFields::difTips),
        json::requiredField("deaTips", &MACDIndicatorFields::deaTips),
        json::requiredField("macdTips", &MACDIndicatorFields::macdTips),
        json::requiredField("tipsPadding", &MACDIndicatorFields::tipsPadding),
        json::field("tickCount", &MACDIndicatorFields::tickCount),
        json::requiredField("lineWidth", &MACDIndicatorFields::lineWidth),
        json::field("precision", &MACDIndicatorFields::precision));
};

// The one instantiation that units seeing the header's extern template link to.
template class IndicatorRecord<MACDIndicator, MACDIndicatorFields, MACDPaintObject>;

} // namespace lumo_kline
