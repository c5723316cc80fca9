// The built-in indicator records: defaults, JSON reading and writing,
// failures, and what each record creates.

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/boll_paint_object.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/candle_paint_object.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/kdj_paint_object.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/macd_paint_object.h"
#include "lumo_kline/src/indicators/moving_average_paint_object.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/rsi_paint_object.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/sar_paint_object.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/time_paint_object.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/src/indicators/volume_paint_object.h"
#include "lumo_kline/src/utils/json/json_read_error.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// One record class: its reader (written back as JSON), the smallest object
// it reads and the keys that object must hold.
struct RecKind {
    // Appears in failure messages, and some tests look a row up or filter rows by it.
    std::string name;
    std::function<std::shared_ptr<Indicator>(const Json&)> read;
    Json minimal;
    // Each of these must be present in minimal, since the tests remove or null them one at a time.
    std::vector<std::string> requiredKeys;
};

// Gives the fromJson functions of the different classes one signature, so that their rows can
// share a vector.
template <class R>
std::function<std::shared_ptr<Indicator>(const Json&)> recReader()
{
    return [](const Json& j) -> std::shared_ptr<Indicator> { return R::fromJson(j); };
}

// Two periods with empty tips. Later tests expect lists of size 2 because of this value.
const Json kRecPeriods = Json::parse(R"([{"count": 5, "tips": {}}, {"count": 10, "tips": {}}])");

// Tests address the rows by position: 1 is volume, 2 ma, 4 boll, 5 sar and 11 maVol, which is also
// taken through back(). Inserting a row shifts these indexes, and appending one changes what
// back() returns. The list is built anew at each call, so callers can edit their copy freely.
std::vector<RecKind> recKinds()
{
    const Json volume = Json::parse(R"({"key": "volume", "volTips": {}, "tipsPadding": {}})");
    Json volMa = Json::parse(R"({"tipsPadding": {}, "lineWidth": 1, "precision": 2})");
    volMa["calcParams"] = kRecPeriods;
    // Serves both the ma and the ema row, which need the same keys. It carries no "key", so
    // reading it also exercises the default key.
    Json ma = Json::parse(R"({"height": 300, "tipsPadding": {}, "lineWidth": 1})");
    ma["calcParams"] = kRecPeriods;
    ma["allCalcParams"] = kRecPeriods;
    Json rsi = Json::parse(R"({"tipsPadding": {}, "lineWidth": 1})");
    rsi["calcParams"] = kRecPeriods;
    // Assignment copies the child objects, so volMa must already have its calcParams when it is
    // put in here.
    Json maVol = Json::object();
    maVol["volumeIndicator"] = volume;
    maVol["volMaIndicator"] = volMa;
    return {
        { "candle", recReader<CandleIndicator>(),
            Json::parse(R"({"height": 300, "high": {}, "low": {}, "last": {}, "latest": {}, "countDown": {}})"),
            { "height", "high", "low", "last", "latest", "countDown" } },
        { "volume", recReader<VolumeIndicator>(), volume, { "key", "volTips", "tipsPadding" } },
        { "ma", recReader<MAIndicator>(), ma, { "height", "calcParams", "allCalcParams", "tipsPadding", "lineWidth" } },
        { "ema", recReader<EMAIndicator>(), ma,
            { "height", "calcParams", "allCalcParams", "tipsPadding", "lineWidth" } },
        { "boll", recReader<BOLLIndicator>(),
            Json::parse(R"({"key": "boll", "height": 300, "mbTips": {}, "upTips": {}, "dnTips": {},
                "tipsPadding": {}, "lineWidth": 1})"),
            { "key", "height", "mbTips", "upTips", "dnTips", "tipsPadding", "lineWidth" } },
        { "sar", recReader<SARIndicator>(),
            Json::parse(R"({"key": "sar", "height": 300, "paint": {}, "tipsPadding": {}, "tipsStyle": {}})"),
            { "key", "height", "paint", "tipsPadding", "tipsStyle" } },
        { "macd", recReader<MACDIndicator>(),
            Json::parse(R"({"difTips": {}, "deaTips": {}, "macdTips": {}, "tipsPadding": {}, "lineWidth": 1})"),
            { "difTips", "deaTips", "macdTips", "tipsPadding", "lineWidth" } },
        { "kdj", recReader<KDJIndicator>(),
            Json::parse(R"({"ktips": {}, "dtips": {}, "jtips": {}, "tipsPadding": {}, "lineWidth": 1})"),
            { "ktips", "dtips", "jtips", "tipsPadding", "lineWidth" } },
        { "rsi", recReader<RSIIndicator>(), rsi, { "calcParams", "tipsPadding", "lineWidth" } },
        { "volMa", recReader<VolMaIndicator>(), volMa, { "calcParams", "tipsPadding", "lineWidth", "precision" } },
        { "time", recReader<TimeIndicator>(), Json::parse(R"({"timeTick": {}})"), { "timeTick" } },
        { "maVol", recReader<MAVolumeIndicator>(), maVol, { "volumeIndicator", "volMaIndicator" } },
    };
}

