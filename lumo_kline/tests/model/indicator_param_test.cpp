/*
 * Checks how indicator settings are read from JSON, written back, compared and validated. Period
 * settings carry a count and display tips, while the others are plain groups of numbers. Reading
 * is strict about types and missing fields, except that one kind fills gaps with defaults. Round
 * trips through toJson and fromJson tie the two directions together.
 */
#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "lumo_kline/src/model/sar_param.h"
#include "lumo_kline/src/model/tips_config.h"
#include "lumo_kline/src/utils/json/json_read_error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace lumo_kline {
namespace {

TEST(IndicatorParamTest, PeriodParamsReadAndWrite)
{
    // A fractional count is cut, not rounded, so 5.9 reads as 5. The tips object has to be there
    // but may be empty, and its fields then take defaults.
    const MaParam five = MaParam::fromJson(Json::parse(R"({"count": 5.9, "tips": {}})"));
    EXPECT_EQ(five.count, 5);
    EXPECT_EQ(five.tips.label, "");
    EXPECT_EQ(five.tips.precision, std::nullopt);
    EXPECT_EQ(five.tips.style, TipsConfig::defaultStyle());

    MaParam labelled = five;
    labelled.tips.label = "MA5: ";
    labelled.tips.precision = 3;
    EXPECT_EQ(labelled, five); // the period alone decides
    EXPECT_EQ(labelled.hash(), five.hash());
    const Json written = labelled.toJson();
    EXPECT_EQ(written["tips"]["precision"], 3);
    const MaParam back = MaParam::fromJson(written);
    EXPECT_EQ(back.tips.label, "MA5: ");
    EXPECT_EQ(back.tips.precision, 3);
    EXPECT_EQ(back.tips.style.color, QColor(Qt::black));
    EXPECT_EQ(back.tips.style.fontSize, 10);
    EXPECT_EQ(back.tips.style.height, 1.2);
    // An unset precision is left out of the object, not written as null.
    EXPECT_FALSE(five.toJson()["tips"].contains("precision"));
    // The two period settings must stay distinct types, so one can't be passed where the other is
    // expected.
    static_assert(!std::is_same_v<MaParam, RsiParam>);

    // The count must be at least 1 after the cut, which also rules out 0.5. The last entry, 1e12,
    // is beyond a 32-bit int.
    for (const char* bad : {R"({"count": 0, "tips": {}})", R"({"count": -3, "tips": {}})", R"({"count": 0.5, "tips": {}})",
             R"({"count": "5", "tips": {}})", R"({"tips": {}})", R"({"count": 5})", R"({"count": 5, "tips": []})",
             R"({"count": 1e12, "tips": {}})"}) {
        EXPECT_THROW(RsiParam::fromJson(Json::parse(bad)), JsonReadError) << bad;
    }

    // The smallest period sits in the middle, so returning the first or last element would fail.
    const std::vector<MaParam> periods = {{10}, {5}, {20}};
    EXPECT_EQ(getMinCountByList(periods), 5);
    EXPECT_EQ(getMinCountByList(std::vector<RsiParam> {}), std::nullopt);
}

TEST(IndicatorParamTest, TripleParamsReadAndWrite)
{
    EXPECT_EQ(BOLLParam::fromJson(Json::parse(R"({"n": 20.7, "std": 2})")), (BOLLParam {20, 2}));
    EXPECT_EQ((BOLLParam {20, 2}).toJson().dump(), R"({"n":20,"std":2})");
    EXPECT_EQ((BOLLParam {20, 2}).copyWith(std::nullopt, 3), (BOLLParam {20, 3}));
    EXPECT_EQ(MACDParam::fromJson(Json::parse(R"({"s": 12, "l": 26, "m": 9})")), (MACDParam {12, 26, 9}));
    // The comparison is on raw text, so key order counts. The order s, l, m is not alphabetical,
    // which means the JSON type has to keep insertion order.
    EXPECT_EQ((MACDParam {12, 26, 9}).toJson().dump(), R"({"s":12,"l":26,"m":9})");
    EXPECT_EQ((KDJParam {9, 3, 3}).toJson().dump(), R"({"n":9,"m1":3,"m2":3})");
    EXPECT_EQ((KDJParam {9, 3, 3}).toString(), "KDJParam{n:9, m1:3, m2:3}");
    EXPECT_EQ((KDJParam {9, 3, 3}), KDJParam::fromJson(Json::parse(R"({"n": 9, "m1": 3, "m2": 3})")));
    // Non-positive values still read; the computations skip them.
    EXPECT_EQ(BOLLParam::fromJson(Json::parse(R"({"n": 0, "std": -1})")), (BOLLParam {0, -1}));

    for (const char* bad : {R"({"n": 20})", R"({"n": null, "std": 2})", R"({"n": "20", "std": 2})"}) {
        EXPECT_THROW(BOLLParam::fromJson(Json::parse(bad)), JsonReadError) << bad;
    }
    EXPECT_THROW(MACDParam::fromJson(Json::parse(R"({"s": 12, "l": 26})")), JsonReadError);
    EXPECT_THROW(KDJParam::fromJson(Json::parse(R"({"n": 9, "m1": true, "m2": 3})")), JsonReadError);

    // Here a missing or null field takes its default, unlike the settings above, but a value of
    // the wrong type still throws.
    EXPECT_EQ(SARParam::fromJson(Json::parse("{}")), (SARParam {0.02, 0.02, 0.2}));
    EXPECT_EQ(SARParam::fromJson(Json::parse(R"({"startAf": 1, "maxAf": null})")), (SARParam {1.0, 0.02, 0.2}));
    EXPECT_EQ(SARParam::fromJson((SARParam {0.01, 0.03, 0.3}).toJson()), (SARParam {0.01, 0.03, 0.3}));
    EXPECT_THROW(SARParam::fromJson(Json::parse(R"({"step": "0.1"})")), JsonReadError);
}

TEST(IndicatorParamTest, MacdValidity)
{
    struct Case {
        MACDParam param;
        int length;
        bool valid;
    };
    // Enough data means the long period plus the signal period: 26 + 9 = 35 passes and 34 does
    // not. The entries with length 1000 fail for their parameters alone: the short period must be
    // below the long one, and a zero is refused.
    const std::vector<Case> cases = {
        {{12, 26, 9}, 35, true},
        {{12, 26, 9}, 34, false},
        {{26, 12, 9}, 1000, false},
        {{12, 12, 9}, 1000, false},
        {{0, 26, 9}, 1000, false},
        {{12, 26, 0}, 1000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.param.isValid(c.length), c.valid) << c.param.s << "/" << c.param.l << "/" << c.param.m << " over " << c.length;
    }
}

} // namespace
} // namespace lumo_kline
