// Reading, writing and failing of every configuration record, as tables.

#include "lumo_kline/src/chart_part_config/cross_config.h"
#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/chart_part_config/gesture_config.h"
#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/loading_config.h"
#include "lumo_kline/src/chart_part_config/magnifier_config.h"
#include "lumo_kline/src/chart_part_config/mark_config.h"
#include "lumo_kline/src/chart_part_config/paint_config.h"
#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/chart_part_config/tolerance_config.h"
#include "lumo_kline/src/chart_part_config/tooltip_config.h"
#include "lumo_kline/src/utils/json/json_read_error.h"
#include "lumo_kline/tests/support/record_printer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// A record's reader and writer, and whether two reads are equal records.
struct RecordType {
    // Goes into each SCOPED_TRACE, so a failing table row says which record it belongs to.
    std::string name;
    // Reads with the record's fromJson and writes the result with its toJson, so one call covers
    // both directions. A JsonReadError thrown by the read passes straight through, and the failure
    // tests catch it.
    std::function<Json(const Json&)> rewrite;
    // Reads both arguments first and compares the resulting records with operator==, not the two
    // texts.
    std::function<bool(const Json&, const Json&)> readsEqual;
};

// Works for any R with a static fromJson, a toJson and operator==. R is fixed inside the lambdas,
// which capture nothing, so unrelated record types all become the same RecordType and can share
// one table.
template <class R>
RecordType recordType(std::string name)
{
    return { std::move(name), [](const Json& j) { return R::fromJson(j).toJson(); },
        [](const Json& a, const Json& b) { return R::fromJson(a) == R::fromJson(b); } };
}

// The tables hold pointers to these constants, so they must stay namespace-scope objects that
// outlive every test. A new record needs one line here before it can appear in a table row.
const RecordType kPaint = recordType<PaintConfig>("PaintConfig");
const RecordType kLine = recordType<LineConfig>("LineConfig");
const RecordType kPoint = recordType<PointConfig>("PointConfig");
const RecordType kMark = recordType<MarkConfig>("MarkConfig");
const RecordType kTextArea = recordType<TextAreaConfig>("TextAreaConfig");
const RecordType kGridAxis = recordType<GridAxis>("GridAxis");
const RecordType kGrid = recordType<GridConfig>("GridConfig");
const RecordType kTolerance = recordType<ToleranceConfig>("ToleranceConfig");
const RecordType kGesture = recordType<GestureConfig>("GestureConfig");
const RecordType kCross = recordType<CrossConfig>("CrossConfig");
const RecordType kTooltip = recordType<TooltipConfig>("TooltipConfig");
const RecordType kLoading = recordType<LoadingConfig>("LoadingConfig");
const RecordType kMagnifier = recordType<MagnifierConfig>("MagnifierConfig");
const RecordType kSetting = recordType<SettingConfig>("SettingConfig");
const RecordType kDrawParams = recordType<DrawParams>("DrawParams");
const RecordType kDraw = recordType<DrawConfig>("DrawConfig");

// Written forms of the defaults, pieced together below.
const std::string kStyleJson = R"({"color":"0xff000000","fontSize":10.0,"fontFamily":null,"fontStyle":"normal",)"
                           R"("height":1.0,"fontWeight":"w400","textBaseline":"ideographic","decoration":"none",)"
                           R"("decorationColor":null,"decorationStyle":null})";
// What a style read from {} writes: color, fontSize and height are null where kStyleJson has
// values. An absent style gets the text area's default style, but a present, empty one is not
// filled in from it.
const std::string kEmptyStyleJson = R"({"color":null,"fontSize":null,"fontFamily":null,"fontStyle":"normal",)"
                                R"("height":null,"fontWeight":"w400","textBaseline":"ideographic",)"
                                R"("decoration":"none","decorationColor":null,"decorationStyle":null})";
