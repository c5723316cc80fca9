/*
 * Converts the tooltip box settings to and from JSON through one shared field table, so both
 * directions agree on keys.
 */
#include "lumo_kline/src/chart_part_config/tooltip_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace tooltip_config_json {

using F = TooltipConfig::Fields;
// Only show may be left out of the JSON. Renaming a key here affects reading and writing alike, so
// JSON stored under the old key no longer matches.
const auto kFields = std::make_tuple(
    json::field("show", &F::show),
    json::requiredField("background", &F::background),
    json::requiredField("margin", &F::margin),
    json::requiredField("padding", &F::padding),
    json::requiredField("radius", &F::radius),
    json::requiredField("style", &F::style));

} // namespace tooltip_config_json

TooltipConfig TooltipConfig::fromJson(const Json& json)
{
    return TooltipConfig(json::readFields<Fields>(json, tooltip_config_json::kFields));
}

Json TooltipConfig::toJson() const
{
    return json::writeFields(m_fields, tooltip_config_json::kFields);
}

} // namespace lumo_kline
