/*
 * Binds the JSON names of the volume indicator's settings to the struct members that hold them,
 * and emits the one compiled copy of the record base that the header announces with its extern
 * template.
 */
#include "lumo_kline/src/indicators/volume_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/volume_paint_object.h"

namespace lumo_kline {

template <>
struct RecordJson<VolumeIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::requiredField("key", &VolumeIndicatorFields::key),
        json::field("name", &VolumeIndicatorFields::name),
        json::field("height", &VolumeIndicatorFields::height),
        json::field("padding", &VolumeIndicatorFields::padding),
        json::field("paintMode", &VolumeIndicatorFields::paintMode),
        json::field("zIndex", &VolumeIndicatorFields::zIndex),
        json::requiredField("volTips", &VolumeIndicatorFields::volTips),
        json::requiredField("tipsPadding", &VolumeIndicatorFields::tipsPadding),
        json::field("tickCount", &VolumeIndicatorFields::tickCount),
        json::field("precision", &VolumeIndicatorFields::precision));
};

// Comes after the RecordJson specialization, which has to be declared before the first use that
// would instantiate it.
template class IndicatorRecord<VolumeIndicator, VolumeIndicatorFields, VolumePaintObject>;

} // namespace lumo_kline
