/*
 * Maps the moving average record to its JSON names and instantiates the record template with the
 * shared moving average painter.
 */
#include "lumo_kline/src/indicators/ma_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/moving_average_paint_object.h"

namespace lumo_kline {

// Height is required here, as are both period lists; this specialization must precede whatever
// first instantiates RecordJson for these fields.
template <>
struct RecordJson<MAIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &MAIndicatorFields::key),
        json::field("name", &MAIndicatorFields::name),
        json::requiredField("height", &MAIndicatorFields::height),
        json::field("padding", &MAIndicatorFields::padding),
        json::field("zIndex", &MAIndicatorFields::zIndex),
        json::requiredField("calcParams", &MAIndicatorFields::calcParams),
        json::requiredField("allCalcParams", &MAIndicatorFields::allCalcParams),
        json::requiredField("tipsPadding", &MAIndicatorFields::tipsPadding),
        json::requiredField("lineWidth", &MAIndicatorFields::lineWidth));
};

// Provides the instantiation that the header's extern template refers to.
template class IndicatorRecord<MAIndicator, MAIndicatorFields, MovingAveragePaintObject<MAIndicator>>;

} // namespace lumo_kline
