/*
 * Builds the volume sub-chart from two child indicators and converts it to and from JSON. Reading
 * fills a Fields value from the table and hands it to the constructor, which checks the children;
 * writing collects the current state back into Fields and uses the same table.
 */
#include "lumo_kline/src/indicators/ma_volume_indicator.h"

#include "lumo_kline/src/model/json/record_fields.h"

#include <stdexcept>

namespace lumo_kline {

namespace {

using MaVolumeIndicatorFields = MAVolumeIndicator::Fields;
const auto kMaVolumeIndicatorJson = std::make_tuple(
    json::field("key", &MaVolumeIndicatorFields::key),
    json::field("name", &MaVolumeIndicatorFields::name),
    json::field("height", &MaVolumeIndicatorFields::height),
    json::field("padding", &MaVolumeIndicatorFields::padding),
    json::field("drawBelowTipsArea", &MaVolumeIndicatorFields::drawBelowTipsArea),
    json::requiredField<json::SharedRecordCodec<VolumeIndicator>>(
        "volumeIndicator", &MaVolumeIndicatorFields::volumeIndicator),
    json::requiredField<json::SharedRecordCodec<VolMaIndicator>>(
        "volMaIndicator", &MaVolumeIndicatorFields::volMaIndicator));

std::vector<MultiPaintObjectIndicator::Child> maVolumeChildren(const MAVolumeIndicator::Fields& fields)
{
    // Runs while the base class is being initialised, so a null child stops construction before
    // the base receives its list.
    if (!fields.volumeIndicator || !fields.volMaIndicator) {
        throw std::invalid_argument("MAVolumeIndicator needs a volume and a volume MA indicator");
    }
    return { fields.volumeIndicator, fields.volMaIndicator };
}

} // namespace

// The base is initialised first and copies the child pointers; moving them out of fields comes
// after that, or the check would see nulls.
MAVolumeIndicator::MAVolumeIndicator(Fields fields)
    : MultiPaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, fields.drawBelowTipsArea,
        maVolumeChildren(fields))
    , m_volumeIndicator(std::move(fields.volumeIndicator))
    , m_volMaIndicator(std::move(fields.volMaIndicator))
{
}

std::shared_ptr<MAVolumeIndicator> MAVolumeIndicator::fromJson(const Json& json)
{
    return std::make_shared<MAVolumeIndicator>(json::readFields<Fields>(json, kMaVolumeIndicatorJson));
}

Json MAVolumeIndicator::toJson() const
{
    return json::writeFields(fields(), kMaVolumeIndicatorJson, json::UnsetFields::writeNull);
}

MAVolumeIndicator::Fields MAVolumeIndicator::fields() const
{
    // Aggregate initialisation goes by position, so this order must follow the declaration of
    // Fields. The children are shared, not cloned.
    return { key(), name(), height(), padding(), drawBelowTipsArea(), m_volumeIndicator, m_volMaIndicator };
}

} // namespace lumo_kline
