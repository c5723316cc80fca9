/*
 * Converts the magnifier's settings to and from JSON, using one key table for both directions so
 * that settings are read under the keys they were written with.
 */
#include "lumo_kline/src/chart_part_config/magnifier_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace magnifier_config_json {

using F = MagnifierConfig::Fields;
// clipBehavior has an entry although the view does not use it, so its value is still carried
// through JSON.
const auto kFields = std::make_tuple(
    json::field("enable", &F::enable),
    json::field("margin", &F::margin),
    json::field("size", &F::size),
    json::field("magnificationScale", &F::magnificationScale),
    json::field("clipBehavior", &F::clipBehavior),
    json::field("decorationOpactity", &F::decorationOpactity),
    json::field("decorationShadows", &F::decorationShadows),
    json::field("shapeSide", &F::shapeSide));

} // namespace magnifier_config_json

MagnifierConfig MagnifierConfig::fromJson(const Json& json)
{
    return MagnifierConfig(json::readFields<Fields>(json, magnifier_config_json::kFields));
}

Json MagnifierConfig::toJson() const
{
    return json::writeFields(m_fields, magnifier_config_json::kFields);
}

} // namespace lumo_kline