// Strings in one file are initialised in the order they are defined, so each piece has to stand
// above the ones that splice it in: kStyleJson, then this, then kDrawParamsJson. A piece moved
// below its user would be read before it is constructed.
const std::string kTextAreaJson = R"({"style":)" + kStyleJson + R"(,"textAlign":"start"})";
// The paint a line gets when none is given has stroke width 0.5. A PaintConfig read from {} on its
// own writes 0.0, so the two defaults cannot share one string.
const std::string kLinePaintJson = R"({"color":"0x00000000","strokeWidth":0.5,"style":"stroke","blendMode":"srcOver",)"
                               R"("isAntiAlias":true})";
// There is no length key because an unset length is left out of the written form, not written as
// null.
const std::string kLineJson = R"({"type":"solid","dashes":[3.0,3.0],"paint":)" + kLinePaintJson + "}";
const std::string kPointJson = R"({"radius":2.0,"width":2.0,"color":"0xff000000"})";
// Looks like a line's defaults but is not: the axis dashes are [2.0,2.0] against [3.0,3.0] for a
// line, and the fields sit directly in the axis without a nested paint.
const std::string kAxisJson = R"({"show":true,"count":5,"width":0.5,"color":"0xffe9edf0","type":"solid",)"
                          R"("dashes":[2.0,2.0]})";
const std::string kToleranceJson = R"({"maxDuration":1000,"distanceFactor":0.3,"curvestr":"decelerate"})";
const std::string kLoadingJson = R"({"size":24.0,"strokeWidth":4.0,"background":"0xffececec","valueColor":"0xff000000"})";
// decorationShadows is missing because it is unset by default, while shapeSide is written in full
// even when the input does not name it.
const std::string kMagnifierJson = R"({"enable":true,"margin":{},"size":{"width":80.0,"height":80.0},)"
                               R"("magnificationScale":2.0,"clipBehavior":"none","decorationOpactity":1.0,)"
                               R"("shapeSide":{"color":"0xff000000","width":0.0,"style":"none"}})";
// The lists are independent in length: eleven fibRates go with seven fibColors. The fibFansColors
// are the fibColors in reverse order, so a changed default colour has to be changed in both lists.
// The unset priceText, angleText and fibFansGridColor do not appear.
const std::string kDrawParamsJson =
    R"({"arrowsRadians":0.5235987755982988,"arrowsLen":16.0,"priceTextMargin":{},"angleBaseLineMinLen":80.0,)"
    R"("angleRadSize":{"width":50.0,"height":50.0},"paralleBgOpacity":0.1,"rectangleBgOpacity":0.1,)"
    R"("fibRates":[0.0,0.236,0.382,0.5,0.618,0.786,1.0,1.382,1.5,1.618,2.0],)"
    R"("fibColors":["0xffff1744","0xffff9100","0xffffea00","0xff00e676","0xff18ffff","0xff2979ff","0xff651fff"],)"
    R"("fibBgOpacity":0.1,"fibText":)" + kTextAreaJson + R"(,"fibFansParams":[0.0,0.25,0.382,0.5,0.618,0.75,1.0],)"
    R"("fibFansColors":["0xff651fff","0xff2979ff","0xff18ffff","0xff00e676","0xffffea00","0xffff9100","0xffff1744"]})";

// The required keys of the records that have any.
const std::string kCrossRequired = R"({"crosshair":{},"crosspoint":{},"ticksText":{},"spacing":5})";
// The empty style is deliberate input: since the key is present, it is written back as
// kEmptyStyleJson and not with the text area's default style.
const std::string kTooltipRequired =
    R"({"background":"0xff111111","margin":{},"padding":{"horizontal":4,"vertical":2},"radius":{},"style":{}})";
// The numbers are integers here but are expected back as doubles, for example candleWidth 9 as
// 9.0. The pixel of 0.5 also matters, because the default mainMinSize depends on it and comes out
// as 40 by 40.
const std::string kSettingRequired = R"({"pixel":0.5,"textColor":"0xff000000","longColor":"0xff33bd65",)"
                                     R"("shortColor":"0xfff54346","loading":{},"mainPadding":{},"candleMaxWidth":40,)"
                                     R"("candleWidth":9,"candleLineWidth":1,"firstCandleInitOffset":80,"ticksText":{}})";
