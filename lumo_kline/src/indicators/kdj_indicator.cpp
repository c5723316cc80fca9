/*
 * Binds the KDJ record to its JSON names and emits the record template's code for it. The table
 * pairs a JSON name with a member of KDJIndicatorFields and marks which names are required.
 */
#include "lumo_kline/src/indicators/kdj_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/kdj_paint_object.h"

namespace lumo_kline {

// Must be declared before anything instantiates RecordJson for these fields, so it stands above
// the explicit instantiation.
template <>
struct RecordJson<KDJIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &KDJIndicatorFields::key),
        json::field("name", &KDJIndicatorFields::name),
        json::field("height", &KDJIndicatorFields::height),
        json::field("padding", &KDJIndicatorFields::padding),
        json::field("zIndex", &KDJIndicatorFields::zIndex),
        json::field("calcParam", &KDJIndicatorFields::calcParam),
        json::requiredField("ktips", &KDJIndicatorFields::ktips),
        json::requiredField("dtips", &KDJIndicatorFields::dtips),
        json::requiredField("jtips", &KDJIndicatorFields::jtips),
        json::requiredField("tipsPadding", &KDJIndicatorFields::tipsPadding),
        json::field("tickCount", &KDJIndicatorFields::tickCount),
        json::requiredField("lineWidth", &KDJIndicatorFields::lineWidth),
        json::field("precision", &KDJIndicatorFields::precision));
};

// Matches the extern template in the header; KDJPaintObject is a complete type here through the
// include above.
template class IndicatorRecord<KDJIndicator, KDJIndicatorFields, KDJPaintObject>;

} // namespace lumo_kline
