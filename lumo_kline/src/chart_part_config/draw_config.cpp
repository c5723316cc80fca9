/*
 * Converts the drawing settings to and from JSON, with a single table supplying the keys and
 * members for both directions.
 */
#include "lumo_kline/src/chart_part_config/draw_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace draw_config_json {

using F = DrawConfig::Fields;
// Changing a key string here changes reading and writing together, so JSON saved under the old key
// no longer matches it.
const auto kFields = std::make_tuple(
    json::field("enable", &F::enable),
    json::field("allowSelectWhenExit", &F::allowSelectWhenExit),
    json::requiredField("crosspoint", &F::crosspoint),
    json::requiredField("crosshair", &F::crosshair),
    json::requiredField("drawLine", &F::drawLine),
    json::field("useDrawLineColor", &F::useDrawLineColor),
    json::requiredField("drawPoint", &F::drawPoint),
    json::requiredField("ticksText", &F::ticksText),
    json::requiredField("spacing", &F::spacing),
    json::field("ticksGapBgOpacity", &F::ticksGapBgOpacity),
    json::field("hitTestMinDistance", &F::hitTestMinDistance),
    json::field("magnetMinDistance", &F::magnetMinDistance),
    json::field("magnifier", &F::magnifier),
    json::field("drawParams", &F::drawParams));

} // namespace draw_config_json

DrawConfig DrawConfig::fromJson(const Json& json)
{
    // The config is constructed only after the whole read has returned, so an exception during the
    // read leaves no half-filled object.
    return DrawConfig(json::readFields<Fields>(json, draw_config_json::kFields));
}

Json DrawConfig::toJson() const
{
    return json::writeFields(m_fields, draw_config_json::kFields);
}

} // namespace lumo_kline
