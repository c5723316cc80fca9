/*
 * Stores drawing values such as colours, decimals, insets, borders, text styles, geometry and
 * shadows, along with enums and indicator key sets, as JSON and reads them back. Most object
 * readers wrap the JSON in an ObjectReader and fetch fields through the small helpers at the top,
 * which hand text or numbers to the lenient parsers of convert_util. Numeric fields of an unusable
 * kind fall back to a default or stay unset, while fields read through textAt or colorAt must be a
 * text or null. Larger values reuse smaller converters, as a shadow does for its offset.
 */
#include "lumo_kline/src/model/json/json_converters.h"

#include "lumo_kline/src/model/json/convert_util.h"
#include "lumo_kline/src/utils/json/json_fields.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cmath>

namespace lumo_kline {

namespace {

// A value read as an optional text: a text or null, anything else fails.
std::optional<std::string_view> textOrNull(const Json* value)
{
    // A null pointer means the key is missing, so missing and null are treated alike here. The
    // returned view points into the JSON string and must not outlive it.
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        json::readString(*value); // throws with the kind found
    }
    return std::string_view(value->get_ref<const std::string&>());
}

// The colour of a text-or-null value; none when the text yields none.
std::optional<QColor> colorOf(const Json* value)
{
    try {
        return parseHexColor(textOrNull(value));
    } catch (const ColorFormatException& e) {
        // Bad colour text is turned into a JsonReadError, so callers of the converters meet one
        // kind of read failure.
        throw JsonReadError(e.what());
    }
}

// The colour at `key` of an object, with the key in a failure's path.
std::optional<QColor> colorAt(const json::ObjectReader& r, std::string_view key)
{
    return json::atKey(key, [&] { return colorOf(r.find(key)); });
}

std::optional<std::string_view> textAt(const json::ObjectReader& r, std::string_view key)
{
    return json::atKey(key, [&] { return textOrNull(r.find(key)); });
}

// None for a missing or null field lets each caller choose its default, but an unreadable text
// already counts as 0: a "fontSize" of "big" reads as 0, not as unset.
std::optional<double> doubleAt(const json::ObjectReader& r, std::string_view key)
{
    const Json* v = r.find(key);
    return v ? parseDouble(*v) : std::nullopt;
}

// Exact text comparison of a value that may be of any kind.
bool textEquals(const Json* value, std::string_view text)
{
    // Does not fail on a wrong kind, unlike textAt, so it suits fields where such a value just
    // means the default.
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

Json nullable(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

Json nullable(const std::optional<double>& number)
{
    return number ? Json(*number) : Json(nullptr);
}

} // namespace

Json ColorConverter::toJson(const QColor& value)
{
    return convertHexColor(value);
}

QColor ColorConverter::fromJson(const Json& json)
{
    // Called only for its check: colorOf would accept null as no colour, but here the value must
    // be a text. A blank text still passes and gives fully transparent black.
    json::readString(json);
    return colorOf(&json).value_or(QColor::fromRgba(0x00000000));
}

Json DecimalConverter::toJson(const Decimal& value)
{
    return convertDecimal(value);
}

Decimal DecimalConverter::fromJson(const Json& json)
{
    return parseDecimal(json).value_or(Decimal());
}

Json BagNumConverter::toJson(const BagNum& value)
{
    // A non-finite double has no decimal form; it is stored as zero.
    if (value.isDouble() && !std::isfinite(value.toDouble())) {
        return convertDecimal(Decimal());
    }
    // Only the decimal value is stored, not whether the number was held as a double, so fromJson
    // builds its result from a Decimal.
    return convertDecimal(value.toDecimal());
}

BagNum BagNumConverter::fromJson(const Json& json)
{
    auto d = parseDecimal(json);
    return d ? BagNum::fromDecimal(std::move(*d)) : BagNum::zero();
}

Json EdgeInsetsConverter::toJson(const EdgeInsets& value)
{
    Json out = Json::object();
    // All zero is written as an empty object, which fromJson reads as default insets. This test
    // must come first, as zero insets would also pass the symmetric one below.
    if (value.left == 0 && value.top == 0 && value.right == 0 && value.bottom == 0) {
        return out;
    }
    // Left 8, top 4, right 8, bottom 4 becomes horizontal 8 and vertical 4; a mismatch on either
    // axis writes all four sides.
    if (value.left == value.right && value.top == value.bottom) {
        out["horizontal"] = value.left;
        out["vertical"] = value.top;
        return out;
    }
    out["left"] = value.left;
    out["top"] = value.top;
    out["right"] = value.right;
    out["bottom"] = value.bottom;
    return out;
}

EdgeInsets EdgeInsetsConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    auto side = [&](std::string_view key) { return doubleAt(r, key).value_or(0.0); };
    // The symmetric form wins: with "horizontal" present, "left" and the other sides are ignored,
    // and a missing "vertical" is 0.
    if (r.contains("horizontal") || r.contains("vertical")) {
        return EdgeInsets::symmetric(side("horizontal"), side("vertical"));
    }
    if (r.contains("left") || r.contains("top") || r.contains("right") || r.contains("bottom")) {
        return { side("left"), side("top"), side("right"), side("bottom") };
    }
    return {};
}

Json BorderRadiusConverter::toJson(const BorderRadius& value)
{
    Json out = Json::object();
    out["topLeft"] = convertRadius(value.topLeft);
    out["topRight"] = convertRadius(value.topRight);
    out["bottomLeft"] = convertRadius(value.bottomLeft);
    out["bottomRight"] = convertRadius(value.bottomRight);
    return out;
}

BorderRadius BorderRadiusConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    auto corner = [&](std::string_view key) {
        const Json* v = r.find(key);
        return v ? parseRadius(*v) : Radius();
    };
    // The values are positional, so their order must match what BorderRadius expects. A missing
    // corner gives the default Radius, the same as the null that toJson writes for a zero corner.
    return { corner("topLeft"), corner("topRight"), corner("bottomLeft"), corner("bottomRight") };
}