TEST(IndicatorRecordJsonTest, EveryRequiredKeyIsRequiredAndNullCountsAsMissing)
{
    for (const auto& kind : recKinds()) {
        // The unchanged object has to read first; otherwise the failures expected below would
        // prove nothing about the single key that was altered.
        EXPECT_NO_THROW(kind.read(kind.minimal)) << kind.name;
        for (const auto& key : kind.requiredKeys) {
            // A fresh copy per key, so exactly one key is wrong in each read.
            Json missing = kind.minimal;
            missing.erase(key);
            EXPECT_THROW(kind.read(missing), JsonReadError) << kind.name << " without " << key;
            Json null = kind.minimal;
            null[key] = nullptr;
            EXPECT_THROW(kind.read(null), JsonReadError) << kind.name << " with null " << key;
        }
    }
}

// The first write may still differ from later ones, because a read can fill in values: the golden
// test shows an unset decoration style coming back as "solid". The comparison therefore starts
// with the second write and checks it against the third.
TEST(IndicatorRecordJsonTest, EveryRecordRoundTripsToTheSameTextFromTheSecondWrite)
{
    for (const auto& kind : recKinds()) {
        const Json first = kind.read(kind.minimal)->toJson();
        const Json second = kind.read(first)->toJson();
        // Comparing dumps instead of Json values also covers key order and number formatting.
        EXPECT_EQ(second.dump(), kind.read(second)->toJson().dump()) << kind.name;
        // Every key is written, unset optional values as null.
        for (const auto& [key, value] : kind.minimal.items()) {
            EXPECT_TRUE(second.contains(key)) << kind.name << " " << key;
        }
    }
}

// Each case puts one bad value into the minimal object of its kind, so the failure can be traced
// to that key. A JsonReadError is expected, not a silent conversion or a default.
TEST(IndicatorRecordJsonTest, ValuesOfTheWrongKindFailTheRead)
{
    struct Case {
        const char* kind;
        const char* key;
        Json value;
    };
    // The cases mark where reading is strict. Numeric text such as "300" is not converted, true is
    // not a number, and "Solid" fails because candle styles are matched with case, unlike
    // indicator keys. A count of 0 has the right type but is refused by value. The last case lacks
    // required keys inside a child, and that error reaches the caller of the outer read.
    const std::vector<Case> cases = {
        { "candle", "name", 5 },
        { "candle", "height", "300" },
        { "candle", "zIndex", "1" },
        { "candle", "useCandleColorAsLatestBg", 1 },
        { "candle", "padding", 3 },
        { "candle", "high", "mark" },
        { "candle", "candleStyle", "Solid" },
        { "candle", "candleStyle", "bold" },
        { "candle", "candleStyle", 0 },
        { "volume", "key", 7 },
        { "ma", "calcParams", Json::object() },
        { "ma", "calcParams", Json::parse("[5]") },
        { "ma", "calcParams", Json::parse(R"([{"count": 0, "tips": {}}])") },
        { "boll", "calcParam", Json::parse("[20, 2]") },
        { "sar", "radius", "3" },
        { "rsi", "precision", true },
        { "maVol", "volumeIndicator", Json::parse(R"({"key": "subVol"})") },
    };
    const auto kinds = recKinds();
    for (const auto& c : cases) {
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const RecKind& k) { return k.name == c.kind; });
        // A misspelled kind stops the test here, before the iterator is dereferenced.
        ASSERT_NE(kind, kinds.end());
        Json json = kind->minimal;
        // Adds the key when the minimal object lacks it, as with "name" for candle, and replaces
        // it otherwise, as with "height".
        json[c.key] = c.value;
        EXPECT_THROW(kind->read(json), JsonReadError) << c.kind << "." << c.key << " = " << c.value.dump();
    }
}

