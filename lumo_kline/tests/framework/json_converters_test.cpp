/*
 * Exercises the model's JSON converters from both sides: the text they write, the input they
 * tolerate and the errors they raise. Round-trip cases are RoundTrip records built by roundTrip(),
 * and differingKeys() narrows a change between two writes to top-level keys. The other tests pin
 * literal text, fallback values, defaults filled into text styles and the key path carried by
 * JsonReadError. Tolerated input yields a value while input of a wrong kind throws, so changing a
 * converter can move a case from one test to another.
 */
#include "lumo_kline/src/model/json/json_converters.h"

#include "lumo_kline/src/render/blend_mode.h"
#include "lumo_kline/src/utils/json/json_read_error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

template <class Conv, class T>
Json rewrite(const Json& json)
{
    return Conv::toJson(Conv::fromJson(json));
}

// One table entry with its types erased. The converter is hidden inside readAndWrite, which lets
// colours, insets, enums and key sets share one vector.
struct RoundTrip {
    std::string name;
    Json firstWrite;
    std::function<Json(const Json&)> readAndWrite;
    // Keys that the first read fills with a value of its own.
    std::set<std::string> filledByRead;
};

// Conv must be named by the caller, while T is deduced. The lambda captures nothing and uses Conv
// only as a type, so it stays valid after value is gone.
template <class Conv, class T>
RoundTrip roundTrip(std::string name, const T& value, std::set<std::string> filledByRead = {})
{
    return { std::move(name), Conv::toJson(value), [](const Json& j) { return Conv::toJson(Conv::fromJson(j)); },
        std::move(filledByRead) };
}

// Collects top-level keys that differ in presence or value. For {"x":1,"y":2} against
// {"x":1,"y":3,"z":4} the first loop records y and the second z. A deeper difference is reported
// under its outermost key, and non-objects share the marker <value>.
std::set<std::string> differingKeys(const Json& a, const Json& b)
{
    std::set<std::string> keys;
    if (!a.is_object() || !b.is_object()) {
        if (a != b) {
            keys.insert("<value>");
        }
        return keys;
    }
    for (const auto& [k, v] : a.items()) {
        // The contains check has to come first, because indexing a const Json with a missing key
        // is not allowed.
        if (!b.contains(k) || b[k] != v) {
            keys.insert(k);
        }
    }
    for (const auto& [k, v] : b.items()) {
        if (!a.contains(k)) {
            keys.insert(k);
        }
    }
    return keys;
}

// Compares written text rather than model objects, because some values do not come back equal: a
// BagNum made from the double 1.5 reads back as a decimal one, which compares unequal.
TEST(JsonConvertersTest, WrittenFormsReadBackToTheSameText)
{
    TextStyle style;
    style.color = QColor::fromRgba(0xFF112233);
    style.fontSize = 12;
    style.fontFamily = QStringLiteral("Noto Sans");
    style.height = 1.5;
    style.fontWeight = FontWeight::w700;
    // decorationStyle stays unset, so the first write has null for it and the first read replaces
    // that. The table therefore lists it in filledByRead.
    style.decoration = TextDecoration::underline;
    style.decorationColor = QColor::fromRgba(0x80FF0000);

    StrutStyle strut;
    strut.height = 1.2;
    strut.forceStrutHeight = true;
    strut.leadingDistribution = TextLeadingDistribution::even;
    strut.leading = 0.5;

    BoxShadow shadow;
    shadow.color = QColor::fromRgba(0x33000000);
    shadow.offset = QPointF(1.5, -2);
    shadow.blurRadius = 4;
    shadow.blurStyle = BlurStyle::outer;

    IndicatorKeySet keys{ IndicatorType::ma, IndicatorKey("AVL"), IndicatorType::volMa };

    const std::vector<RoundTrip> cases = {
        roundTrip<ColorConverter>("colour", QColor::fromRgba(0x0A0B0C0D)),
        roundTrip<DecimalConverter>("decimal", Decimal::parse("-12.5")),
        roundTrip<BagNumConverter>("bag num", BagNum::fromNum(1.5)),
        roundTrip<EdgeInsetsConverter>("insets all", EdgeInsets::all(8)),
        roundTrip<EdgeInsetsConverter>("insets zero", EdgeInsets()),
        roundTrip<EdgeInsetsConverter>("insets sides", EdgeInsets{ 1, 2, 3, 4 }),
        roundTrip<BorderRadiusConverter>("radii", BorderRadius{ Radius::circular(3), { 4, 2 }, {}, {} }),
        roundTrip<BorderRadiusConverter>("radii zero", BorderRadius()),
        roundTrip<BorderSideConvert>("border side", BorderSide{ QColor::fromRgba(0xFF00FF00), 2, BorderStyle::solid }),
        roundTrip<TextStyleConverter>("text style", style, { "decorationStyle" }),
        roundTrip<TextStyleConverter>("empty text style", TextStyle(), { "decorationStyle" }),
        roundTrip<StrutStyleConverter>("strut style", strut),
        roundTrip<SizeConverter>("size", QSizeF(30, 40.5)),
        roundTrip<OffsetConverter>("offset", QPointF(1.5, -2)),
        roundTrip<RectConverter>("rect", QRectF(QPointF(10, 20), QPointF(40, 60))),
        roundTrip<BoxShadowConverter>("box shadow", shadow),
        roundTrip<LineTypeConverter>("line type", LineType::dashed),
        roundTrip<BlendModeConverter>("blend mode", BlendMode::xor_),
        roundTrip<TextAlignConvert>("text align", TextAlign::justify),
        roundTrip<ScalePositionConverter>("scale position", ScalePosition::auto_),
        roundTrip<SetValueKeyConverter>("key set", keys),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // second is the text after one read and third after two. If they agree, repeated loading
        // and saving does not drift.
        const Json second = c.readAndWrite(c.firstWrite);
        const Json third = c.readAndWrite(second);
        // dump() also covers key order and number format, which the comparison by key below would
        // not notice.
        EXPECT_EQ(second.dump(), third.dump());
        EXPECT_EQ(differingKeys(c.firstWrite, second), c.filledByRead) << c.firstWrite.dump() << "\n" << second.dump();
    }
}