Json BorderSideConvert::toJson(const BorderSide& value)
{
    return convertBorderSide(value);
}

BorderSide BorderSideConvert::fromJson(const Json& json)
{
    try {
        return parseBorderSide(json);
    } catch (const ColorFormatException& e) {
        // In parseBorderSide only the colour can raise this exception, so the path can name
        // "color" outright.
        throw JsonReadError(e.what(), "color");
    }
}

Json TextStyleConverter::toJson(const TextStyle& value)
{
    Json out = Json::object();
    out["color"] = nullable(convertHexColor(value.color));
    out["fontSize"] = nullable(value.fontSize);
    out["fontFamily"] = value.fontFamily ? Json(value.fontFamily->toStdString()) : Json(nullptr);
    // Font style, weight and baseline have no null form: an unset value is written as its default
    // and comes back set. An unset colour, size or height is written as null and stays unset.
    out["fontStyle"] = convertFontStyle(value.fontStyle);
    out["height"] = nullable(value.height);
    out["fontWeight"] = convertFontWeight(value.fontWeight);
    out["textBaseline"] = convertTextBaseline(value.textBaseline);
    out["decoration"] = convertTextDecoration(value.decoration);
    out["decorationColor"] = nullable(convertHexColor(value.decorationColor));
    out["decorationStyle"] = value.decorationStyle ? Json(std::string(enumName(*value.decorationStyle)))
                                                   : Json(nullptr);
    return out;
}

TextStyle TextStyleConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    TextStyle style;
    // An empty object returns the style untouched; past this point font style, weight, baseline
    // and decoration get concrete values even when their keys are missing.
    if (r.isEmpty()) {
        return style;
    }
    style.color = colorAt(r, "color");
    style.fontSize = doubleAt(r, "fontSize");
    if (const auto family = textAt(r, "fontFamily")) {
        style.fontFamily = QString::fromUtf8(family->data(), static_cast<qsizetype>(family->size()));
    }
    style.fontStyle = parseFontStyle(textAt(r, "fontStyle"));
    style.height = doubleAt(r, "height");
    style.fontWeight = parseFontWeight(textAt(r, "fontWeight"));
    style.textBaseline = textEquals(r.find("textBaseline"), "alphabetic") ? TextBaseline::alphabetic
                                                                          : TextBaseline::ideographic;
    const Json* decoration = r.find("decoration");
    style.decoration = TextDecoration::none;
    // At most one decoration is recognised, by exact name; a combination, an unknown name or a
    // value of another kind leaves none.
    for (const auto d : { TextDecoration::lineThrough, TextDecoration::overline, TextDecoration::underline }) {
        if (textEquals(decoration, enumName(d))) {
            style.decoration = d;
        }
    }
    style.decorationColor = colorAt(r, "decorationColor");
    style.decorationStyle = parseTextDecorationStyle(textAt(r, "decorationStyle"));
    return style;
}

