/*
 * Converts a price mark to and from JSON and makes altered copies of it. The line and the text box
 * are configs of their own, each stored under one key.
 */
#include "lumo_kline/src/chart_part_config/mark_config.h"

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace mark_config_json {

using F = MarkConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("show", &F::show),
    json::field("spacing", &F::spacing),
    json::field("line", &F::line),
    json::field("text", &F::text));

} // namespace mark_config_json

MarkConfig MarkConfig::fromJson(const Json& json)
{
    return MarkConfig(json::readFields<Fields>(json, mark_config_json::kFields));
}

Json MarkConfig::toJson() const
{
    return json::writeFields(m_fields, mark_config_json::kFields);
}

MarkConfig MarkConfig::copyWith(const Changes& changes) const
{
    Fields f = m_fields;
    applyChange(f.show, changes.show);
    applyChange(f.spacing, changes.spacing);
    // Replaces the whole line: to alter just its dashes, pass the result of line().copyWith with
    // the dashes set.
    applyChange(f.line, changes.line);
    applyChange(f.text, changes.text);
    return MarkConfig(std::move(f));
}

} // namespace lumo_kline
