#pragma once

// Lenient readers of loose JSON values (numbers as text, colour texts,
// radii, font names, curve names) and their writers. Each reader falls back
// as documented instead of failing; only parseHexColor can throw.

#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/model/border_radius.h"
#include "lumo_kline/src/model/border_side.h"
#include "lumo_kline/src/model/decimal.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QEasingCurve>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo_kline {

// A colour text that is not hexadecimal.
class ColorFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// "0x" and the ARGB value in 8 lower-case hex digits; none for none.
std::optional<std::string> convertHexColor(const std::optional<QColor>& color);
std::string convertHexColor(const QColor& color);
// None for none or a blank text. "0x…" is read as a hex literal (none when
// it does not parse); otherwise "#" signs are dropped, 6 digits get an
// opaque alpha, and the rest must be hexadecimal or ColorFormatException
// is thrown.
std::optional<QColor> parseHexColor(const std::optional<std::string_view>& text);

// Exactly 17 fraction digits, rounded half away from zero.
std::string convertDecimal(const Decimal& value);
// Null: none; a JSON integer exactly; anything else through its text.
std::optional<Decimal> parseDecimal(const Json& value);

// Null: none; a number as is; a text parsed (0 when it does not parse);
// anything else none.
std::optional<double> parseDouble(const Json& value);
// Shortest round-trip text with ".0" on whole values; none for none.
std::optional<std::string> convertDouble(const std::optional<double>& value);
std::string convertDouble(double value);

// Null: none; a number truncated toward zero; a text as an integer literal.
std::optional<std::int64_t> parseInt(const Json& value);
// parseInt, 0 for none.
std::int64_t valueToInt(const Json& value);
std::string intToString(std::int64_t value);
// "true"/"false" in any case, or JSON booleans; anything else none.
std::optional<bool> parseBool(const Json& value);

std::string convertFontWeight(const std::optional<FontWeight>& weight);
// "w100".."w900", "normal" (400) and "bold" (700); anything else 400.
FontWeight parseFontWeight(const std::optional<std::string_view>& text);
std::string convertFontStyle(const std::optional<FontStyle>& style);
FontStyle parseFontStyle(const std::optional<std::string_view>& text);
std::string convertTextBaseline(const std::optional<TextBaseline>& baseline);
// Always "none": decorations are not stored.
std::string convertTextDecoration(const std::optional<TextDecoration>& decoration);
TextDecorationStyle parseTextDecorationStyle(const std::optional<std::string_view>& text);
std::optional<std::string> convertTextLeadingDistribution(const std::optional<TextLeadingDistribution>& value);
std::optional<TextLeadingDistribution> parseTextLeadingDistribution(const std::optional<std::string_view>& text);

// Null for a zero corner, a number for a circular one, "x:y" otherwise.
Json convertRadius(const Radius& radius);
Radius parseRadius(const Json& value);

Json convertBorderSide(const BorderSide& side);
// `object` must be an object; "color" must be a text or null (JsonReadError
// otherwise), and ColorFormatException passes through.
BorderSide parseBorderSide(const Json& object);

// The named curve; anything else is decelerate.
QEasingCurve parseCurve(const std::optional<std::string_view>& name);

// Text of a JSON string value, or none for any other kind.
std::optional<std::string_view> textOf(const Json& value);

} // namespace lumo_kline
