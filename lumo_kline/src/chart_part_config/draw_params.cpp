/*
 * Converts the drawing tools' parameters to and from JSON and supplies their default Fibonacci
 * levels and colours. One table pairs each JSON key with a member of Fields and is used for both
 * reading and writing, so the two directions share the same keys. The default lists are built
 * afresh on each call and returned by value, so a caller may change its own copy.
 */
#include "lumo_kline/src/chart_part_config/draw_params.h"

#include "lumo_kline/src/model/json/record_fields.h"

#include <algorithm>

namespace lumo_kline {

namespace draw_params_json {

using F = DrawParams::Fields;
// The strings are the JSON format and the pointers the C++ side: a member can be renamed without
// touching the format, while changing a string changes it.
const auto kFields = std::make_tuple(
    json::field("arrowsRadians", &F::arrowsRadians),
    json::field("arrowsLen", &F::arrowsLen),
    json::field("priceText", &F::priceText),
    json::field("priceTextMargin", &F::priceTextMargin),
    json::field("angleText", &F::angleText),
    json::field("angleBaseLineMinLen", &F::angleBaseLineMinLen),
    json::field("angleRadSize", &F::angleRadSize),
    json::field("paralleBgOpacity", &F::paralleBgOpacity),
    json::field("rectangleBgOpacity", &F::rectangleBgOpacity),
    json::field("fibRates", &F::fibRates),
    json::field("fibColors", &F::fibColors),
    json::field("fibBgOpacity", &F::fibBgOpacity),
    json::field("fibText", &F::fibText),
    json::field("fibFansParams", &F::fibFansParams),
    json::field("fibFansColors", &F::fibFansColors),
    json::field("fibFansGridColor", &F::fibFansGridColor));

} // namespace draw_params_json

std::vector<double> DrawParams::defaultFibRates()
{
    // Eleven levels against the seven default colours, so the two lists don't pair one to one by
    // index.
    return { 0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.382, 1.5, 1.618, 2 };
}

std::vector<QColor> DrawParams::defaultFibColors()
{
    std::vector<QColor> colors;
    // fromRgba keeps the alpha byte, which QColor's QRgb constructor ignores: 0xFFFF1744 gives
    // alpha 255, red 255, green 23, blue 68.
    for (const QRgb argb : { 0xFFFF1744u, 0xFFFF9100u, 0xFFFFEA00u, 0xFF00E676u, 0xFF18FFFFu, 0xFF2979FFu, 0xFF651FFFu }) {
        colors.push_back(QColor::fromRgba(argb));
    }
    return colors;
}

std::vector<double> DrawParams::defaultFibFansParams()
{
    // Seven values, as many as defaultFibFansColors returns.
    return { 0, 0.25, 0.382, 0.5, 0.618, 0.75, 1 };
}

std::vector<QColor> DrawParams::defaultFibFansColors()
{
    std::vector<QColor> colors = defaultFibColors();
    std::reverse(colors.begin(), colors.end());
    return colors;
}

DrawParams DrawParams::fromJson(const Json& json)
{
    return DrawParams(json::readFields<Fields>(json, draw_params_json::kFields));
}

Json DrawParams::toJson() const
{
    return json::writeFields(m_fields, draw_params_json::kFields);
}

} // namespace lumo_kline