TEST(IndicatorRecordJsonTest, MinimalVolumeAndTimeTakeTheirDefaults)
{
    // The minimal volume object gives key, volTips and tipsPadding, so the name, layout and
    // numbers checked below are defaults.
    const auto volume = VolumeIndicator::fromJson(recKinds()[1].minimal);
    EXPECT_EQ(volume->key(), IndicatorKey(IndicatorType::volume));
    EXPECT_EQ(volume->name(), "VOL");
    EXPECT_EQ(volume->height(), 60);
    EXPECT_EQ(volume->padding(), (EdgeInsets{ 0, 12, 0, 0 }));
    // A missing paintMode gives alone, whereas an unknown text gives combine;
    // UnknownPaintModeAndPositionFallBack checks the second case.
    EXPECT_EQ(volume->paintMode(), PaintMode::alone);
    EXPECT_EQ(volume->zIndex(), -2);
    EXPECT_EQ(volume->tickCount(), 3);
    EXPECT_EQ(volume->precision(), 2);

    // With timeTick as the sole key, even the indicator key comes from the default.
    const auto time = TimeIndicator::fromJson(Json::parse(R"({"timeTick": {}})"));
    EXPECT_EQ(time->key(), IndicatorKey(IndicatorType::time));
    EXPECT_EQ(time->name(), "Time");
    EXPECT_EQ(time->height(), 15);
    EXPECT_EQ(time->padding(), EdgeInsets{});
    EXPECT_EQ(time->zIndex(), 0);
    EXPECT_EQ(time->position(), DrawPosition::middle);
    EXPECT_EQ(time->paintMode(), PaintMode::combine);
}

TEST(IndicatorRecordJsonTest, CandleDefaultsAndPreClose)
{
    Json json = recKinds()[0].minimal;
    const auto candle = CandleIndicator::fromJson(json);
    EXPECT_EQ(candle->key(), IndicatorKey(IndicatorType::candle));
    EXPECT_EQ(candle->zIndex(), -1);
    EXPECT_EQ(candle->candleStyle(), CandleStyle::solid);
    EXPECT_TRUE(candle->useCandleColorAsLatestBg());
    EXPECT_TRUE(candle->showCountDown());
    EXPECT_FALSE(candle->isTimeSharing());
    EXPECT_FALSE(candle->preClose().has_value());
    EXPECT_EQ(candle->toJson()["preClose"], nullptr);

    // An explicit null reads like a missing key: no previous close.
    json["preClose"] = nullptr;
    EXPECT_FALSE(CandleIndicator::fromJson(json)->preClose().has_value());
    // Text that is not a number does not fail the read. It gives a present value of zero, which
    // callers have to tell apart from an unset one.
    json["preClose"] = "not a number";
    ASSERT_TRUE(CandleIndicator::fromJson(json)->preClose().has_value());
    EXPECT_TRUE(CandleIndicator::fromJson(json)->preClose()->isZero());

    json["preClose"] = "12.5";
    json["candleStyle"] = "mountainLine";
    const auto read = CandleIndicator::fromJson(json);
    EXPECT_EQ(read->candleStyle(), CandleStyle::mountainLine);
    ASSERT_TRUE(read->preClose().has_value());
    // The value must be held as a decimal, so that 12.5 is compared exactly and not through a
    // floating-point type.
    EXPECT_TRUE(read->preClose()->isDecimal());
    EXPECT_EQ(read->preClose()->toDecimal(), Decimal::parse("12.5"));
    // The number is written as a string, padded with trailing zeros, so "12.5" does not come back
    // in the form it was read.
    EXPECT_EQ(read->toJson()["preClose"], "12.50000000000000000");
    EXPECT_EQ(read->toJson()["candleStyle"], "mountainLine");
}

