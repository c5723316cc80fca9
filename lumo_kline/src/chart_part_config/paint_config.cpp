/*
 * Turns stored paint settings into a Paint for the canvas, converts them to and from JSON and
 * makes altered copies. The same members appear in the key table, in copyWith and in paint(), so a
 * new setting has to be added in all three places as well as to Fields and Changes.
 */
#include "lumo_kline/src/chart_part_config/paint_config.h"

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace paint_config_json {

using F = PaintConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("color", &F::color),
    json::field("strokeWidth", &F::strokeWidth),
    json::field("style", &F::style),
    json::field("blendMode", &F::blendMode),
    json::field("isAntiAlias", &F::isAntiAlias));

} // namespace paint_config_json

PaintConfig PaintConfig::fromJson(const Json& json)
{
    return PaintConfig(json::readFields<Fields>(json, paint_config_json::kFields));
}

Json PaintConfig::toJson() const
{
    return json::writeFields(m_fields, paint_config_json::kFields);
}

PaintConfig PaintConfig::copyWith(const Changes& changes) const
{
    Fields f = m_fields;
    applyChange(f.color, changes.color);
    applyChange(f.strokeWidth, changes.strokeWidth);
    applyChange(f.style, changes.style);
    applyChange(f.blendMode, changes.blendMode);
    applyChange(f.isAntiAlias, changes.isAntiAlias);
    return PaintConfig(std::move(f));
}

Paint PaintConfig::paint() const
{
    // Starts from the defaults of Paint, so whatever isn't set below keeps its default.
    Paint p;
    p.color = m_fields.color;
    p.strokeWidth = m_fields.strokeWidth;
    p.style = m_fields.style;
    p.blendMode = m_fields.blendMode;
    p.isAntiAlias = m_fields.isAntiAlias;
    return p;
}

} // namespace lumo_kline
