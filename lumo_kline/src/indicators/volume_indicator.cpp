#include "lumo_kline/src/indicators/volume_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/volume_paint_object.h"

namespace lumo_kline {

namespace {

using VolumeIndicatorFields = VolumeIndicator::Fields;
const auto kVolumeIndicatorJson = std::make_tuple(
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

} // namespace

VolumeIndicator::VolumeIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, fields.paintMode,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<VolumeIndicator> VolumeIndicator::fromJson(const Json& json)
{
    return std::make_shared<VolumeIndicator>(json::readFields<Fields>(json, kVolumeIndicatorJson));
}

Json VolumeIndicator::toJson() const
{
    return json::writeFields(fields(), kVolumeIndicatorJson, json::UnsetFields::writeNull);
}

VolumeIndicator::Fields VolumeIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::unique_ptr<PaintObjectBox> VolumeIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<VolumePaintObject>(*this, controller);
}

} // namespace lumo_kline