// Leaves out magnifier and drawParams, which are optional and filled with their own complete
// defaults.
const std::string kDrawRequired =
    R"({"crosspoint":{},"crosshair":{},"drawLine":{},"drawPoint":{},"ticksText":{},"spacing":2})";

// Sends the expected text through the same serialiser as the actual output, so spacing in the
// literals does not matter. Number kinds do survive: 40 stays 40 and 40.0 stays 40.0, so the
// literals must use the form the record writes. Malformed expected text throws here and fails the
// test.
std::string dumped(const std::string& text)
{
    return Json::parse(text).dump();
}

// One row: the input is the smallest object the record accepts, or one with an empty nested
// object, and written is the complete text expected back.
struct DefaultsCase {
    const RecordType* type;
    std::string input;
    std::string written;
};

// The whole text is compared, so a changed default, an extra key or a missing key each fails the
// row. The nested rows reuse the strings of their parts: an empty crosshair in kCross must write
// exactly what an empty LineConfig writes.
TEST(ConfigRecordsJsonTest, DefaultsOfAMinimalObjectAndTheirWrittenForm)
{
    // Empty nested objects do not all come back alike. In the tooltip row, margin {} stays {},
    // radius {} gains its four corners as null, and padding 4 and 2 become 4.0 and 2.0. Fields
    // such as count, maxDuration and subChartMaxCount are written without a decimal point.
    const std::vector<DefaultsCase> cases = {
        { &kPaint, "{}",
            R"({"color":"0x00000000","strokeWidth":0.0,"style":"stroke","blendMode":"srcOver","isAntiAlias":true})" },
        { &kLine, "{}", kLineJson },
        { &kPoint, "{}", kPointJson },
        { &kMark, "{}", R"({"show":true,"spacing":0.0,"line":)" + kLineJson + R"(,"text":)" + kTextAreaJson + "}" },
        { &kTextArea, "{}", kTextAreaJson },
        { &kTextArea, R"({"style":{}})", R"({"style":)" + kEmptyStyleJson + R"(,"textAlign":"start"})" },
        { &kGridAxis, "{}", kAxisJson },
        { &kGrid, "{}", R"({"show":true,"horizontal":)" + kAxisJson + R"(,"vertical":)" + kAxisJson + "}" },
        { &kTolerance, "{}", kToleranceJson },
        { &kGesture, "{}",
            R"({"supportLongPress":true,"isInertialPan":true,"tolerance":)" + kToleranceJson
                + R"(,"loadMoreWhenNoEnoughCandles":60,"scalePosition":"auto","scaleSpeed":10.0})" },
        { &kCross, kCrossRequired,
            R"({"enable":true,"crosshair":)" + kLineJson + R"(,"crosspoint":)" + kPointJson + R"(,"ticksText":)" + kTextAreaJson
                + R"(,"spacing":5.0,"showLatestTipsInBlank":true,"moveByCandleInBlank":false})" },
        { &kTooltip, kTooltipRequired,
            R"({"show":true,"background":"0xff111111","margin":{},"padding":{"horizontal":4.0,"vertical":2.0},)"
            R"("radius":{"topLeft":null,"topRight":null,"bottomLeft":null,"bottomRight":null},"style":)"
                + kEmptyStyleJson + "}" },
        { &kLoading, "{}", kLoadingJson },
        { &kMagnifier, "{}", kMagnifierJson },
        { &kSetting, kSettingRequired,
            R"({"pixel":0.5,"textColor":"0xff000000","longColor":"0xff33bd65","shortColor":"0xfff54346",)"
            R"("opacity":0.5,"loading":)" + kLoadingJson
                + R"(,"mainRect":{"left":0.0,"top":0.0,"right":0.0,"bottom":0.0},)"
                  R"("mainMinSize":{"width":40.0,"height":40.0},"mainPadding":{},"mainDrawBelowTipsArea":true,)"
                  R"("minPaintBlankRate":0.5,"alwaysCalculateScreenOfCandlesIfEnough":false,"candleMaxWidth":40.0,)"
                  R"("candleWidth":9.0,"candleSpacingParts":7,"candleLineWidth":1.0,"firstCandleInitOffset":80.0,)"
                  R"("showYAxisTick":true,"ticksText":)" + kTextAreaJson
                + R"(,"subChartMaxCount":4,"autoScrollToLatest":true})" },
        { &kDrawParams, "{}", kDrawParamsJson },
        { &kDraw, kDrawRequired,
            R"({"enable":true,"allowSelectWhenExit":true,"crosspoint":)" + kPointJson + R"(,"crosshair":)" + kLineJson
                + R"(,"drawLine":)" + kLineJson + R"(,"useDrawLineColor":true,"drawPoint":)" + kPointJson
                + R"(,"ticksText":)" + kTextAreaJson
                + R"(,"spacing":2.0,"ticksGapBgOpacity":0.1,"hitTestMinDistance":10.0,"magnetMinDistance":10.0,)"
                  R"("magnifier":)" + kMagnifierJson + R"(,"drawParams":)" + kDrawParamsJson + "}" },
    };
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.type->name + " from " + c.input);
        // Compares text and not Json values, because the library treats 5 and 5.0 as equal
        // numbers. A field that switched between integer and double would slip through a value
        // comparison.
        EXPECT_EQ(c.type->rewrite(Json::parse(c.input)).dump(), dumped(c.written));
    }
}

