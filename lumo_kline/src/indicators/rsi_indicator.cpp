/*
 * Maps the RSI indicator's fields to JSON names and holds the one explicit instantiation of its
 * record base. The header only forward-declares the paint object, so its full definition is
 * included here before the template is instantiated.
 */
#include "lumo_kline/src/indicators/rsi_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/rsi_paint_object.h"

namespace lumo_kline {

// Must stay above the instantiation below: a specialization has to be declared before the first
// use that would instantiate it.
template <>
struct RecordJson<RSIIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &RSIIndicatorFields::key),
        json::field("name", &RSIIndicatorFields::name),
        json::field("height", &RSIIndicatorFields::height),
        json::field("padding", &RSIIndicatorFields::padding),
        json::field("zIndex", &RSIIndicatorFields::zIndex),
        json::requiredField("calcParams", &RSIIndicatorFields::calcParams),
        json::requiredField("tipsPadding", &RSIIndicatorFields::tipsPadding),
        json::field("tickCount", &RSIIndicatorFields::tickCount),
        json::requiredField("lineWidth", &RSIIndicatorFields::lineWidth),
        json::field("precision", &RSIIndicatorFields::precision));
};

// Matches the header's extern template declaration, which keeps other translation units from
// instantiating these members themselves.
template class IndicatorRecord<RSIIndicator, RSIIndicatorFields, RSIPaintObject>;

} // namespace lumo_kline