TEST(IndicatorRecordJsonTest, PrecisionIsRequiredOnlyByTheVolumeMa)
{
    const auto kinds = recKinds();
    for (const auto& kind : kinds) {
        // The five kinds checked here for a precision value; the other rows are skipped.
        if (kind.name != "volume" && kind.name != "macd" && kind.name != "kdj" && kind.name != "rsi"
            && kind.name != "volMa") {
            continue;
        }
        Json json = kind.minimal;
        // Erasing an absent key does nothing. In these objects volMa is the one that holds
        // precision, so the others are read as they stand.
        json.erase("precision");
        if (kind.name == "volMa") {
            EXPECT_THROW(kind.read(json), JsonReadError);
        } else {
            EXPECT_EQ(kind.read(json)->toJson()["precision"], 2) << kind.name;
        }
    }
}

TEST(IndicatorRecordJsonTest, KeysReadByTypeNameWithoutCaseOrAsText)
{
    Json boll = recKinds()[4].minimal;
    // Type names match without regard to case, and the write returns the canonical spelling:
    // "SUBBOLL" is read as subBoll and written as "subBoll".
    boll["key"] = "SUBBOLL";
    EXPECT_EQ(BOLLIndicator::fromJson(boll)->key(), IndicatorKey(IndicatorType::subBoll));
    EXPECT_EQ(BOLLIndicator::fromJson(boll)->toJson()["key"], "subBoll");
    // Text that matches no type name becomes a free text key instead of an error. A key that is
    // not text, such as 7 in the wrong-kind cases, does fail.
    boll["key"] = "AVL";
    EXPECT_EQ(BOLLIndicator::fromJson(boll)->key(), IndicatorKey(std::string("AVL")));

    Json ma = recKinds()[2].minimal;
    EXPECT_EQ(MAIndicator::fromJson(ma)->key(), IndicatorKey(IndicatorType::ma));
    // For ma, a null key falls back to the type's own key, just like a missing one. The boll,
    // volume and sar records require the key and fail on null.
    ma["key"] = nullptr;
    EXPECT_EQ(MAIndicator::fromJson(ma)->key(), IndicatorKey(IndicatorType::ma));
}

TEST(IndicatorRecordJsonTest, NumbersTruncateAndHeightsAreWrittenAsFloats)
{
    Json json = recKinds()[2].minimal;
    // Truncation goes towards zero: 2.7 becomes 2, and -2.5 further down becomes -2, where
    // rounding down would give -3.
    json["zIndex"] = 2.7;
    json["height"] = 70;
    const auto ma = MAIndicator::fromJson(json);
    EXPECT_EQ(ma->zIndex(), 2);
    EXPECT_EQ(ma->height(), 70);
    // The check searches the dumped text because the Json numbers 70 and 70.0 compare equal, so
    // comparing values would not show the difference.
    EXPECT_EQ(ma->toJson().dump().find(R"("height":70.0)") != std::string::npos, true) << ma->toJson().dump();

    json["zIndex"] = -2.5;
    EXPECT_EQ(MAIndicator::fromJson(json)->zIndex(), -2);
}

TEST(IndicatorRecordJsonTest, MaAndEmaWriteTheirListsInOppositeOrders)
{
    // Lists the keys in iteration order. The expected lists are not alphabetical, so Json has to
    // keep insertion order; a sorting Json type would break this test.
    const auto keysOf = [](const Json& j) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : j.items()) {
            keys.push_back(key);
        }
        return keys;
    };
    const std::vector<std::string> maKeys = { "key", "name", "height", "padding", "zIndex", "calcParams",
        "allCalcParams", "tipsPadding", "lineWidth" };
    const std::vector<std::string> emaKeys = { "key", "name", "height", "padding", "zIndex", "allCalcParams",
        "calcParams", "tipsPadding", "lineWidth" };
    // Both classes read the same object, so the difference in order comes from their writers and
    // not from the input.
    const Json json = recKinds()[2].minimal;
    EXPECT_EQ(keysOf(MAIndicator::fromJson(json)->toJson()), maKeys);
    EXPECT_EQ(keysOf(EMAIndicator::fromJson(json)->toJson()), emaKeys);
    // Either order reads.
    EXPECT_EQ(MAIndicator::fromJson(EMAIndicator::fromJson(json)->toJson())->calcParams().size(), 2U);

    const auto volume = VolumeIndicator::fromJson(recKinds()[1].minimal)->toJson();
    EXPECT_EQ(keysOf(volume), (std::vector<std::string>{ "key", "name", "height", "padding", "paintMode", "zIndex",
                                  "volTips", "tipsPadding", "tickCount", "precision" }));
}

