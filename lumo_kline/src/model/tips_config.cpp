/*
 * Supplies the default text style and converts a tips configuration to and from JSON, where a
 * missing label reads as empty and a missing style as the default one.
 */
#include "lumo_kline/src/model/tips_config.h"

#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/model/param_json.h"
#include "lumo_kline/src/utils/json/json_fields.h"

namespace lumo_kline {

TextStyle TipsConfig::defaultStyle()
{
    TextStyle style;
    // The top byte is the alpha.
    style.color = QColor::fromRgba(0xFF000000);
    style.fontSize = 10;
    style.height = 1.2;
    style.overflow = TextOverflow::ellipsis;
    return style;
}

Json TipsConfig::toJson() const
{
    Json json = Json::object();
    json["label"] = label;
    // Left out when unset, which keeps it distinct from 0 decimals.
    if (precision) {
        json["precision"] = *precision;
    }
    json["style"] = TextStyleConverter::toJson(style);
    return json;
}

TipsConfig TipsConfig::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    TipsConfig tips;
    tips.label = r.defaulted("label", std::string(), json::readString);
    // A fraction is cut off: 2.7 reads as 2.
    tips.precision = r.optional("precision", readTruncatedInt);
    tips.style = r.defaulted("style", defaultStyle(), [](const Json& v) { return TextStyleConverter::fromJson(json::requireObject(v)); });
    return tips;
}

} // namespace lumo_kline
