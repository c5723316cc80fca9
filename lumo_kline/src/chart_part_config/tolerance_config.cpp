/*
 * Loads, stores and prints the glide settings, and resolves the curve's name into a curve object
 * once, at construction. Only the name is serialised, so fromJson rebuilds the curve through the
 * constructor.
 */
#include "lumo_kline/src/chart_part_config/tolerance_config.h"

#include "lumo_kline/src/model/json/convert_util.h"
#include "lumo_kline/src/model/json/record_fields.h"

namespace lumo_kline {

namespace tolerance_config_json {

using F = ToleranceConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("maxDuration", &F::maxDuration),
    json::field("distanceFactor", &F::distanceFactor),
    json::field("curvestr", &F::curvestr));

} // namespace tolerance_config_json

ToleranceConfig::ToleranceConfig(Fields fields)
    : m_fields(std::move(fields))
{
    // parseCurve receives a view into this string, so it is held in a local that outlives the
    // call.
    const std::string name = m_fields.curvestr.toStdString();
    m_curve = parseCurve(std::string_view(name));
}

ToleranceConfig ToleranceConfig::fromJson(const Json& json)
{
    return ToleranceConfig(json::readFields<Fields>(json, tolerance_config_json::kFields));
}

Json ToleranceConfig::toJson() const
{
    return json::writeFields(m_fields, tolerance_config_json::kFields);
}

QString ToleranceConfig::toString() const
{
    // The last two arguments are filled in one pass, so a percent sequence inside them is not
    // taken for a placeholder.
    return QStringLiteral("Tolerance(%1, %2, %3)")
        .arg(m_fields.maxDuration)
        .arg(QString::fromStdString(convertDouble(m_fields.distanceFactor)), m_fields.curvestr);
}

} // namespace lumo_kline
