/*
 * Converts the background grid to and from JSON on two levels, with one table for a single axis
 * and one for the grid that holds two of them. Both axes have the same type and so share the same
 * set of keys.
 */
#include "lumo_kline/src/chart_part_config/grid_config.h"

#include "lumo_kline/src/chart_part_config/dash_pattern_codec.h"
#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace grid_config_json {

using A = GridAxis::Fields;
// The dashes entry names DashPatternCodec for its conversion, while the other entries rely on the
// default of json::field.
const auto kAxisFields = std::make_tuple(
    json::field("show", &A::show),
    json::field("count", &A::count),
    json::field("width", &A::width),
    json::field("color", &A::color),
    json::field("type", &A::type),
    json::field<DashPatternCodec>("dashes", &A::dashes));

using G = GridConfig::Fields;
// horizontal and vertical are whole GridAxis values, so each axis sits under its own key.
const auto kGridFields = std::make_tuple(
    json::field("show", &G::show),
    json::field("horizontal", &G::horizontal),
    json::field("vertical", &G::vertical));

} // namespace grid_config_json

GridAxis GridAxis::fromJson(const Json& json)
{
    return GridAxis(json::readFields<Fields>(json, grid_config_json::kAxisFields));
}

Json GridAxis::toJson() const
{
    return json::writeFields(m_fields, grid_config_json::kAxisFields);
}

GridConfig GridConfig::fromJson(const Json& json)
{
    return GridConfig(json::readFields<Fields>(json, grid_config_json::kGridFields));
}

Json GridConfig::toJson() const
{
    return json::writeFields(m_fields, grid_config_json::kGridFields);
}

} // namespace lumo_kline