// Absent and null alike give the default.
TEST(ConfigRecordsJsonTest, NullReadsAsAbsent)
{
    // Covers both kinds of optional key: length has no default and stays unset, so it is absent
    // from kLineJson, while type, dashes and paint take their defaults. The null paint gives the
    // line's own paint with width 0.5.
    const Json nulls = Json::parse(R"({"type":null,"length":null,"dashes":null,"paint":null})");
    EXPECT_EQ(kLine.rewrite(nulls).dump(), dumped(kLineJson));
    // Holds just the required keys and serves as the baseline; the nulls go into the copy below
    // and leave this object as it is.
    const Json settingNulls = Json::parse(kSettingRequired);
    Json withNulls = settingNulls;
    // None of these keys is in kSettingRequired, so each assignment adds a null member. A required
    // key could not be listed here, since null does not stand in for a value there.
    for (const char* key : { "opacity", "mainRect", "mainMinSize", "candleFixedSpacing", "candleSpacingParts",
             "subChartMaxCount", "showYAxisTick" }) {
        withNulls[key] = nullptr;
    }
    // Both sides come from the same writer, so no expected text is needed; the defaults table
    // already fixes what that text is.
    EXPECT_EQ(kSetting.rewrite(withNulls).dump(), kSetting.rewrite(settingNulls).dump());
}

// The path is what JsonReadError::path() reports: keys joined by dots, with list positions in
// brackets counted from zero, as in decorationShadows[0].offset.
struct FailureCase {
    const RecordType* type;
    std::string input;
    std::string path;
};