// Without a given fill colour, the record takes the colour of the middle tips and replaces its
// alpha with 0.1. That is 0.1 * 255 = 25.5, stored as 26 or 0x1A, so 0xFFFFAB40 becomes
// 0x1AFFAB40. With no tips colour the base is black, and a given fill colour is kept with its own
// alpha.
TEST(IndicatorRecordJsonTest, BollFillColourFollowsTheMiddleTipsAtOpacityPointOne)
{
    struct Case {
        const char* name;
        std::optional<QColor> tipsColor;
        std::optional<QColor> fillColor;
        QRgb expected;
    };
    const std::vector<Case> cases = {
        { "tips colour", QColor::fromRgba(0xFFFFAB40), std::nullopt, 0x1AFFAB40 },
        { "no tips colour", std::nullopt, std::nullopt, 0x1A000000 },
        { "given", QColor::fromRgba(0xFFFFAB40), QColor::fromRgba(0x80123456), 0x80123456 },
    };
    for (const auto& c : cases) {
        TipsConfig mb;
        mb.style.color = c.tipsColor;
        const BOLLIndicator boll({ .height = 300, .mbTips = mb, .fillColor = c.fillColor });
        EXPECT_EQ(boll.fillColor().rgba(), c.expected) << c.name;
        const Json json = boll.toJson();
        // The write holds the resolved colour, so the read takes it as given and does not apply
        // the opacity a second time.
        EXPECT_EQ(BOLLIndicator::fromJson(json)->fillColor().rgba(), c.expected) << c.name;
        char text[16];
        // %08x gives eight lowercase digits with leading zeros, the form the record writes, for
        // example "0x1affab40". With the prefix and the terminator that is 11 characters, within
        // the 16 of the buffer.
        std::snprintf(text, sizeof text, "0x%08x", c.expected);
        EXPECT_EQ(json["fillColor"], text) << c.name;
    }
    // A stored document without the colour gets it from the read tips.
    Json json = recKinds()[4].minimal;
    // The minimal object has no fillColor, so 0xffff9800 from the tips must turn into 0x1AFF9800.
    json["mbTips"] = Json::parse(R"({"label": "BOLL: ", "style": {"color": "0xffff9800"}})");
    EXPECT_EQ(BOLLIndicator::fromJson(json)->fillColor().rgba(), 0x1AFF9800U);
}

TEST(IndicatorRecordJsonTest, SarRadiusIsANumberOrNull)
{
    Json json = recKinds()[5].minimal;
    // A missing radius stays unset and is written as null, so no default radius enters the stored
    // document.
    EXPECT_FALSE(SARIndicator::fromJson(json)->radius().has_value());
    EXPECT_EQ(SARIndicator::fromJson(json)->toJson()["radius"], nullptr);
    // A whole number in the JSON is accepted and read as 3.0; the text "3" is refused in the
    // wrong-kind cases.
    json["radius"] = 3;
    EXPECT_EQ(SARIndicator::fromJson(json)->radius(), 3.0);
}

TEST(IndicatorRecordJsonTest, UnknownPaintModeAndPositionFallBack)
{
    Json volume = recKinds()[1].minimal;
    // An unknown paint mode is tolerated, unlike an unknown candle style, which fails the read.
    // The fallback is combine even though a missing paintMode means alone.
    volume["paintMode"] = "sideways";
    EXPECT_EQ(VolumeIndicator::fromJson(volume)->paintMode(), PaintMode::combine);
    volume["paintMode"] = "combine";
    EXPECT_EQ(VolumeIndicator::fromJson(volume)->paintMode(), PaintMode::combine);

    // "top" is not a known position here, so the result is middle, the same as the default.
    Json time = Json::parse(R"({"timeTick": {}, "position": "top"})");
    EXPECT_EQ(TimeIndicator::fromJson(time)->position(), DrawPosition::middle);
    time["position"] = "bottom";
    EXPECT_EQ(TimeIndicator::fromJson(time)->position(), DrawPosition::bottom);
}