TEST(JsonConvertersTest, LiteralForms)
{
    // Equal sides collapse into a horizontal and vertical pair, zero insets into an empty object,
    // and differing sides are written one by one.
    EXPECT_EQ(EdgeInsetsConverter::toJson(EdgeInsets::all(8)).dump(), R"({"horizontal":8.0,"vertical":8.0})");
    EXPECT_EQ(EdgeInsetsConverter::toJson(EdgeInsets()).dump(), "{}");
    EXPECT_EQ(EdgeInsetsConverter::toJson(EdgeInsets{ 1, 2, 3, 4 }).dump(),
        R"({"left":1.0,"top":2.0,"right":3.0,"bottom":4.0})");
    EXPECT_EQ(BorderRadiusConverter::toJson(BorderRadius()).dump(),
        R"({"topLeft":null,"topRight":null,"bottomLeft":null,"bottomRight":null})");
    EXPECT_EQ(BagNumConverter::toJson(BagNum::fromNum(1.5)), Json("1.50000000000000000"));
    EXPECT_EQ(OffsetConverter::toJson(QPointF(2, 0.5)).dump(), R"({"dx":"2.0","dy":"0.5"})");
    // Unset fields become null, except weight and style, which go out as w400 and normal. The
    // height and the flag are written as strings.
    EXPECT_EQ(StrutStyleConverter::toJson(StrutStyle{ {}, 1.2, {}, {}, {}, {}, true }).dump(),
        R"({"fontFamily":null,"height":"1.2","leadingDistribution":null,"leading":null,"fontWeight":"w400","fontStyle":"normal","forceStrutHeight":"true"})");

    TextStyle underlined;
    underlined.decoration = TextDecoration::underline;
    EXPECT_EQ(TextStyleConverter::toJson(underlined).dump(),
        R"({"color":null,"fontSize":null,"fontFamily":null,"fontStyle":"normal","height":null,"fontWeight":"w400","textBaseline":"ideographic","decoration":"none","decorationColor":null,"decorationStyle":null})");
    EXPECT_EQ(TextStyleConverter::fromJson(TextStyleConverter::toJson(underlined)).decoration, TextDecoration::none);

    IndicatorKeySet keys{ IndicatorType::ma, IndicatorType::macd, IndicatorKey("AVL") };
    EXPECT_EQ(SetValueKeyConverter::toJson(keys).dump(), R"(["ma","macd","AVL"])");
}

