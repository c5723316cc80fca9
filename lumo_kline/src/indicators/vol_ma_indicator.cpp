/*
 * Maps the volume moving-average fields to JSON names and instantiates the record base. Its
 * painter is the shared moving-average template, whose header is included so that the type is
 * complete here.
 */
#include "lumo_kline/src/indicators/vol_ma_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/moving_average_paint_object.h"

namespace lumo_kline {

// Declared ahead of the instantiation below, as the language requires for a specialization that it
// would use.
template <>
struct RecordJson<VolMaIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &VolMaIndicatorFields::key),
        json::field("name", &VolMaIndicatorFields::name),
        json::field("height", &VolMaIndicatorFields::height),
        json::field("padding", &VolMaIndicatorFields::padding),
        json::field("zIndex", &VolMaIndicatorFields::zIndex),
        json::requiredField("calcParams", &VolMaIndicatorFields::calcParams),
        json::requiredField("tipsPadding", &VolMaIndicatorFields::tipsPadding),
        json::requiredField("lineWidth", &VolMaIndicatorFields::lineWidth),
        json::requiredField("precision", &VolMaIndicatorFields::precision));
};

// The template arguments must match the header's extern declaration exactly, or the definition it
// promises is not the one emitted.
template class IndicatorRecord<VolMaIndicator, VolMaIndicatorFields, MovingAveragePaintObject<VolMaIndicator>>;

} // namespace lumo_kline
