/*
 * Reads loosely typed JSON values into numbers, colours, radii, borders, font settings and easing
 * curves, and writes such values back. The readers branch on the JSON kind; numbers and colours
 * given as text go to small strict parsers that accept a whole literal or return none, and the
 * reader then picks the fallback. Doubles and radii share parseDoubleText, integers use
 * parseIntText, and colours use hexDigits. Calls share nothing but the constant curve table, so
 * their order does not matter.
 */
#include "lumo_kline/src/model/json/convert_util.h"
#include "lumo_kline/src/utils/char_util.h"

#include "lumo_kline/src/utils/double_text.h"
#include "lumo_kline/src/utils/json/json_fields.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lumo_kline {

namespace {

std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && isBlank(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && isBlank(t.back())) {
        t.remove_suffix(1);
    }
    return t;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Hex digits only, at most 64 bits.
std::optional<std::uint64_t> hexDigits(std::string_view t)
{
    if (t.empty()) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    for (char c : t) {
        const int d = hexValue(c);
        // The top four bits are tested before the shift, which would push them out. Leading zeros
        // do not count towards the limit: sixteen F digits fit and a seventeenth digit fails,
        // however many zeros stand in front.
        if (d < 0 || (v >> 60) != 0) {
            return std::nullopt;
        }
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

// A finite floating-point literal: optional sign, digits with an optional
// point, optional exponent; blanks around it are ignored.
std::optional<double> parseDoubleText(std::string_view text)
{
    std::string_view t = trimmed(text);
    bool negative = false;
    // The sign is cut off and applied at the end, because std::from_chars does not accept a
    // leading plus.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    std::size_t i = 0;
    bool anyDigit = false;
    while (i < t.size() && isDigit(t[i])) {
        ++i;
        anyDigit = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            ++i;
            anyDigit = true;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        // An exponent mark must be followed by a digit, so "1e" and "1e+" fail here. This also
        // guarantees that the text after the mark is not empty when its first character is
        // inspected below.
        if (i >= t.size() || !isDigit(t[i])) {
            return std::nullopt;
        }
        while (i < t.size() && isDigit(t[i])) {
            ++i;
        }
    }
    // Leftover characters reject the text. The scan admits only digits, point and exponent, so
    // "inf" and "nan", which std::from_chars would take, do not reach it.
    if (i != t.size()) {
        return std::nullopt;
    }
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is not a usable number.
        const auto mantissaEnd = t.find_first_of("eE");
        // std::from_chars reports overflow and underflow with the same code and leaves v alone, so
        // the exponent's sign is used to tell them apart: "1e400" gives none, "1e-400" gives 0.
        const bool hugeExponent = mantissaEnd != std::string_view::npos && t.substr(mantissaEnd + 1).front() != '-';
        if (hugeExponent) {
            return std::nullopt;
        }
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != t.data() + t.size()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

std::optional<std::int64_t> parseIntText(std::string_view text)
{
    std::string_view t = trimmed(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // With the plus removed, std::from_chars would read "+-5" as -5, so a second sign is
        // refused.
        if (!t.empty() && t.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The literal must use up the whole text: "12.5" stops at the point and gives none, as does a
    // value beyond the signed 64-bit range.
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) {
        return std::nullopt;
    }
    return v;
}

// Keeps the low 32 bits as ARGB, so higher digits of a longer hex text are dropped: 0x1FF0000FF
// gives 0xFF0000FF, opaque blue.
QColor colorFromBits(std::uint64_t bits)
{
    return QColor::fromRgba(static_cast<QRgb>(bits & 0xFFFFFFFFu));
}

// Qt starts a spline at (0, 0), so one segment ending at (1, 1) covers the full progress range.
QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve elastic(QEasingCurve::Type type)
{
    QEasingCurve curve(type);
    curve.setPeriod(0.4);
    return curve;
}

} // namespace

// The view points into the string held by `value`, so it is valid only while that string lives
// unchanged.
std::optional<std::string_view> textOf(const Json& value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    return std::string_view(value.get_ref<const std::string&>());
}

std::string convertHexColor(const QColor& color)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(color.rgba()));
    return buf;
}

std::optional<std::string> convertHexColor(const std::optional<QColor>& color)
{
    if (!color) {
        return std::nullopt;
    }
    return convertHexColor(*color);
}

std::optional<QColor> parseHexColor(const std::optional<std::string_view>& text)
{
    if (!text || trimmed(*text).empty()) {
        return std::nullopt;
    }
    const std::string_view t = *text;
    if (t.substr(0, 2) == "0x") {
        const auto bits = hexDigits(trimmed(t.substr(2)));
        if (!bits) {
            return std::nullopt;
        }
        return colorFromBits(*bits);
    }
    std::string s;
    for (char c : t) {
        if (c != '#') {
            s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    // "#ff0000" becomes "ff0000" in upper case and then "FFFF0000", opaque red. Other lengths get
    // no fill, so an eight-digit text brings its own alpha.
    if (s.size() == 6) {
        s.insert(0, "FF");
    }
    std::string_view digits = trimmed(s);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const auto bits = hexDigits(digits);
    // A text without digits, such as a lone "#", also ends here. The message quotes the text as it
    // came in, before the "#" signs were dropped.
    if (!bits) {
        throw ColorFormatException("Invalid colour text: \"" + std::string(t) + "\"");
    }
    // A minus sign is applied as two's complement before the low 32 bits are taken: "-1" gives
    // 0xFFFFFFFF, opaque white.
    return colorFromBits(negative ? (~*bits + 1) : *bits);
}

std::string convertDecimal(const Decimal& value)
{
    return value.toStringAsFixed(17);
}

std::optional<Decimal> parseDecimal(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return std::nullopt;
    case Json::value_t::number_integer:
        return Decimal(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return Decimal::tryParse(std::to_string(value.get<std::uint64_t>()));
    case Json::value_t::number_float:
        // Going through the shortest round-trip text keeps the short decimal form: 0.1 becomes
        // exactly 0.1, not the long binary expansion of the double.
        return Decimal::tryParse(shortestDoubleText(value.get<double>()));
    case Json::value_t::string:
        return Decimal::tryParse(value.get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

std::optional<double> parseDouble(const Json& value)
{
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        // An unreadable text is 0 rather than none, so a caller's own default does not apply to
        // it. A width of "abc" in parseBorderSide is therefore 0, not 1.
        return parseDoubleText(value.get_ref<const std::string&>()).value_or(0.0);
    }
    return std::nullopt;
}

std::string convertDouble(double value)
{
    return shortestDoubleText(value);
}

std::optional<std::string> convertDouble(const std::optional<double>& value)
{
    if (!value) {
        return std::nullopt;
    }
    return convertDouble(*value);
}

std::optional<std::int64_t> parseInt(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        // nlohmann::json parses non-negative integers as unsigned, so ordinary values arrive here
        // too; only those above 2^63 - 1 give none.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float: {
        const double d = std::trunc(value.get<double>());
        // Casting a double outside the target range is undefined, so the range is checked first.
        // The lower bound, -2^63, fits; the upper, 2^63, does not. The test is negated so that
        // NaN, which fails both comparisons, also gives none.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    case Json::value_t::string:
        // Unlike a JSON number, a text with a fraction is not truncated: 7.9 gives 7 but "7.9"
        // gives none.
        return parseIntText(value.get_ref<const std::string&>());
    default:
        // Booleans, objects and arrays have no integer text form.
        return std::nullopt;
    }
}

std::int64_t valueToInt(const Json& value)
{
    return parseInt(value).value_or(0);
}

std::string intToString(std::int64_t value)
{
    return std::to_string(value);
}

std::optional<bool> parseBool(const Json& value)
{
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    std::string lower = value.get<std::string>();
    // Only ASCII letters are folded and blanks are kept, so "TRUE" is true but " true" gives none.
    // Numbers such as 1 were already turned away above.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    return std::nullopt;
}

// A missing weight is written as w400, so it reads back as a set value, not as none.
std::string convertFontWeight(const std::optional<FontWeight>& weight)
{
    return std::string(enumName(weight.value_or(FontWeight::w400)));
}

FontWeight parseFontWeight(const std::optional<std::string_view>& text)
{
    if (!text) {
        return FontWeight::w400;
    }
    if (*text == "normal") {
        return FontWeight::w400;
    }
    if (*text == "bold") {
        return FontWeight::w700;
    }
    return enumFromName(*text, FontWeight::w400);
}

std::string convertFontStyle(const std::optional<FontStyle>& style)
{
    return std::string(enumName(style.value_or(FontStyle::normal)));
}

FontStyle parseFontStyle(const std::optional<std::string_view>& text)
{
    return text && *text == "italic" ? FontStyle::italic : FontStyle::normal;
}

// Ideographic stands in for a missing baseline, the same default that TextStyleConverter::fromJson
// uses.
std::string convertTextBaseline(const std::optional<TextBaseline>& baseline)
{
    return std::string(enumName(baseline.value_or(TextBaseline::ideographic)));
}

std::string convertTextDecoration(const std::optional<TextDecoration>& /*decoration*/)
{
    return "none";
}

TextDecorationStyle parseTextDecorationStyle(const std::optional<std::string_view>& text)
{
    return text ? enumFromName(*text, TextDecorationStyle::solid) : TextDecorationStyle::solid;
}

std::optional<std::string> convertTextLeadingDistribution(const std::optional<TextLeadingDistribution>& value)
{
    if (!value) {
        return std::nullopt;
    }
    return std::string(enumName(*value));
}

std::optional<TextLeadingDistribution> parseTextLeadingDistribution(const std::optional<std::string_view>& text)
{
    return text ? enumFromName<TextLeadingDistribution>(*text) : std::nullopt;
}

// Equal radii of 4 are written as the number 4, radii of 4 and 8 as the text "4.0:8.0".
// parseRadius accepts all three forms, null included.
Json convertRadius(const Radius& radius)
{
    if (radius.x == 0 && radius.y == 0) {
        return nullptr;
    }
    if (radius.x == radius.y) {
        return radius.x;
    }
    return convertDouble(radius.x) + ":" + convertDouble(radius.y);
}

Radius parseRadius(const Json& value)
{
    if (value.is_number()) {
        return Radius::circular(value.get<double>());
    }
    if (!value.is_string()) {
        return {};
    }
    const std::string& text = value.get_ref<const std::string&>();
    const auto first = text.find(':');
    if (first == std::string::npos) {
        return Radius::circular(parseDoubleText(text).value_or(0.0));
    }
    // A second colon makes the text unusable, so "1:2:3" gives the default radius. With one colon
    // each half is parsed alone and falls back to 0: "4:" gives x 4 and y 0.
    if (text.find(':', first + 1) != std::string::npos) {
        return {};
    }
    return { parseDoubleText(std::string_view(text).substr(0, first)).value_or(0.0),
        parseDoubleText(std::string_view(text).substr(first + 1)).value_or(0.0) };
}

Json convertBorderSide(const BorderSide& side)
{
    Json out = Json::object();
    out["color"] = convertHexColor(side.color);
    out["width"] = side.width;
    out["style"] = std::string(enumName(side.style));
    return out;
}

BorderSide parseBorderSide(const Json& object)
{
    const json::ObjectReader r(object);
    // An empty object stands for no border. It must be tested before the defaults below, which
    // would turn it into a solid black side of width 1.
    if (r.isEmpty()) {
        return BorderSide::none();
    }
    BorderSide side;
    const auto color = r.optional("color", [](const Json& v) { return parseHexColor(json::readString(v)); });
    // Two layers of none are unwrapped: the outer one when the reader yields no value, the inner
    // one when the text holds no colour. Both end as opaque black.
    side.color = color.value_or(std::nullopt).value_or(QColor::fromRgba(0xFF000000));
    const Json* width = r.find("width");
    side.width = width ? parseDouble(*width).value_or(1.0) : 1.0;
    const Json* style = r.find("style");
    side.style = style && style->is_string() && style->get_ref<const std::string&>() == "none" ? BorderStyle::none
                                                                                                : BorderStyle::solid;
    return side;
}

QEasingCurve parseCurve(const std::optional<std::string_view>& name)
{
    struct Named {
        std::string_view name;
        // A function rather than a finished curve, so only the curve asked for is built. The array
        // size must match the number of entries: a spare slot would hold an empty name and a null
        // pointer, and looking up an empty name would call it.
        QEasingCurve (*make)();
    };
    // Cubic curves use the usual published control points.
    static const std::array<Named, 38> kCurves = { {
        { "decelerate", [] { return QEasingCurve(QEasingCurve::OutQuad); } },
        { "linear", [] { return QEasingCurve(QEasingCurve::Linear); } },
        { "ease", [] { return cubic(0.25, 0.1, 0.25, 1.0); } },
        { "easeIn", [] { return cubic(0.42, 0.0, 1.0, 1.0); } },
        { "easeInSine", [] { return cubic(0.47, 0.0, 0.745, 0.715); } },
        { "easeInQuad", [] { return cubic(0.55, 0.085, 0.68, 0.53); } },
        { "easeInCubic", [] { return cubic(0.55, 0.055, 0.675, 0.19); } },
        { "easeInQuart", [] { return cubic(0.895, 0.03, 0.685, 0.22); } },
        { "easeInQuint", [] { return cubic(0.755, 0.05, 0.855, 0.06); } },
        { "easeInExpo", [] { return cubic(0.95, 0.05, 0.795, 0.035); } },
        { "easeInCirc", [] { return cubic(0.6, 0.04, 0.98, 0.335); } },
        { "easeInBack", [] { return cubic(0.6, -0.28, 0.735, 0.045); } },
        { "easeInOut", [] { return cubic(0.42, 0.0, 0.58, 1.0); } },
        { "easeInOutSine", [] { return cubic(0.445, 0.05, 0.55, 0.95); } },
        { "easeInOutQuad", [] { return cubic(0.455, 0.03, 0.515, 0.955); } },
        { "easeInOutCubic", [] { return cubic(0.645, 0.045, 0.355, 1.0); } },
        { "easeInOutQuart", [] { return cubic(0.77, 0.0, 0.175, 1.0); } },
        { "easeInOutQuint", [] { return cubic(0.86, 0.0, 0.07, 1.0); } },
        { "easeInOutExpo", [] { return cubic(1.0, 0.0, 0.0, 1.0); } },
        { "easeInOutCirc", [] { return cubic(0.785, 0.135, 0.15, 0.86); } },
        { "easeInOutBack", [] { return cubic(0.68, -0.55, 0.265, 1.55); } },
        { "easeOut", [] { return cubic(0.0, 0.0, 0.58, 1.0); } },
        { "easeOutSine", [] { return cubic(0.39, 0.575, 0.565, 1.0); } },
        { "easeOutQuad", [] { return cubic(0.25, 0.46, 0.45, 0.94); } },
        { "easeOutCubic", [] { return cubic(0.215, 0.61, 0.355, 1.0); } },
        { "easeOutQuart", [] { return cubic(0.165, 0.84, 0.44, 1.0); } },
        { "easeOutQuint", [] { return cubic(0.23, 1.0, 0.32, 1.0); } },
        { "easeOutExpo", [] { return cubic(0.19, 1.0, 0.22, 1.0); } },
        { "easeOutCirc", [] { return cubic(0.075, 0.82, 0.165, 1.0); } },
        { "easeOutBack", [] { return cubic(0.175, 0.885, 0.32, 1.275); } },
        { "elasticIn", [] { return elastic(QEasingCurve::InElastic); } },
        { "elasticInOut", [] { return elastic(QEasingCurve::InOutElastic); } },
        { "elasticOut", [] { return elastic(QEasingCurve::OutElastic); } },
        { "fastOutSlowIn", [] { return cubic(0.4, 0.0, 0.2, 1.0); } },
        { "slowMiddle", [] { return cubic(0.15, 0.85, 0.85, 0.15); } },
        { "bounceIn", [] { return QEasingCurve(QEasingCurve::InBounce); } },
        { "bounceInOut", [] { return QEasingCurve(QEasingCurve::InOutBounce); } },
        { "bounceOut", [] { return QEasingCurve(QEasingCurve::OutBounce); } },
    } };
    if (name) {
        for (const auto& c : kCurves) {
            if (c.name == *name) {
                return c.make();
            }
        }
    }
    // Same curve as "decelerate". This is Qt's built-in OutQuad, whereas "easeOutQuad" in the
    // table is a Bezier spline. Names match exactly, so a different letter case also ends here.
    return QEasingCurve(QEasingCurve::OutQuad);
}

} // namespace lumo_kline