TEST(JsonConvertersTest, LenientReads)
{
    struct InsetsCase {
        const char* json;
        EdgeInsets expected;
    };
    // Expected values run left, top, right, bottom. A horizontal value wins over left, so 4 goes
    // to both sides and 9 is ignored. Numbers may come as text, and unknown keys leave zeros.
    for (const auto& c : std::vector<InsetsCase>{
             { R"({"horizontal": 4, "left": 9})", { 4, 0, 4, 0 } },
             { R"({"top": 5})", { 0, 5, 0, 0 } },
             { R"({"vertical": "2.5"})", { 0, 2.5, 0, 2.5 } },
             { R"({"other": 1})", {} },
             { R"({})", {} },
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EdgeInsetsConverter::fromJson(Json::parse(c.json)), c.expected);
    }

    struct RectCase {
        const char* json;
        QRectF expected;
    };
    // Width and height count only as a pair: 10 + 30 and 20 + 40 give the corner (40, 60). Without
    // height the corner comes from right and bottom, which are absent here and read as 0. With
    // neither left nor top the result is an empty rectangle, but a top that is present and
    // unreadable counts as 0 and keeps right and bottom in use.
    for (const auto& c : std::vector<RectCase>{
             { R"({"left": 10, "top": 20, "width": 30, "height": 40})", QRectF(QPointF(10, 20), QPointF(40, 60)) },
             { R"({"left": 10, "top": 20, "width": 30})", QRectF(QPointF(10, 20), QPointF(0, 0)) },
             { R"({"right": 10, "bottom": 20})", QRectF() },
             { R"({"top": "x", "right": 3, "bottom": 4})", QRectF(QPointF(0, 0), QPointF(3, 4)) },
         }) {
        SCOPED_TRACE(c.json);
        const QRectF r = RectConverter::fromJson(Json::parse(c.json));
        EXPECT_EQ(r.left(), c.expected.left());
        EXPECT_EQ(r.top(), c.expected.top());
        EXPECT_EQ(r.right(), c.expected.right());
        EXPECT_EQ(r.bottom(), c.expected.bottom());
    }

    // Text is read into a decimal-backed number. Its value is 1.5, yet it differs from the BagNum
    // made from a double, so the representation takes part in equality.
    const BagNum read = BagNumConverter::fromJson(Json("1.50000000000000000"));
    EXPECT_TRUE(read.isDecimal());
    EXPECT_EQ(read.toDecimal(), Decimal::parse("1.5"));
    EXPECT_NE(read, BagNum::fromNum(1.5));
    EXPECT_EQ(BagNumConverter::fromJson(Json()), BagNum::zero());

    EXPECT_EQ(DecimalConverter::fromJson(Json(3)), Decimal(3));
    EXPECT_EQ(DecimalConverter::fromJson(Json("abc")), Decimal());
    EXPECT_EQ(DecimalConverter::fromJson(Json()), Decimal());

    // Bad digits after the 0x prefix give transparent black, whereas the text red throws in the
    // failure test below.
    EXPECT_EQ(ColorConverter::fromJson(Json("0xZZ")), QColor::fromRgba(0));
    // Both coordinates are needed: with dy missing, the dx of 3 is dropped as well.
    EXPECT_EQ(OffsetConverter::fromJson(Json::parse(R"({"dx": "3"})")), QPointF());
    EXPECT_EQ(SizeConverter::fromJson(Json::object()), QSizeF(0, 0));
    EXPECT_EQ(BorderRadiusConverter::fromJson(Json::parse(R"({"x": 3})")), BorderRadius());
    EXPECT_EQ(BoxShadowConverter::fromJson(Json::parse(R"({"offset": {}})")), BoxShadow());

    // Enum names are matched with their case, so Fill is not recognised and falls back to stroke,
    // as middle falls back to start.
    EXPECT_EQ(PaintingStyleConverter::fromJson(Json("Fill")), PaintingStyle::stroke);
    EXPECT_EQ(PaintingStyleConverter::fromJson(Json("fill")), PaintingStyle::fill);
    EXPECT_EQ(ClipConverter::fromJson(Json("hardEdge")), Clip::hardEdge);
    EXPECT_EQ(TextAlignConvert::fromJson(Json("middle")), TextAlign::start);
}

TEST(JsonConvertersTest, TextStyleReadsFillTheDefinedProperties)
{
    // An empty object leaves the style unset. The empty style of the round-trip test takes the
    // other path, because it is written with its keys present and null.
    EXPECT_EQ(TextStyleConverter::fromJson(Json::object()), TextStyle());

    const TextStyle sized = TextStyleConverter::fromJson(Json::parse(R"({"fontSize": 12})"));
    // One given property brings in defaults for the others set here, while colour, family and
    // height remain unset.
    TextStyle expected;
    expected.fontSize = 12;
    expected.fontStyle = FontStyle::normal;
    expected.fontWeight = FontWeight::w400;
    expected.textBaseline = TextBaseline::ideographic;
    expected.decoration = TextDecoration::none;
    expected.decorationStyle = TextDecorationStyle::solid;
    EXPECT_EQ(sized, expected);

    const TextStyle full = TextStyleConverter::fromJson(Json::parse(
        R"({"color": "#ff0000", "fontStyle": "italic", "fontWeight": "bold", "textBaseline": "alphabetic",
            "decoration": "lineThrough", "decorationStyle": "dashed", "height": "1.25"})"));
    EXPECT_EQ(full.color, QColor::fromRgba(0xFFFF0000));
    EXPECT_EQ(full.fontStyle, FontStyle::italic);
    EXPECT_EQ(full.fontWeight, FontWeight::w700);
    EXPECT_EQ(full.textBaseline, TextBaseline::alphabetic);
    EXPECT_EQ(full.decoration, TextDecoration::lineThrough);
    EXPECT_EQ(full.decorationStyle, TextDecorationStyle::dashed);
    EXPECT_EQ(full.height, 1.25);
}

