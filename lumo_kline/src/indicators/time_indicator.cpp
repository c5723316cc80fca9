/*
 * Maps the time row's fields to JSON names and instantiates its record base next to the paint
 * object's definition.
 */
#include "lumo_kline/src/indicators/time_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/time_paint_object.h"

namespace lumo_kline {

// Has to precede the instantiation below, which may use it. Of these fields, timeTick is the one
// JSON must supply.
template <>
struct RecordJson<TimeIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &TimeIndicatorFields::key),
        json::field("name", &TimeIndicatorFields::name),
        json::field("height", &TimeIndicatorFields::height),
        json::field("padding", &TimeIndicatorFields::padding),
        json::field("zIndex", &TimeIndicatorFields::zIndex),
        json::requiredField("timeTick", &TimeIndicatorFields::timeTick),
        json::field("position", &TimeIndicatorFields::position));
};

// Provides the members that the header's extern template declaration tells other translation units
// not to generate.
template class IndicatorRecord<TimeIndicator, TimeIndicatorFields, TimePaintObject>;

} // namespace lumo_kline
