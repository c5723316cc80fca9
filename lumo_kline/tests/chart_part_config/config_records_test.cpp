// Derived values, construction rules and copy-with of the configuration records.

#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/chart_part_config/gesture_config.h"
#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/mark_config.h"
#include "lumo_kline/src/chart_part_config/paint_config.h"
#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/chart_part_config/tolerance_config.h"
#include "lumo_kline/tests/support/record_printer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace lumo_kline {
namespace {

// The two heights treat missing style values differently. The text height falls back to size 10
// and factor 1, so a height of 2 alone gives 20. The area height adds the vertical padding but
// counts the text only when both size and factor are set: 12 * 1.5 + 2 + 2 = 22, while size 12
// without a factor leaves just the padding, 3 + 1 = 4.
TEST(TextAreaConfigTest, TextAndAreaHeights)
{
    const struct {
        const char* json;
        double textHeight;
        double areaHeight;
    } cases[] = {
        { "{}", 10, 10 },
        { R"({"style":{}})", 10, 0 },
        { R"({"style":{"fontSize":12,"height":1.5},"padding":{"horizontal":2,"vertical":2}})", 18, 22 },
        { R"({"style":{"fontSize":12},"padding":{"top":3,"bottom":1}})", 12, 4 },
        { R"({"style":{"height":2}})", 20, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const TextAreaConfig area = TextAreaConfig::fromJson(Json::parse(c.json));
        EXPECT_DOUBLE_EQ(area.textHeight(), c.textHeight);
        EXPECT_DOUBLE_EQ(area.areaHeight(), c.areaHeight);
    }
}

TEST(TextAreaConfigTest, ReadsLooseValuesOfItsFields)
{
    // A fractional count is accepted and cut, and a # colour without alpha becomes fully opaque.
    const TextAreaConfig area = TextAreaConfig::fromJson(Json::parse(R"({"maxLines":2.7,"background":"#FF0000"})"));
    EXPECT_EQ(area.maxLines(), 2);
    EXPECT_EQ(area.background(), QColor::fromRgba(0xFFFF0000));
    // The written colour has a single form, 0x with lowercase digits and alpha first, whatever
    // form was read.
    EXPECT_EQ(area.toJson()["background"], "0xffff0000");
    // Truncation goes toward zero: rounding down would give -3 here.
    EXPECT_EQ(TextAreaConfig::fromJson(Json::parse(R"({"maxLines":-2.7})")).maxLines(), -2);
}

TEST(TextAreaConfigTest, CopyWithKeepsLeftOutFieldsAndUnsetsOptionalOnes)
{
    const TextAreaConfig area = TextAreaConfig::fromJson(
        Json::parse(R"({"textAlign":"end","background":"0xff00ff00","maxLines":2,"padding":{"left":1}})"));
    TextStyle red;
    red.color = QColor(Qt::red);

    // An explicitly passed empty optional unsets the background, while a field left out of the
    // braces keeps its value. The two cases must stay distinguishable for every optional field of
    // a copyWith.
    const TextAreaConfig copy = area.copyWith({ .style = red, .background = std::optional<QColor>() });
    EXPECT_EQ(copy.style(), red);
    EXPECT_FALSE(copy.background());
    EXPECT_EQ(copy.textAlign(), TextAlign::end);
    EXPECT_EQ(copy.maxLines(), 2);
    EXPECT_EQ(copy.padding(), area.padding());
    // The source record is unchanged; copyWith returns a new one.
    EXPECT_EQ(area.background(), QColor::fromRgba(0xFF00FF00));
    EXPECT_EQ(area.copyWith({}), area);
}

TEST(LineAndPaintConfigTest, PaintsCarryTheRecordsSettings)
{
    const PaintConfig config = PaintConfig::fromJson(
        Json::parse(R"({"color":"0x80102030","strokeWidth":1.5,"style":"fill","blendMode":"multiply","isAntiAlias":false})"));
    const Paint paint = config.paint();
    EXPECT_EQ(paint.color, QColor::fromRgba(0x80102030));
    EXPECT_EQ(paint.strokeWidth, 1.5);
    EXPECT_EQ(paint.style, PaintingStyle::fill);
    EXPECT_EQ(paint.blendMode, BlendMode::multiply);
    EXPECT_FALSE(paint.isAntiAlias);
    // The record has no key for the cap, so the flat cap is what each such paint starts with.
    EXPECT_EQ(paint.strokeCap, Qt::FlatCap);

    // Names are case-sensitive, and an unknown one falls back to stroke without failing the read.
    // A style that is not text at all does fail it.
    EXPECT_EQ(PaintConfig::fromJson(Json::parse(R"({"style":"Fill"})")).style(), PaintingStyle::stroke);
    // The 0.5 is the line's own default paint; the bare PaintConfig on the next line has width 0.
    EXPECT_EQ(LineConfig().linePaint().strokeWidth, 0.5);
    EXPECT_EQ(PaintConfig::fromJson(Json::object()).strokeWidth(), 0);

    // A point is painted filled although its JSON has no style key; its width goes into the stroke
    // width.
    const Paint point = PointConfig::fromJson(Json::parse(R"({"width":3,"color":"0xff0000ff"})")).paint();
    EXPECT_EQ(point.style, PaintingStyle::fill);
    EXPECT_EQ(point.strokeWidth, 3);
    EXPECT_EQ(point.color, QColor::fromRgba(0xFF0000FF));
}

TEST(LineAndPaintConfigTest, CopyWith)
{
    const LineConfig line = LineConfig::fromJson(Json::parse(R"({"type":"dashed","length":8,"dashes":[4,2]})"));
    const LineConfig dotted = line.copyWith({ .type = LineType::dotted });
    EXPECT_EQ(dotted.type(), LineType::dotted);
    EXPECT_EQ(dotted.length(), 8);
    EXPECT_EQ(dotted.dashes(), line.dashes());
    // Passing an empty optional removes the length, which the copy above, leaving the field out,
    // had kept at 8.
    EXPECT_FALSE(line.copyWith({ .length = std::optional<double>() }).length());

    // The paint is replaced as a whole, so a change to part of it starts from
    // line.paint().copyWith. That is how the style survives while colour and width change.
    const LineConfig recoloured
        = line.copyWith({ .paint = line.paint().copyWith({ .color = QColor(Qt::blue), .strokeWidth = 2 }) });
    EXPECT_EQ(recoloured.paint().color(), QColor(Qt::blue));
    EXPECT_EQ(recoloured.paint().strokeWidth(), 2);
    EXPECT_EQ(recoloured.paint().style(), PaintingStyle::stroke);

    const PointConfig point = PointConfig::fromJson(Json::parse(R"({"borderWidth":2,"borderColor":"0xff000000"})"));
    // Only the border colour is unset; the border width of 2 stays even though there is no colour
    // to go with it.
    const PointConfig noRing = point.copyWith({ .color = QColor(Qt::red), .borderColor = std::optional<QColor>() });
    EXPECT_EQ(noRing.color(), QColor(Qt::red));
    EXPECT_EQ(noRing.borderWidth(), 2);
    EXPECT_FALSE(noRing.borderColor());

    const MarkConfig hidden = MarkConfig::fromJson(Json::parse(R"({"show":false})"));
    // A record read from JSON equals one built in code, so both ways of construction must use the
    // same defaults.
    EXPECT_EQ(hidden, MarkConfig().copyWith({ .show = false }));
    EXPECT_EQ(hidden.copyWith({ .show = true }), MarkConfig());
}

TEST(GridAndGestureConfigTest, CountTruncatesAndPaintStrokes)
{
    const GridAxis axis = GridAxis::fromJson(Json::parse(R"({"count":4.9,"width":1.5,"color":"0xff333333"})"));
    EXPECT_EQ(axis.count(), 4);
    EXPECT_EQ(axis.paint(), Paint::stroke(QColor::fromRgba(0xFF333333), 1.5));
    // 1e30 is far beyond int, and a plain cast of it would be undefined behaviour, so the reader
    // has to limit the value to the largest int.
    EXPECT_EQ(GridAxis::fromJson(Json::parse(R"({"count":1e30})")).count(), std::numeric_limits<int>::max());
}

TEST(GridAndGestureConfigTest, ScaleSpeedIsClampedOnEveryConstruction)
{
    const struct {
        double stored;
        double read;
    } cases[] = { { 0, 1 }, { 0.2, 1 }, { 1, 1 }, { 12.5, 12.5 }, { 30, 30 }, { 50, 30 }, { 100, 30 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Json json = Json::object();
        json["scaleSpeed"] = c.stored;
        EXPECT_EQ(GestureConfig::fromJson(json).scaleSpeed(), c.read);
        // Building from Fields must clamp as well, so code that skips the reader cannot hold an
        // out-of-range speed either.
        EXPECT_EQ(GestureConfig(GestureConfig::Fields{ .scaleSpeed = c.stored }).scaleSpeed(), c.read);
    }
}

TEST(GridAndGestureConfigTest, ToleranceCurveFollowsItsName)
{
    const ToleranceConfig linear = ToleranceConfig::fromJson(Json::parse(R"({"curvestr":"linear"})"));
    EXPECT_DOUBLE_EQ(linear.curve().valueForProgress(0.25), 0.25);

    // An unknown name is kept and written back as it was, and only the curve itself falls back. At
    // 0.5 the fallback gives 1 - 0.5 * 0.5 = 0.75, where a linear curve would give 0.5.
    const ToleranceConfig unknown = ToleranceConfig::fromJson(Json::parse(R"({"curvestr":"wobbly"})"));
    EXPECT_EQ(unknown.curvestr(), "wobbly");
    EXPECT_EQ(unknown.toJson()["curvestr"], "wobbly");
    EXPECT_DOUBLE_EQ(unknown.curve().valueForProgress(0.5), 0.75); // decelerate: 1 - (1 - t)^2

    EXPECT_EQ(ToleranceConfig().toString(), "Tolerance(1000, 0.3, decelerate)");
    EXPECT_EQ(GestureConfig::fromJson(Json::object()).tolerance(), ToleranceConfig());
}

// Builds a record from the four values the tests vary and fixed values for the rest. Fields not
// set here keep the defaults of SettingConfig::Fields.
SettingConfig setting(double candleWidth, std::optional<double> fixedSpacing, int parts, double pixel)
{
    SettingConfig::Fields f;
    f.pixel = pixel;
    // DefaultPaints spells out the channels of these three colours again, so they have to be
    // changed together.
    f.textColor = QColor::fromRgba(0xFF101010);
    f.longColor = QColor::fromRgba(0xFF33BD65);
    f.shortColor = QColor::fromRgba(0xFFF54346);
    f.candleWidth = candleWidth;
    f.candleMaxWidth = 40;
    f.candleLineWidth = 1;
    f.candleFixedSpacing = fixedSpacing;
    f.candleSpacingParts = parts;
    return SettingConfig(f);
}

// A fixed spacing wins over width / parts, and the result is raised to at least one pixel: 2 / 7
// is about 0.29 and becomes 0.5, as does a fixed 0.2. A fixed spacing of exactly 0 is the
// exception and stays 0, even with a pixel of 1.
TEST(SettingConfigTest, CandleSpacing)
{
    const struct {
        double width;
        std::optional<double> fixed;
        int parts;
        double pixel;
        double spacing;
    } cases[] = {
        { 9, std::nullopt, 7, 0.5, 9.0 / 7 },
        { 2, std::nullopt, 7, 0.5, 0.5 },
        { 9, 0.0, 7, 1, 0 },
        { 9, 0.2, 7, 0.5, 0.5 },
        { 9, 3.0, 7, 0.5, 3 },
        { 8, std::nullopt, 2, 0.5, 4 },
    };
    for (const auto& c : cases) {
        // The -1 stands for an unset fixed spacing in the trace, since 0 is a value a row can
        // really have.
        SCOPED_TRACE(::testing::Message() << c.width << " / " << c.parts << ", fixed " << c.fixed.value_or(-1));
        EXPECT_DOUBLE_EQ(setting(c.width, c.fixed, c.parts, c.pixel).candleSpacing(), c.spacing);
    }
}

// A size is taken only if both sides reach mainMinSize; otherwise the previous rectangle stays.
// The minimum depends on pixel: 20 by 20 at 1, and 40 by 40 at 0.5.
TEST(SettingConfigTest, SetMainRectNeedsTheMinimumSize)
{
    SettingConfig s = setting(9, std::nullopt, 7, 1);
    EXPECT_EQ(s.mainMinSize(), QSizeF(20, 20));
    // Too narrow, so the rectangle stays empty even though the height would do.
    s.setMainRect(QSizeF(10, 300));
    EXPECT_EQ(s.mainRect(), QRectF());
    s.setMainRect(QSizeF(400, 300));
    EXPECT_EQ(s.mainRect(), QRectF(0, 0, 400, 300));
    // Comparisons with NaN are false, so the check must be written so that NaN is refused and not
    // let through. One expectation covers this call and the next, as both leave 400 by 300 in
    // place.
    s.setMainRect(QSizeF(std::nan(""), 300));
    s.setMainRect(QSizeF(400, 19.5));
    EXPECT_EQ(s.mainRect(), QRectF(0, 0, 400, 300));
    // Exactly the minimum is accepted, so the limit is inclusive.
    s.setMainRect(QSizeF(20, 20));
    EXPECT_EQ(s.mainRect(), QRectF(0, 0, 20, 20));

    EXPECT_EQ(setting(9, std::nullopt, 7, 0.5).mainMinSize(), QSizeF(40, 40));
}

TEST(SettingConfigTest, UpdateAndCopyWithCarryTheMutableFields)
{
    SettingConfig s = setting(9, 2.0, 7, 0.5);
    // The rectangle is set after construction, so the copies below show that copyWith also carries
    // state that did not come from the initial fields.
    s.setMainRect(QSizeF(400, 300));

    const SettingConfig wider = s.copyWith({ .candleWidth = 12 });
    EXPECT_EQ(wider.candleWidth(), 12);
    EXPECT_EQ(wider.mainRect(), s.mainRect());
    EXPECT_EQ(wider.mainMinSize(), s.mainMinSize());
    EXPECT_EQ(wider.longColor(), s.longColor());
    EXPECT_EQ(wider.candleFixedSpacing(), 2.0);
    EXPECT_FALSE(s.copyWith({ .candleFixedSpacing = std::optional<double>() }).candleFixedSpacing());
    EXPECT_FALSE(s.copyWith({ .showYAxisTick = false }).showYAxisTick());

    // Differs from s in width, parts and pixel, to show that update() is selective: the rectangle
    // and candle width are taken over, while the spacing parts stay 3 and the pixel stays 1.
    SettingConfig other = setting(5, std::nullopt, 3, 1);
    other.update(s);
    EXPECT_EQ(other.mainRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(other.candleWidth(), 9);
    EXPECT_EQ(other.candleSpacingParts(), 3);
    EXPECT_EQ(other.pixel(), 1);

    const SettingConfig read = SettingConfig::fromJson(s.toJson());
    EXPECT_EQ(read.mainRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(read.candleWidth(), 9);
    EXPECT_EQ(SettingConfig::fromJson(read.toJson()), read);
}

TEST(SettingConfigTest, DefaultPaints)
{
    // Takes a copy of a finished record's fields, changes two and builds a new record, because the
    // opacity and line width are not parameters of the helper.
    SettingConfig::Fields f = setting(9, std::nullopt, 7, 0.5).fields();
    f.opacity = 0.4;
    f.candleLineWidth = 1.5;
    const SettingConfig s(f);
    // The tints keep the colour channels and take their alpha from the opacity: 0.4 * 255 = 102.
    const QColor longTint = QColor::fromRgba(qRgba(0x33, 0xBD, 0x65, qRound(0.4 * 255)));
    const QColor shortTint = QColor::fromRgba(qRgba(0xF5, 0x43, 0x46, qRound(0.4 * 255)));
    const QColor base = QColor::fromRgba(qRgba(0x10, 0x10, 0x10, qRound(0.6 * 255)));
    // Bars use the candle width of 9 and lines the line width of 1.5; the two differ so that a
    // mix-up shows. The average line's colour comes from none of the fields set here.
    const struct {
        const char* name;
        Paint paint;
        QColor color;
        double width;
    } cases[] = {
        { "defLongBarPaint", s.defLongBarPaint(), f.longColor, 9 },
        { "defShortBarPaint", s.defShortBarPaint(), f.shortColor, 9 },
        { "defLongTintBarPaint", s.defLongTintBarPaint(), longTint, 9 },
        { "defShortTintBarPaint", s.defShortTintBarPaint(), shortTint, 9 },
        { "defLongLinePaint", s.defLongLinePaint(), f.longColor, 1.5 },
        { "defShortLinePaint", s.defShortLinePaint(), f.shortColor, 1.5 },
        { "defBaseLinePaint", s.defBaseLinePaint(), base, 1.5 },
        { "defCloseLinePaint", s.defCloseLinePaint(), f.textColor, 1.5 },
        { "defAvgLinePaint", s.defAvgLinePaint(), QColor::fromRgba(0xFFFF5722), 1.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as 8-bit values, since QColor stores finer channels and its operator== would
        // also see differences below one 8-bit step.
        EXPECT_EQ(c.paint.color.rgba(), c.color.rgba());
        EXPECT_EQ(c.paint.strokeWidth, c.width);
        EXPECT_EQ(c.paint.style, PaintingStyle::stroke);
        EXPECT_TRUE(c.paint.isAntiAlias);
        EXPECT_EQ(c.paint.blendMode, BlendMode::srcOver);
    }
    EXPECT_EQ(s.longTintColor().rgba(), longTint.rgba());
}

TEST(SettingConfigTest, IntegersTruncate)
{
    // Starts from a written record so that the required keys are present, then overrides the
    // integers with fractions.
    Json json = setting(9, std::nullopt, 7, 0.5).toJson();
    json["subChartMaxCount"] = 2.9;
    json["candleSpacingParts"] = 5.5;
    const SettingConfig s = SettingConfig::fromJson(json);
    EXPECT_EQ(s.subChartMaxCount(), 2);
    EXPECT_EQ(s.candleSpacingParts(), 5);
    // With the key gone, the default of 4 returns; the earlier value of 2 lived only in this JSON
    // object.
    json.erase("subChartMaxCount");
    EXPECT_EQ(SettingConfig::fromJson(json).subChartMaxCount(), 4);
}

TEST(DrawConfigTest, ParamsDefaultsAndPartialLists)
{
    const DrawParams empty = DrawParams::fromJson(Json::object());
    EXPECT_EQ(empty, DrawParams());
    EXPECT_EQ(empty.fibRates().size(), 11u);
    ASSERT_EQ(empty.fibColors().size(), 7u);
    // The fan colours run opposite to the level colours, so the first of one list is the last of
    // the other.
    EXPECT_EQ(empty.fibFansColors().front(), empty.fibColors().back());
    EXPECT_EQ(empty.fibFansColors().back(), QColor::fromRgba(0xFFFF1744));
    EXPECT_DOUBLE_EQ(empty.arrowsRadians(), 0.5235987755982988);

    // A given list replaces the default list completely, with no merging by position, and the
    // colours keep their seven defaults although just two rates remain.
    const DrawParams twoLevels = DrawParams::fromJson(Json::parse(R"({"fibRates":[0,1]})"));
    EXPECT_EQ(twoLevels.fibRates(), (std::vector<double>{ 0.0, 1.0 }));
    EXPECT_EQ(twoLevels.fibColors(), DrawParams::defaultFibColors());

    // Only the required keys are given, so the absent magnifier and drawParams must come out as
    // complete default records.
    const DrawConfig draw = DrawConfig::fromJson(
        Json::parse(R"({"crosspoint":{},"crosshair":{},"drawLine":{},"drawPoint":{},"ticksText":{},"spacing":2})"));
    EXPECT_EQ(draw.magnifier().size(), QSizeF(80, 80));
    EXPECT_EQ(draw.magnifier().magnificationScale(), 2);
    EXPECT_EQ(draw.drawParams(), DrawParams());
}

} // namespace
} // namespace lumo_kline
