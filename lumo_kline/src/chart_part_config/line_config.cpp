/*
 * Converts line settings to and from JSON, makes altered copies and draws a path with them.
 * Drawing combines a fresh paint from the nested PaintConfig with the type and dashes, which
 * PaintConfig does not hold.
 */
#include "lumo_kline/src/chart_part_config/line_config.h"

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/chart_part_config/dash_pattern_codec.h"
#include "lumo_kline/src/model/json/record_fields.h"
#include "lumo_kline/src/render/draw_path.h"

namespace lumo_kline {

namespace line_config_json {

using F = LineConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("type", &F::type),
    json::field("length", &F::length),
    json::field<DashPatternCodec>("dashes", &F::dashes),
    json::field("paint", &F::paint));

} // namespace line_config_json

LineConfig LineConfig::fromJson(const Json& json)
{
    return LineConfig(json::readFields<Fields>(json, line_config_json::kFields));
}

Json LineConfig::toJson() const
{
    return json::writeFields(m_fields, line_config_json::kFields);
}

LineConfig LineConfig::copyWith(const Changes& changes) const
{
    // Changes go into a copy, so the line this is called on stays as it was.
    Fields f = m_fields;
    applyChange(f.type, changes.type);
    // length is optional in Fields, so its change is an Unsettable: an empty std::optional alone
    // could not tell clearing the length from leaving it.
    applyChange(f.length, changes.length);
    applyChange(f.dashes, changes.dashes);
    applyChange(f.paint, changes.paint);
    return LineConfig(std::move(f));
}

void drawLineByConfig(QPainter& painter, const QPainterPath& path, const LineConfig& config)
{
    // The config's length plays no part here; the path already sets the extent of what is drawn.
    drawLineType(painter, config.type(), path, config.linePaint(), config.dashes());
}

} // namespace lumo_kline