TEST(IndicatorRecordJsonTest, MaVolumeHoldsItsTwoChildrenByZIndex)
{
    const auto maVol = MAVolumeIndicator::fromJson(recKinds().back().minimal);
    EXPECT_EQ(maVol->key(), IndicatorKey(IndicatorType::maVol));
    EXPECT_EQ(maVol->name(), "MAVOL");
    EXPECT_EQ(maVol->height(), 60);
    EXPECT_EQ(maVol->padding(), (EdgeInsets{ 0, 12, 0, 0 }));
    EXPECT_FALSE(maVol->drawBelowTipsArea());
    EXPECT_EQ(maVol->paintMode(), PaintMode::combine);
    ASSERT_EQ(maVol->children().size(), 2U);
    // The pointers are compared, so the sorted children must be the very objects the getters
    // return, not copies. The volume comes first with its default zIndex of -2.
    EXPECT_EQ(maVol->children().sorted()[0].get(), maVol->volumeIndicator().get());
    EXPECT_EQ(maVol->children().sorted()[1].get(), maVol->volMaIndicator().get());

    const Json json = maVol->toJson();
    // The container writes no zIndex of its own, while both children write theirs inside their
    // objects.
    EXPECT_FALSE(json.contains("zIndex"));
    EXPECT_EQ(json["volumeIndicator"]["key"], "volume");
    // The input for this child had no key, so the written one comes from the default.
    EXPECT_EQ(json["volMaIndicator"]["key"], "volMa");
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{ "key", "name", "height", "padding", "drawBelowTipsArea",
                        "volumeIndicator", "volMaIndicator" }));

    // Direct construction without children throws std::invalid_argument, not the JsonReadError
    // that a document without them causes.
    EXPECT_THROW(MAVolumeIndicator({}), std::invalid_argument);
}

TEST(IndicatorRecordJsonTest, PrecomputingRecordsHandOverTheirParameters)
{
    const auto kinds = recKinds();
    for (const auto& kind : kinds) {
        const auto record = kind.read(kind.minimal);
        // Precomputation is detected by a cast to the interface, so a record takes part by
        // deriving from IPrecomputable and needs no flag.
        const bool precomputes = dynamic_cast<const IPrecomputable*>(record.get()) != nullptr;
        // The volume container asks through its children, not by itself.
        const bool expected
            = kind.name != "candle" && kind.name != "volume" && kind.name != "time" && kind.name != "maVol";
        EXPECT_EQ(precomputes, expected) << kind.name;
    }
    // Row 11 is the volume container. Of its two children only the moving average precomputes,
    // which leaves a single entry under the child's key, not the container's.
    const auto maVolParams = getCalcParams(*kinds[11].read(kinds[11].minimal));
    ASSERT_EQ(maVolParams.size(), 1U);
    EXPECT_EQ(maVolParams[0].first, IndicatorKey(IndicatorType::volMa));
    const auto ma = MAIndicator::fromJson(kinds[2].minimal);
    // std::get throws when the variant holds another alternative, so these lines check the
    // parameter type along with the value.
    EXPECT_EQ(std::get<std::vector<MaParam>>(ma->getCalcParam()).size(), 2U);
    // The minimal kdj, macd and sar objects have no calcParam, so each must hand over its default
    // parameters.
    EXPECT_EQ(std::get<KDJParam>(KDJIndicator::fromJson(kinds[7].minimal)->getCalcParam()), KDJParam{});
    EXPECT_EQ(std::get<MACDParam>(MACDIndicator::fromJson(kinds[6].minimal)->getCalcParam()), MACDParam{});
    EXPECT_EQ(std::get<SARParam>(SARIndicator::fromJson(kinds[5].minimal)->getCalcParam()), SARParam{});
    EXPECT_EQ(std::get<std::vector<RsiParam>>(RSIIndicator::fromJson(kinds[8].minimal)->getCalcParam()).size(), 2U);
}