Json StrutStyleConverter::toJson(const StrutStyle& value)
{
    Json out = Json::object();
    out["fontFamily"] = value.fontFamily ? Json(value.fontFamily->toStdString()) : Json(nullptr);
    // Height goes out as text and leading as a number; doubleAt reads both forms.
    out["height"] = nullable(convertDouble(value.height));
    out["leadingDistribution"] = nullable(convertTextLeadingDistribution(value.leadingDistribution));
    out["leading"] = nullable(value.leading);
    out["fontWeight"] = convertFontWeight(value.fontWeight);
    out["fontStyle"] = convertFontStyle(value.fontStyle);
    // Written as the text "true" or "false"; parseBool accepts this as well as a JSON boolean.
    out["forceStrutHeight"] = value.forceStrutHeight ? Json(*value.forceStrutHeight ? "true" : "false") : Json(nullptr);
    return out;
}

StrutStyle StrutStyleConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    StrutStyle style;
    if (r.isEmpty()) {
        return style;
    }
    if (const auto family = textAt(r, "fontFamily")) {
        style.fontFamily = QString::fromUtf8(family->data(), static_cast<qsizetype>(family->size()));
    }
    style.height = doubleAt(r, "height");
    const Json* distribution = r.find("leadingDistribution");
    // A value of another kind is passed over here instead of failing as it would through textAt.
    style.leadingDistribution = distribution && distribution->is_string()
        ? parseTextLeadingDistribution(std::string_view(distribution->get_ref<const std::string&>()))
        : std::nullopt;
    style.leading = doubleAt(r, "leading");
    style.fontWeight = parseFontWeight(textAt(r, "fontWeight"));
    style.fontStyle = parseFontStyle(textAt(r, "fontStyle"));
    const Json* force = r.find("forceStrutHeight");
    style.forceStrutHeight = force ? parseBool(*force) : std::nullopt;
    return style;
}

Json SizeConverter::toJson(const QSizeF& value)
{
    Json out = Json::object();
    out["width"] = value.width();
    out["height"] = value.height();
    return out;
}

QSizeF SizeConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    return { doubleAt(r, "width").value_or(0.0), doubleAt(r, "height").value_or(0.0) };
}

Json OffsetConverter::toJson(const QPointF& value)
{
    Json out = Json::object();
    out["dx"] = convertDouble(value.x());
    out["dy"] = convertDouble(value.y());
    return out;
}

QPointF OffsetConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    const auto dx = doubleAt(r, "dx");
    const auto dy = doubleAt(r, "dy");
    // Both coordinates are needed: a "dx" of 5 alone gives (0, 0), not (5, 0). An unreadable text
    // counts as 0 and so as present.
    if (!dx || !dy) {
        return {};
    }
    return { *dx, *dy };
}

Json RectConverter::toJson(const QRectF& value)
{
    Json out = Json::object();
    out["left"] = value.left();
    out["top"] = value.top();
    out["right"] = value.right();
    out["bottom"] = value.bottom();
    return out;
}

QRectF RectConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    if (!r.contains("left") && !r.contains("top")) {
        return {};
    }
    auto number = [&](std::string_view key) { return doubleAt(r, key).value_or(0.0); };
    const double left = number("left");
    const double top = number("top");
    // Size takes precedence over right and bottom, but only when both of its parts are present.
    // Left 10 with width 30 puts the right edge at 40.
    if (r.contains("width") && r.contains("height")) {
        return { QPointF(left, top), QPointF(left + number("width"), top + number("height")) };
    }
    // Built from two corner points, because four plain numbers would be taken as x, y, width and
    // height. Left 10 and right 40 give a width of 30; a missing edge counts as 0.
    return { QPointF(left, top), QPointF(number("right"), number("bottom")) };
}

