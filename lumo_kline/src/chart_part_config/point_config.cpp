/*
 * Converts a dot's settings to and from JSON, makes altered copies and draws the dot. Drawing
 * takes the radius and border from the config and the colour from a fill paint built for that
 * call.
 */
#include "lumo_kline/src/chart_part_config/point_config.h"

#include "lumo_kline/src/model/json/record_fields.h"
#include "lumo_kline/src/render/draw_circle.h"

namespace lumo_kline {

namespace point_config_json {

using F = PointConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("radius", &F::radius),
    json::field("width", &F::width),
    json::field("color", &F::color),
    json::field("borderWidth", &F::borderWidth),
    json::field("borderColor", &F::borderColor));

} // namespace point_config_json

PointConfig PointConfig::fromJson(const Json& json)
{
    return PointConfig(json::readFields<Fields>(json, point_config_json::kFields));
}

Json PointConfig::toJson() const
{
    return json::writeFields(m_fields, point_config_json::kFields);
}

PointConfig PointConfig::copyWith(const Changes& changes) const
{
    Fields f = m_fields;
    applyChange(f.radius, changes.radius);
    applyChange(f.width, changes.width);
    applyChange(f.color, changes.color);
    // Border width and colour change separately: giving a default point just a width leaves
    // borderColor empty, and the ring needs both.
    applyChange(f.borderWidth, changes.borderWidth);
    applyChange(f.borderColor, changes.borderColor);
    return PointConfig(std::move(f));
}

Paint PointConfig::paint() const
{
    Paint p;
    p.color = m_fields.color;
    // The width is set even though the style is fill; blend mode and anti-aliasing stay at Paint's
    // defaults.
    p.strokeWidth = m_fields.width;
    p.style = PaintingStyle::fill;
    return p;
}

void drawCirclePoint(QPainter& painter, QPointF center, const PointConfig& config)
{
    // The border values are handed on as optionals, without a test for empty here.
    drawBorderCircle(painter, center, config.radius(), config.paint(), config.borderWidth(), config.borderColor());
}

} // namespace lumo_kline
