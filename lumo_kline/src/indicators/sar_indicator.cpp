/*
 * Maps the SAR indicator's fields to JSON names and instantiates its record base where the paint
 * object's definition is visible. The table is what the JSON code consults for this field set, so
 * a field left out of it has no JSON name here.
 */
#include "lumo_kline/src/indicators/sar_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/sar_paint_object.h"

namespace lumo_kline {

template <>
struct RecordJson<SARIndicatorFields> {
    // The key is required because it selects the chart: SARPaintObject compares it with subSar to
    // decide between main-chart and sub-chart drawing.
    static inline const auto table = std::make_tuple(
        json::requiredField("key", &SARIndicatorFields::key),
        json::field("name", &SARIndicatorFields::name),
        json::requiredField("height", &SARIndicatorFields::height),
        json::field("padding", &SARIndicatorFields::padding),
        json::field("zIndex", &SARIndicatorFields::zIndex),
        json::field("calcParam", &SARIndicatorFields::calcParam),
        json::field("radius", &SARIndicatorFields::radius),
        json::requiredField("paint", &SARIndicatorFields::paint),
        json::field("useCandleColor", &SARIndicatorFields::useCandleColor),
        json::requiredField("tipsPadding", &SARIndicatorFields::tipsPadding),
        json::requiredField("tipsStyle", &SARIndicatorFields::tipsStyle),
        json::field("tickCount", &SARIndicatorFields::tickCount));
};

// Emitted once here; the header's extern template declaration relies on it at link time.
template class IndicatorRecord<SARIndicator, SARIndicatorFields, SARPaintObject>;

} // namespace lumo_kline