TEST(IndicatorRecordTest, EachRecordCreatesItsOwnPaintObject)
{
    // Declared before the boxes, so it is destroyed after them and outlives the paint objects made
    // with it.
    testing::FakePaintController chart;
    const auto kinds = recKinds();
    // Reads row i and asks the record for its paint object. The index must match the row order in
    // recKinds().
    const auto created = [&](std::size_t i) { return kinds[i].read(kinds[i].minimal)->createPaintObject(chart); };
    EXPECT_NE(dynamic_cast<CandlePaintObject*>(created(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<VolumePaintObject*>(created(1).get()), nullptr);
    // MA, EMA and volume MA share one template. Its instantiations are unrelated types to
    // dynamic_cast, so an object made for the wrong record gives null.
    EXPECT_NE(dynamic_cast<MovingAveragePaintObject<MAIndicator>*>(created(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<MovingAveragePaintObject<EMAIndicator>*>(created(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<BOLLPaintObject*>(created(4).get()), nullptr);
    EXPECT_NE(dynamic_cast<SARPaintObject*>(created(5).get()), nullptr);
    EXPECT_NE(dynamic_cast<MACDPaintObject*>(created(6).get()), nullptr);
    EXPECT_NE(dynamic_cast<KDJPaintObject*>(created(7).get()), nullptr);
    EXPECT_NE(dynamic_cast<RSIPaintObject*>(created(8).get()), nullptr);
    EXPECT_NE(dynamic_cast<MovingAveragePaintObject<VolMaIndicator>*>(created(9).get()), nullptr);
    EXPECT_NE(dynamic_cast<TimePaintObject*>(created(10).get()), nullptr);
    // The container creates a box for several paint objects instead of a paint object class of its
    // own.
    EXPECT_NE(dynamic_cast<MultiPaintObjectBox*>(created(11).get()), nullptr);

    // A new paint object starts at slot -1 with nothing cached.
    const auto box = created(0);
    EXPECT_EQ(box->slot(), -1);
    EXPECT_FALSE(box->hasMinMax());
    EXPECT_EQ(box->parent(), nullptr);
    // static_cast does no check at run time and relies on row 0 being the candle, which the first
    // cast above tests.
    EXPECT_EQ(static_cast<CandlePaintObject&>(*box).latestBoxOffset(), 0);
}

// Each class is read twice from the same object with just the key changed, so a different
// isInSub() result can come only from the key.
TEST(IndicatorRecordTest, InSubFollowsTheKey)
{
    testing::FakePaintController chart;
    const auto kinds = recKinds();
    struct Case {
        std::size_t kind;
        IndicatorType key;
        bool inSub;
    };
    for (const Case c : { Case{ 1, IndicatorType::volume, false }, Case{ 1, IndicatorType::subVol, true },
             Case{ 4, IndicatorType::boll, false }, Case{ 4, IndicatorType::subBoll, true },
             Case{ 5, IndicatorType::sar, false }, Case{ 5, IndicatorType::subSar, true } }) {
        Json json = kinds[c.kind].minimal;
        // enumName gives the type name in the spelling the reader accepts, which turns back into
        // the same IndicatorType.
        json["key"] = std::string(enumName(c.key));
        const auto box = kinds[c.kind].read(json)->createPaintObject(chart);
        bool inSub = false;
        // The box is held through its base type and isInSub() is reached through the concrete
        // classes, so the three possible ones are tried in turn.
        if (const auto* v = dynamic_cast<VolumePaintObject*>(box.get())) {
            inSub = v->isInSub();
        } else if (const auto* b = dynamic_cast<BOLLPaintObject*>(box.get())) {
            inSub = b->isInSub();
        } else if (const auto* s = dynamic_cast<SARPaintObject*>(box.get())) {
            inSub = s->isInSub();
        }
        EXPECT_EQ(inSub, c.inSub) << enumName(c.key);
    }
}

} // namespace
} // namespace lumo_kline