TEST(JsonConvertersTest, IndicatorKeysMatchTypeNamesWithoutCase)
{
    // Six entries give five keys. ma repeats MA once case is ignored and is dropped, the first
    // position is kept, and the blank entry becomes a custom key with empty text.
    const IndicatorKeySet keys = SetValueKeyConverter::fromJson(Json::parse(R"(["MA", "macd", "AVL", "ma", "VOLMA", " "])"));
    const std::vector<IndicatorKey> expected = { IndicatorType::ma, IndicatorType::macd, IndicatorKey("AVL"),
        IndicatorType::volMa, IndicatorKey("") };
    EXPECT_EQ(keys.toVector(), expected);

    EXPECT_EQ(parseValueKey(" subBoll "), IndicatorKey(" subBoll "));
    EXPECT_EQ(parseValueKey("STOCHRSI"), IndicatorKey(IndicatorType::stochRsi));
    EXPECT_EQ(convertValueKey(IndicatorKey("Custom")), "Custom");
}

TEST(JsonConvertersTest, WrongKindsFailWithTheKeyPath)
{
    struct FailCase {
        std::string name;
        std::function<void()> read;
        std::string path;
    };
    // An empty path means the value handed to the converter was itself wrong, since no key had
    // been entered yet. Array elements are named by index, so the 2 after ma is reported as [1].
    const std::vector<FailCase> cases = {
        { "colour must be text", [] { ColorConverter::fromJson(Json(5)); }, "" },
        { "colour text not hex", [] { ColorConverter::fromJson(Json("red")); }, "" },
        { "insets must be an object", [] { EdgeInsetsConverter::fromJson(Json::array()); }, "" },
        { "shadow needs an offset", [] { BoxShadowConverter::fromJson(Json::object()); }, "offset" },
        { "shadow offset must be an object", [] { BoxShadowConverter::fromJson(Json::parse(R"({"offset": 1})")); },
            "offset" },
        { "style colour text not hex", [] { TextStyleConverter::fromJson(Json::parse(R"({"color": "red"})")); },
            "color" },
        { "style family must be text", [] { TextStyleConverter::fromJson(Json::parse(R"({"fontFamily": 1})")); },
            "fontFamily" },
        { "border colour must be text", [] { BorderSideConvert::fromJson(Json::parse(R"({"color": []})")); },
            "color" },
        { "border colour not hex", [] { BorderSideConvert::fromJson(Json::parse(R"({"color": "#GG0000"})")); },
            "color" },
        { "enum must be text", [] { LineTypeConverter::fromJson(Json(1)); }, "" },
        { "key array element must be text", [] { SetValueKeyConverter::fromJson(Json::parse(R"(["ma", 2])")); },
            "[1]" },
        { "key set must be an array", [] { SetValueKeyConverter::fromJson(Json("ma")); }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read();
            ADD_FAILURE() << "no failure";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
        }
    }
}

// Painting these modes falls back to SourceOver, but the mode itself must stay distinct, otherwise
// writing it back would replace hue by another name.
TEST(JsonConvertersTest, BlendModesQtCannotPaintAreKeptByName)
{
    for (const char* name : { "hue", "saturation", "color", "luminosity", "modulate" }) {
        SCOPED_TRACE(name);
        const BlendMode mode = BlendModeConverter::fromJson(Json(name));
        EXPECT_EQ(BlendModeConverter::toJson(mode), Json(name));
        EXPECT_EQ(compositionModeOf(mode), QPainter::CompositionMode_SourceOver);
    }
    EXPECT_EQ(compositionModeOf(BlendModeConverter::fromJson(Json("multiply"))), QPainter::CompositionMode_Multiply);
    EXPECT_EQ(compositionModeOf(BlendModeConverter::fromJson(Json("dstATop"))), QPainter::CompositionMode_DestinationAtop);
}

} // namespace
} // namespace lumo_kline