Json BoxShadowConverter::toJson(const BoxShadow& value)
{
    Json out = Json::object();
    out["color"] = convertHexColor(value.color);
    out["offset"] = OffsetConverter::toJson(value.offset);
    out["blurRadius"] = convertDouble(value.blurRadius);
    out["spreadRadius"] = convertDouble(value.spreadRadius);
    out["blurStyle"] = std::string(enumName(value.blurStyle));
    return out;
}

BoxShadow BoxShadowConverter::fromJson(const Json& json)
{
    const json::ObjectReader r(json);
    BoxShadow shadow;
    shadow.color = colorAt(r, "color").value_or(QColor::fromRgba(0xFF000000));
    // Read through `required`, not given a default here as the other fields are.
    shadow.offset = r.required("offset", [](const Json& v) { return OffsetConverter::fromJson(v); });
    shadow.blurRadius = doubleAt(r, "blurRadius").value_or(0.0);
    shadow.spreadRadius = doubleAt(r, "spreadRadius").value_or(0.0);
    const Json* blur = r.find("blurStyle");
    shadow.blurStyle = blur && blur->is_string()
        ? enumFromName(std::string_view(blur->get_ref<const std::string&>()), BlurStyle::normal)
        : BlurStyle::normal;
    return shadow;
}

template <class E, E Fallback>
Json EnumNameConverter<E, Fallback>::toJson(E value)
{
    return std::string(enumName(value));
}

template <class E, E Fallback>
E EnumNameConverter<E, Fallback>::fromJson(const Json& json)
{
    return json::readEnum(json, Fallback);
}

// The template bodies are visible only in this source file, so each enum converted elsewhere needs
// a line here, after the definitions; without it the program fails to link. The second argument is
// the fallback handed to readEnum.
template struct EnumNameConverter<LineType, LineType::solid>;
template struct EnumNameConverter<PaintMode, PaintMode::combine>;
template struct EnumNameConverter<DrawPosition, DrawPosition::middle>;
template struct EnumNameConverter<ScalePosition, ScalePosition::auto_>;
template struct EnumNameConverter<PaintingStyle, PaintingStyle::stroke>;
template struct EnumNameConverter<BlendMode, BlendMode::srcOver>;
template struct EnumNameConverter<Clip, Clip::none>;
template struct EnumNameConverter<TextAlign, TextAlign::start>;

Json SetValueKeyConverter::toJson(const IndicatorKeySet& value)
{
    Json out = Json::array();
    for (const auto& key : value) {
        out.push_back(convertValueKey(key));
    }
    return out;
}

IndicatorKeySet SetValueKeyConverter::fromJson(const Json& json)
{
    IndicatorKeySet keys;
    // The range-for keeps the returned temporary list alive, so its keys can be moved out. Equal
    // keys, such as one built-in type spelt in two letter cases, merge in the set.
    for (auto& key : json::readList(json, [](const Json& v) { return parseValueKey(json::readString(v)); })) {
        keys.insert(std::move(key));
    }
    return keys;
}

// The kind is not marked in the text, so a host text spelt like a built-in name reads back as that
// type.
std::string convertValueKey(const IndicatorKey& key)
{
    return key.toString();
}

IndicatorKey parseValueKey(std::string_view text)
{
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Trimming serves this test only; a built-in name with blanks around it matches no type below
    // and is kept as text.
    if (q.trimmed().isEmpty()) {
        return IndicatorKey(std::string());
    }
    const QString lower = q.toLower();
    for (const IndicatorType type : enumValues<IndicatorType>()) {
        const std::string_view name = enumName(type);
        if (lower == QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).toLower()) {
            return type;
        }
    }
    // The original text is kept, not the lowered copy, so host keys stay case-sensitive while
    // built-in names are not.
    return IndicatorKey(std::string(text));
}

} // namespace lumo_kline
