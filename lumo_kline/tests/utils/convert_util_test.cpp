/*
 * Pins how loosely typed JSON values and texts are read into colours, numbers, radii, borders and
 * text styles, and the exact text written back. The readers run from one table: each row turns its
 * result into a string, through a show overload or directly, so results of different types can be
 * compared in one loop. Separate tests cover the border input that is rejected by throwing, the
 * writers, and the lookup of animation curves by name.
 */
#include "lumo_kline/src/model/json/convert_util.h"

#include "lumo_kline/src/utils/double_text.h"
#include "lumo_kline/src/utils/json/json_read_error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// Being a plain function, this overload is preferred to the template below for an optional colour;
// the template has no branch that fits QColor.
std::string show(const std::optional<QColor>& c)
{
    return c ? convertHexColor(*c) : "none";
}

// Keeps two outcomes apart: text read as no colour gives "none", text the parser refuses gives
// "throws". An exception of another type is not caught here and fails the test.
std::string showColor(const char* text)
{
    try {
        return show(parseHexColor(text));
    } catch (const ColorFormatException&) {
        return "throws";
    }
}

template <class T>
std::string show(const std::optional<T>& v)
{
    if (!v) {
        return "none";
    }
    // The chain has to be if constexpr, because the branches not taken are dropped for each T;
    // v->toString() would not compile for a double. Doubles use their shortest text, so 7 read as
    // a double shows as "7.0" and stays distinct from an int's "7".
    if constexpr (std::is_same_v<T, double>) {
        return shortestDoubleText(*v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return *v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return v->toString();
    } else {
        return std::to_string(*v);
    }
}

std::string show(const Radius& r)
{
    return "(" + shortestDoubleText(r.x) + ", " + shortestDoubleText(r.y) + ")";
}

std::string show(const BorderSide& s)
{
    return convertHexColor(s.color) + " " + shortestDoubleText(s.width) + " " + std::string(enumName(s.style));
}

// The reader is stored as a call and not as a finished string, so it runs inside the loop, when
// the case name is already on the trace.
struct Case {
    std::string name;
    std::function<std::string()> read;
    std::string expected;
};

// Every reader's accepted forms and fallbacks; parseHexColor is the only
// one that throws.
TEST(ConvertUtilTest, LenientReadersAndTheirFallbacks)
{
    using J = Json;
    // Rows that look alike can differ on purpose. Six hex digits get alpha ff, but "#FFF" is taken
    // as the number 0xfff and keeps alpha 0, while "0x1ff000000" loses everything above its low 32
    // bits. Bad digits after "0x" give none, yet after "#" they throw. Bad number text is 0 for a
    // double but none for an int or a decimal. An empty border object means no border (width 0,
    // none), whereas one with any field present starts from width 1 and solid.
    const std::vector<Case> cases = {
        { "color null", [] { return show(parseHexColor(std::nullopt)); }, "none" },
        { "color blank", [] { return showColor("  "); }, "none" },
        { "color 0x literal", [] { return showColor("0xff1e90ff"); }, "0xff1e90ff" },
        { "color 0x not hex gives none", [] { return showColor("0xZZ"); }, "none" },
        { "color 0x empty gives none", [] { return showColor("0x"); }, "none" },
        { "color #rrggbb opaque", [] { return showColor("#1e90ff"); }, "0xff1e90ff" },
        { "color rrggbb upper", [] { return showColor("1E90FF"); }, "0xff1e90ff" },
        { "color #aarrggbb", [] { return showColor("#801E90FF"); }, "0x801e90ff" },
        { "color short text keeps zero alpha", [] { return showColor("#FFF"); }, "0x00000fff" },
        { "color low 32 bits of a long literal", [] { return showColor("0x1ff000000"); }, "0xff000000" },
        { "color name throws", [] { return showColor("red"); }, "throws" },
        { "color #GG throws", [] { return showColor("#GG0000"); }, "throws" },
        { "color upper 0X throws", [] { return showColor("0X10"); }, "throws" },

        { "double text", [] { return show(parseDouble(J("12.5"))); }, "12.5" },
        { "double bad text is 0", [] { return show(parseDouble(J("abc"))); }, "0.0" },
        { "double huge text is 0", [] { return show(parseDouble(J("1e999"))); }, "0.0" },
        { "double NaN text is 0", [] { return show(parseDouble(J("NaN"))); }, "0.0" },
        { "double int", [] { return show(parseDouble(J(7))); }, "7.0" },
        { "double bool", [] { return show(parseDouble(J(true))); }, "none" },
        { "double object", [] { return show(parseDouble(J::object())); }, "none" },
        { "double null", [] { return show(parseDouble(J())); }, "none" },

        { "int truncates", [] { return show(parseInt(J(3.9))); }, "3" },
        { "int truncates negative", [] { return show(parseInt(J(-3.9))); }, "-3" },
        { "int text", [] { return show(parseInt(J(" 42 "))); }, "42" },
        { "int fractional text", [] { return show(parseInt(J("4.2"))); }, "none" },
        { "int overflowing text", [] { return show(parseInt(J("99999999999999999999"))); }, "none" },
        { "int huge double", [] { return show(parseInt(J(1e300))); }, "none" },
        { "int bool", [] { return show(parseInt(J(false))); }, "none" },
        { "valueToInt fallback", [] { return std::to_string(valueToInt(J("4.2"))); }, "0" },

        { "decimal int exact", [] { return show(parseDecimal(J(3))); }, "3" },
        { "decimal double via shortest text", [] { return show(parseDecimal(J(0.1))); }, "0.1" },
        { "decimal exponent text", [] { return show(parseDecimal(J("1e3"))); }, "1000" },
        { "decimal bad text", [] { return show(parseDecimal(J("x"))); }, "none" },
        { "decimal bool", [] { return show(parseDecimal(J(true))); }, "none" },
        { "decimal null", [] { return show(parseDecimal(J())); }, "none" },

        { "bool text any case", [] { return show(parseBool(J("True"))); }, "true" },
        { "bool FALSE", [] { return show(parseBool(J("FALSE"))); }, "false" },
        { "bool json", [] { return show(parseBool(J(false))); }, "false" },
        { "bool yes", [] { return show(parseBool(J("yes"))); }, "none" },
        { "bool number", [] { return show(parseBool(J(1))); }, "none" },

        { "radius text", [] { return show(parseRadius(J("3"))); }, "(3.0, 3.0)" },
        { "radius pair", [] { return show(parseRadius(J("3:5"))); }, "(3.0, 5.0)" },
        { "radius pair bad half", [] { return show(parseRadius(J("3:x"))); }, "(3.0, 0.0)" },
        { "radius three parts", [] { return show(parseRadius(J("1:2:3"))); }, "(0.0, 0.0)" },
        { "radius number", [] { return show(parseRadius(J(6))); }, "(6.0, 6.0)" },
        { "radius written pair", [] { return show(parseRadius(J("4.0:2.0"))); }, "(4.0, 2.0)" },
        { "radius bool", [] { return show(parseRadius(J(true))); }, "(0.0, 0.0)" },
        { "radius null", [] { return show(parseRadius(J())); }, "(0.0, 0.0)" },

        { "border empty is none", [] { return show(parseBorderSide(J::object())); }, "0xff000000 0.0 none" },
        { "border unknown style", [] { return show(parseBorderSide(J{ { "style", "dashed" } })); },
            "0xff000000 1.0 solid" },
        { "border fields", [] { return show(parseBorderSide(J{ { "color", "#102030" }, { "width", "2" }, { "style", "none" } })); },
            "0xff102030 2.0 none" },
        { "border bad width", [] { return show(parseBorderSide(J{ { "width", true } })); }, "0xff000000 1.0 solid" },

        { "weight bold", [] { return std::string(enumName(parseFontWeight("bold"))); }, "w700" },
        { "weight normal", [] { return std::string(enumName(parseFontWeight("normal"))); }, "w400" },
        { "weight w900", [] { return std::string(enumName(parseFontWeight("w900"))); }, "w900" },
        { "weight case-sensitive", [] { return std::string(enumName(parseFontWeight("Bold"))); }, "w400" },
        { "weight none", [] { return std::string(enumName(parseFontWeight(std::nullopt))); }, "w400" },
        { "font style", [] { return std::string(enumName(parseFontStyle("Italic"))); }, "normal" },
        { "decoration style", [] { return std::string(enumName(parseTextDecorationStyle("wavy"))); }, "wavy" },
        { "decoration style fallback", [] { return std::string(enumName(parseTextDecorationStyle("zig"))); }, "solid" },
        { "leading even", [] { return parseTextLeadingDistribution("even") ? "set" : "none"; }, "set" },
        { "leading unknown", [] { return parseTextLeadingDistribution("Even") ? "set" : "none"; }, "none" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(ConvertUtilTest, BorderColorMustBeText)
{
    // Wrong types are not treated alike in every field: a width of true falls back to 1.0 in the
    // table above, but a colour given as the number 5 throws.
    EXPECT_THROW(parseBorderSide(Json{ { "color", 5 } }), JsonReadError);
    // The value as a whole must be an object. An empty object is accepted as no border, an array
    // is not.
    EXPECT_THROW(parseBorderSide(Json::array()), JsonReadError);
}

TEST(ConvertUtilTest, Writers)
{
    EXPECT_EQ(convertHexColor(QColor(Qt::white)), "0xffffffff");
    // fromRgba is needed to keep the alpha byte; the QColor constructor that takes a QRgb ignores
    // it and makes the colour opaque.
    EXPECT_EQ(convertHexColor(QColor::fromRgba(0x00000000)), "0x00000000");
    // Each byte is below 0x10, so this checks that every channel is padded to two lower-case
    // digits.
    EXPECT_EQ(convertHexColor(QColor::fromRgba(0x0A0B0C0D)), "0x0a0b0c0d");
    EXPECT_EQ(convertHexColor(std::optional<QColor>()), std::nullopt);

    EXPECT_EQ(convertDecimal(Decimal(2)), "2.00000000000000000");
    // -5e-18 lies exactly halfway between 0 and -1e-17. It is written as -1e-17, so the 17th
    // decimal place is rounded half away from zero, and the sign is kept.
    EXPECT_EQ(convertDecimal(Decimal::parse("-5e-18")), "-0.00000000000000001");

    EXPECT_EQ(convertDouble(2.0), "2.0");
    EXPECT_EQ(convertDouble(0.5), "0.5");
    EXPECT_EQ(convertDouble(std::optional<double>()), std::nullopt);

    // A radius has three written forms: null when both halves are 0, one number when they are
    // equal, and "x:y" text otherwise. The dump "4.0" has no quotes, which shows that it is a
    // number; the pair is text that parseRadius reads back as (4.0, 2.0).
    EXPECT_TRUE(convertRadius({ 0, 0 }).is_null());
    EXPECT_EQ(convertRadius({ 4, 4 }).dump(), "4.0");
    EXPECT_EQ(convertRadius({ 4, 2 }), Json("4.0:2.0"));

    // Comparing the dump also fixes the order of the keys. Color, width, style is not
    // alphabetical, so Json has to keep the order of insertion for this to pass.
    EXPECT_EQ(convertBorderSide(BorderSide::none()).dump(), R"({"color":"0xff000000","width":0.0,"style":"none"})");
    // An absent weight or baseline is written as a default name and not as null.
    EXPECT_EQ(convertFontWeight(std::nullopt), "w400");
    EXPECT_EQ(convertTextBaseline(std::nullopt), "ideographic");
    EXPECT_EQ(convertTextDecoration(TextDecoration::underline), "none");
}

TEST(ConvertUtilTest, CurvesByExactName)
{
    struct CurveCase {
        const char* name;
        double at;
        double expected;
    };
    // "Decelerate" and "unknown" match no name and fall back to the decelerate curve, which gives
    // 1 - (1 - 0.5)^2 = 0.75 at the midpoint. The rows sampled at 0.0 or 1.0 pin only where a
    // curve starts or ends, not its shape.
    const std::vector<CurveCase> cases = {
        { "decelerate", 0.5, 0.75 },
        { "Decelerate", 0.5, 0.75 },
        { "unknown", 0.5, 0.75 },
        { "linear", 0.3, 0.3 },
        { "ease", 1.0, 1.0 },
        { "slowMiddle", 0.0, 0.0 },
        { "bounceOut", 1.0, 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance leaves room for curves whose value is found numerically, such as Bezier
        // splines.
        EXPECT_NEAR(parseCurve(c.name).valueForProgress(c.at), c.expected, 1e-3);
    }
    // An absent name takes the same quadratic ease-out that gives 0.75 in the table.
    EXPECT_EQ(parseCurve(std::nullopt).type(), QEasingCurve::OutQuad);
    EXPECT_EQ(parseCurve("easeIn").type(), QEasingCurve::BezierSpline);
    // An ease-in curve lags behind linear progress at the midpoint and an ease-out curve runs
    // ahead of it, so these two checks would fail if the control points were swapped.
    EXPECT_LT(parseCurve("easeIn").valueForProgress(0.5), 0.5);
    EXPECT_GT(parseCurve("easeOut").valueForProgress(0.5), 0.5);
    EXPECT_EQ(parseCurve("elasticOut").type(), QEasingCurve::OutElastic);
}

} // namespace
} // namespace lumo_kline