TEST(ConfigRecordsJsonTest, MissingRequiredKeysAndWrongKindsFailWithTheirPath)
{
    // Works on a parsed copy, so the shared constant keeps its keys. Erasing a key that is not
    // there does nothing, so a misspelt key leaves a valid object and the row ends in "read did
    // not fail".
    const auto without = [](const std::string& text, const char* key) {
        Json j = Json::parse(text);
        j.erase(key);
        return j.dump();
    };
    // Keeps the key but gives it null, to show that a required key is refused when null just as
    // when missing.
    const auto nulled = [](const std::string& text, const char* key) {
        Json j = Json::parse(text);
        j[key] = nullptr;
        return j.dump();
    };
    // A string literal passed as value becomes a JSON string and is not parsed: "[]" is a
    // two-character text, not an empty list, and "true" is not a boolean. The wrong-kind rows for
    // kSetting rely on this.
    const auto with = [](const std::string& text, const char* key, const Json& value) {
        Json j = Json::parse(text);
        j[key] = value;
        return j.dump();
    };
    std::vector<FailureCase> cases;
    // Drops one key at a time and leaves the others in place, so the dropped key itself is the
    // path to expect.
    for (const char* key : { "crosshair", "crosspoint", "ticksText", "spacing" }) {
        cases.push_back({ &kCross, without(kCrossRequired, key), key });
    }
    cases.push_back({ &kCross, nulled(kCrossRequired, "crosshair"), "crosshair" });
    for (const char* key : { "background", "margin", "padding", "radius", "style" }) {
        cases.push_back({ &kTooltip, without(kTooltipRequired, key), key });
    }
    // All five required keys are missing, yet the error carries a single path. The row therefore
    // fixes that background is the first one reported.
    cases.push_back({ &kTooltip, R"({"show":false})", "background" });
    // Lists the same eleven keys as kSettingRequired. A newly required key has to be added in both
    // places, or its absence goes untested.
    for (const char* key : { "pixel", "textColor", "longColor", "shortColor", "loading", "mainPadding",
             "candleMaxWidth", "candleWidth", "candleLineWidth", "firstCandleInitOffset", "ticksText" }) {
        cases.push_back({ &kSetting, without(kSettingRequired, key), key });
    }
    for (const char* key : { "crosspoint", "crosshair", "drawLine", "drawPoint", "ticksText", "spacing" }) {
        cases.push_back({ &kDraw, without(kDrawRequired, key), key });
    }
    // Each input has one fault, nested where the path has several parts. Numbers given as text are
    // refused for these fields, a colour must be text in a form the reader knows, so 4278190080
    // and "red" both fail, and true is not accepted as a count. The shadow row fails on a missing
    // key inside a list element, not on a wrong kind.
    const std::vector<FailureCase> wrongKinds = {
        { &kPaint, R"({"color":4278190080})", "color" },
        { &kPaint, R"({"style":1})", "style" },
        { &kPaint, R"({"isAntiAlias":"true"})", "isAntiAlias" },
        { &kLine, R"({"dashes":[4,"2"]})", "dashes[1]" },
        { &kLine, R"({"dashes":4})", "dashes" },
        { &kLine, R"({"length":"3"})", "length" },
        { &kLine, R"({"paint":{"strokeWidth":"1"}})", "paint.strokeWidth" },
        { &kPoint, R"({"borderColor":"red"})", "borderColor" },
        { &kMark, R"({"text":{"maxLines":"2"}})", "text.maxLines" },
        { &kTextArea, R"({"maxLines":"2"})", "maxLines" },
        { &kTextArea, R"({"padding":[]})", "padding" },
        { &kTextArea, R"({"background":7})", "background" },
        { &kGridAxis, R"({"count":true})", "count" },
        { &kGrid, R"({"vertical":[]})", "vertical" },
        { &kGesture, R"({"scaleSpeed":"3"})", "scaleSpeed" },
        { &kGesture, R"({"tolerance":{"curvestr":3}})", "tolerance.curvestr" },
        { &kCross, R"({"crosshair":{},"crosspoint":{},"ticksText":{},"spacing":"5"})", "spacing" },
        { &kLoading, R"({"size":"24"})", "size" },
        { &kMagnifier, R"({"decorationShadows":[{"color":"0xff000000"}]})", "decorationShadows[0].offset" },
        { &kMagnifier, R"({"size":[80,80]})", "size" },
        { &kDrawParams, R"({"fibRates":[0,"1"]})", "fibRates[1]" },
        { &kDrawParams, R"({"fibColors":[1]})", "fibColors[0]" },
        { &kDrawParams, R"({"priceText":"x"})", "priceText" },
        { &kSetting, with(kSettingRequired, "opacity", "0.5"), "opacity" },
        { &kSetting, with(kSettingRequired, "mainRect", "[]"), "mainRect" },
        { &kSetting, with(kSettingRequired, "candleSpacingParts", "true"), "candleSpacingParts" },
    };
    cases.insert(cases.end(), wrongKinds.begin(), wrongKinds.end());

    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.type->name + " from " + c.input);
        // A try block is used in place of EXPECT_THROW because the path of the caught error has to
        // be checked too. An exception of another type is not caught here and fails the test.
        try {
            c.type->rewrite(Json::parse(c.input));
            // Reached only when the read succeeds. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "read did not fail";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.path(), c.path) << e.what();
        }
    }
}

