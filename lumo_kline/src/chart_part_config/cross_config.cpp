/*
 * Converts the crosshair settings to and from JSON through one table of keys and members, which
 * reading and writing share so that their keys stay the same.
 */
#include "lumo_kline/src/chart_part_config/cross_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace cross_config_json {

using F = CrossConfig::Fields;
// A member added to Fields but not listed here is neither read nor written, though operator==
// still compares it.
const auto kFields = std::make_tuple(
    json::field("enable", &F::enable),
    json::requiredField("crosshair", &F::crosshair),
    json::requiredField("crosspoint", &F::crosspoint),
    json::requiredField("ticksText", &F::ticksText),
    json::requiredField("spacing", &F::spacing),
    json::field("showLatestTipsInBlank", &F::showLatestTipsInBlank),
    json::field("moveByCandleInBlank", &F::moveByCandleInBlank));

} // namespace cross_config_json

CrossConfig CrossConfig::fromJson(const Json& json)
{
    return CrossConfig(json::readFields<Fields>(json, cross_config_json::kFields));
}

Json CrossConfig::toJson() const
{
    return json::writeFields(m_fields, cross_config_json::kFields);
}

} // namespace lumo_kline
