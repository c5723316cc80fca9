/*
 * Converts the loading spinner's settings to and from JSON through one table of keys and members,
 * shared by both directions.
 */
#include "lumo_kline/src/chart_part_config/loading_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace loading_config_json {

using F = LoadingConfig::Fields;
// A member added to Fields needs an entry here too, or it is neither read nor written.
const auto kFields = std::make_tuple(
    json::field("size", &F::size),
    json::field("strokeWidth", &F::strokeWidth),
    json::field("background", &F::background),
    json::field("valueColor", &F::valueColor));

} // namespace loading_config_json

LoadingConfig LoadingConfig::fromJson(const Json& json)
{
    return LoadingConfig(json::readFields<Fields>(json, loading_config_json::kFields));
}

Json LoadingConfig::toJson() const
{
    return json::writeFields(m_fields, loading_config_json::kFields);
}

} // namespace lumo_kline