// A stored dash pattern that would never finish a dash walk fails the read,
// so the host falls back to the defaults.
TEST(ConfigRecordsJsonTest, UnusableDashPatternsFailTheRead)
{
    // Both records that hold a dash list directly are checked against the same patterns. [3,0] and
    // [2,-1] have positive sums, 3 and 1, and still fail, so the rule concerns each entry and not
    // the total length.
    for (const RecordType* type : { &kLine, &kGridAxis }) {
        for (const char* dashes : { "[]", "[0]", "[3,0]", "[2,-1]", "[0,0]" }) {
            SCOPED_TRACE(type->name + std::string(" dashes ") + dashes);
            const Json input = Json::parse(std::string(R"({"dashes":)") + dashes + "}");
            try {
                type->rewrite(input);
                ADD_FAILURE() << "read did not fail";
            } catch (const JsonReadError& e) {
                // The path names the whole list, unlike an entry of the wrong kind, which is
                // reported by position as dashes[1].
                EXPECT_EQ(e.path(), "dashes");
            }
        }
    }
    // The accepted counterpart: with all entries above zero the read succeeds, and the integers 4
    // and 2 become doubles.
    EXPECT_EQ(LineConfig::fromJson(Json::parse(R"({"type":"dotted","dashes":[4,2]})")).dashes(),
        (std::vector<double>{ 4.0, 2.0 }));
}

// Every optional key set: a read fills in what the record defines, so from
// the second write on the text is identical.
TEST(ConfigRecordsJsonTest, EveryRecordRoundTripsWithItsOptionalKeys)
{
    // Mixes in values the reader accepts in more than one form, such as a strut height and a flag
    // given as text and a background starting with #. Their written form differs from this text,
    // so the input itself cannot be the expected output.
    const std::string fullText =
        R"({"style":{"color":"0xff112233","fontSize":12.5,"fontFamily":"Mono","fontStyle":"italic","height":1.5,)"
        R"("fontWeight":"w700","textBaseline":"alphabetic","decorationColor":"0xff00ff00"},"textAlign":"right",)"
        R"("strutStyle":{"fontFamily":"Mono","height":"1.2","leadingDistribution":"even","leading":0.5,)"
        R"("forceStrutHeight":"true"},"textWidth":40,"minWidth":10,"maxWidth":90,"maxLines":2,)"
        R"("background":"#FF0000","padding":{"left":1,"top":2,"right":3,"bottom":4},)"
        R"("border":{"color":"0x80ff0000","width":2,"style":"solid"},"borderRadius":{"topLeft":2,"topRight":"4:2"}})";
    const std::string line = R"({"type":"dashed","length":12,"dashes":[4,2,1],)"
                             R"("paint":{"color":"0xff00ff00","strokeWidth":1,"style":"fill","blendMode":"multiply",)"
                             R"("isAntiAlias":false}})";
    const std::string point = R"({"radius":3,"width":1,"color":"0xff0000ff","borderWidth":2,"borderColor":"0x80000000"})";
    // The kSetting and kDraw rows splice optional keys into the required ones: replace(0, 1, ...)
    // swaps the opening brace of the dumped object for a text that starts with a brace and ends
    // with a comma. This works because the dump is compact and the object is not empty.
    const struct {
        const RecordType* type;
        std::string input;
    } cases[] = {
        { &kTextArea, fullText },
        { &kLine, line },
        { &kPoint, point },
        { &kMark, R"({"show":false,"spacing":3,"line":)" + line + R"(,"text":)" + fullText + "}" },
        { &kGrid, R"({"show":false,"horizontal":{"count":4.9,"type":"dotted","dashes":[1,1]},"vertical":{}})" },
        { &kGesture, R"({"supportLongPress":false,"tolerance":{"maxDuration":500,"curvestr":"nope"},)"
                     R"("loadMoreWhenNoEnoughDistance":120,"scalePosition":"left","scaleSpeed":12.5})" },
        { &kCross, R"({"enable":false,"crosshair":)" + line + R"(,"crosspoint":)" + point + R"(,"ticksText":)"
                + fullText + R"(,"spacing":3,"showLatestTipsInBlank":false,"moveByCandleInBlank":true})" },
        { &kTooltip, R"({"show":false,"background":"0xff2f2f2f","margin":{"horizontal":4},"padding":{"top":2},)"
                     R"("radius":{"topLeft":"3:1"},"style":{"fontSize":10}})" },
        { &kMagnifier, R"({"enable":false,"margin":{"left":1},"size":{"width":60},"clipBehavior":"hardEdge",)"
                       R"("decorationOpactity":0.5,"decorationShadows":[{"offset":{"dx":"1.5","dy":"2"},)"
                       R"("blurRadius":"3","blurStyle":"outer"}],"shapeSide":{"width":2}})" },
        { &kSetting, Json::parse(kSettingRequired).dump().replace(0, 1,
                         R"({"mainRect":{"left":0,"top":0,"width":400,"height":300},"candleFixedSpacing":0.25,)"
                         R"("mainMinSize":{"width":10,"height":10},"subChartMaxCount":2.9,)") },
        { &kDrawParams, R"({"priceText":{},"angleText":)" + fullText
                            + R"(,"fibRates":[0,1],"fibFansGridColor":"0xff0000ff","priceTextMargin":{"top":3}})" },
        { &kDraw, Json::parse(kDrawRequired).dump().replace(0, 1,
                      R"({"magnifier":{"enable":false},"drawParams":{"angleText":{}},"useDrawLineColor":false,)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type->name + " from " + c.input);
        // This first write may differ from the input: count 4.9 is cut to 4, for instance, and
        // defaults are filled in.
        const Json first = c.type->rewrite(Json::parse(c.input));
        const Json second = c.type->rewrite(first);
        // The third write must equal the second, so repeated loading and saving cannot make a
        // stored configuration drift.
        EXPECT_EQ(c.type->rewrite(second).dump(), second.dump());
        // The first two writes must also read as equal records, so the second pass may not change
        // a value.
        EXPECT_TRUE(c.type->readsEqual(first, second));
    }
}

// Unset optional fields are left out, and read back unset.
TEST(ConfigRecordsJsonTest, UnsetOptionalFieldsAreLeftOut)
{
    const Json line = LineConfig().toJson();
    EXPECT_FALSE(line.contains("length"));
    // Sets one of the two border fields, to show that they are written independently and that one
    // does not bring in the other.
    const Json point = PointConfig::fromJson(Json::parse(R"({"borderWidth":2})")).toJson();
    EXPECT_TRUE(point.contains("borderWidth"));
    EXPECT_FALSE(point.contains("borderColor"));
    // Only the distance is optional; loadMoreWhenNoEnoughCandles has a default of 60 and is always
    // part of the written defaults.
    const Json gesture = GestureConfig().toJson();
    EXPECT_FALSE(gesture.contains("loadMoreWhenNoEnoughDistance"));
    const Json magnifier = MagnifierConfig().toJson();
    EXPECT_FALSE(magnifier.contains("decorationShadows"));

    // Checks the record after a write and a read, not the JSON. The two texts must stay unset,
    // whereas an absent fibText is filled with the default text area.
    const DrawParams params = DrawParams::fromJson(DrawParams().toJson());
    EXPECT_FALSE(params.priceText());
    EXPECT_FALSE(params.angleText());
    EXPECT_FALSE(params.fibFansGridColor());

    // Unset has to stay distinct from zero for candleFixedSpacing, because a fixed spacing of 0 is
    // a real setting that candleSpacing() honours. It is therefore checked in the JSON and again
    // after reading back.
    const SettingConfig setting = SettingConfig::fromJson(Json::parse(kSettingRequired));
    EXPECT_FALSE(setting.toJson().contains("candleFixedSpacing"));
    EXPECT_FALSE(SettingConfig::fromJson(setting.toJson()).candleFixedSpacing());
}

} // namespace
} // namespace lumo_kline
