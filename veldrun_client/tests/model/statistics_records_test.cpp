/*
 * Checks the training ranks and the records for the profile, seasons, radar, asset curve and
 * season figures. Records carry a rank as plain text, and TrainingRankLevel::fromValue turns that
 * text into a level; the season figures test joins the two steps. Labels depend on the loaded
 * language, which is state shared by the whole process, so the rank test switches it and then puts
 * English back.
 */
#include <gtest/gtest.h>

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/model/training/training_rank_level.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

TEST(TrainingRankLevel, ValuesColoursAndFallback)
{
    // One expected rank; the rows stand in the same order as TrainingRankLevel::values(), because
    // the loop pairs them by index.
    struct Row {
        TrainingRankLevel level;
        const char* value;
        QRgb color;
        const char* english;
    };
    // Three names must be kept apart: the enumerator, the value sent as text and the label shown.
    // For apprentice these are "apprentice", "app" and "Silver".
    const Row rows[] = {
        {TrainingRankLevel::novice, "novice", 0xFF9E9E9E, "Bronze"},
        {TrainingRankLevel::apprentice, "app", 0xFFE0E0E0, "Silver"},
        {TrainingRankLevel::pro, "pro", 0xFFFFEB3B, "Gold"},
        {TrainingRankLevel::senior, "senior", 0xFF90CAF9, "Platinum"},
        {TrainingRankLevel::elite, "elite", 0xFF9C27B0, "Diamond"},
        {TrainingRankLevel::master, "master", 0xFFFF9800, "Master"},
        {TrainingRankLevel::legend, "legend", 0xFFF44336, "Legend"},
    };
    // Makes the indexing below stay in range, and fails when a level is added without a row here.
    ASSERT_EQ(std::size(rows), TrainingRankLevel::values().size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(TrainingRankLevel::values()[i], row.level);
        EXPECT_EQ(row.level.value(), row.value);
        EXPECT_EQ(TrainingRankLevel::fromValue(row.value), row.level);
        EXPECT_EQ(row.level.color().rgba(), row.color) << row.value;
        // Expects English to be the loaded language at this point.
        EXPECT_EQ(row.level.label(), row.english);
    }
    // Text that matches no value falls back to legend, the last level, and not to the first.
    // "apprentice" is an enumerator name and "bronze" a label in lower case, and neither is
    // accepted as a value.
    for (const char* text : {"apprentice", "", "Legend", "bronze"}) {
        EXPECT_EQ(TrainingRankLevel::fromValue(text), TrainingRankLevel::legend) << text;
    }
    // The text form uses the enumerator name, not the value "app".
    EXPECT_EQ(TrainingRankLevel(TrainingRankLevel::apprentice).toString(),
              "TrainingRankLevel.apprentice");

    // Labels are looked up when asked for, so the same level gives another text once the language
    // changes.
    S::load(toolkit::Locale("zh"));
    EXPECT_EQ(TrainingRankLevel(TrainingRankLevel::novice).label(), QString::fromUtf8("青铜"));
    // Later tests in this process would otherwise see Chinese labels.
    S::load(toolkit::Locale("en"));
}

// Leaves achievements out, so the base object also shows the default for that list.
Json profile()
{
    return parse(R"({"user_id": "u1", "total_unit_value": 1.25, "total_sessions": 8,
        "total_win_sessions": 5, "total_trades": 40, "total_heavy_position_count": 2,
        "total_beat_market_count": 3, "total_profit_amount": 2500.5, "max_all_time_rank": "pro",
        "max_all_time_rank_score": 1320, "max_all_time_unit_value": 1.4, "max_strike": 3,
        "global_sharpe_ratio": 1.1, "global_max_drawdown": 0.12, "global_exp": 900,
        "global_level": 4})");
}

TEST(TrainingStatistics, Profile)
{
    const auto read = TrainingProfileModel::fromJson(profile());
    EXPECT_TRUE(read.achievements().empty());
    // The default list is written as an empty array, not as null.
    EXPECT_EQ(read.toJson()["achievements"], Json::array());
    EXPECT_EQ(read.toString().rfind("TrainingProfileModel(userId: u1, totalUnitValue: 1.25", 0), 0u);

    Json withAchievements = profile();
    withAchievements["achievements"] = parse(R"(["first_win", "streak_3"])");
    Json reversed = profile();
    reversed["achievements"] = parse(R"(["streak_3", "first_win"])");
    // The same two achievements in another order make a different profile.
    EXPECT_NE(TrainingProfileModel::fromJson(withAchievements),
              TrainingProfileModel::fromJson(reversed));
    EXPECT_EQ(TrainingProfileModel::fromJson(withAchievements).achievements(),
              (std::vector<std::string>{"first_win", "streak_3"}));
    // The number 3 is not turned into text, so one bad element fails the whole profile.
    withAchievements["achievements"] = parse(R"(["first_win", 3])");
    EXPECT_EQ(readErrorKind([&] { TrainingProfileModel::fromJson(withAchievements); }), Kind::type);
}

TEST(TrainingStatistics, SeasonRadarAndCurve)
{
    const auto season = TrainingSeasonModel::fromJson(parse(
        R"({"id": 3.0, "name": "S3", "start_date": "2024-01-01T00:00:00Z",
            "end_date": "2024-03-31T00:00:00Z", "is_active": true, "initial_rank_score": 1000})"));
    // The id was sent as 3.0 and reads as the integer 3.
    EXPECT_EQ(season.id(), 3);
    // No config was sent, so it becomes an empty object.
    EXPECT_EQ(season.config().dump(), "{}");
    EXPECT_EQ(TrainingSeasonModel::fromJson(season.toJson()), season);

    // The first row is complete. The second lacks win_rate and the third sends discipline as text,
    // and either is enough to fail the read.
    const struct {
        const char* json;
        std::optional<Kind> error;
    } cases[] = {
        {R"({"profitability": 1, "timing": 2, "activity": 3, "discipline": 4, "win_rate": 5})",
         std::nullopt},
        {R"({"profitability": 1, "timing": 2, "activity": 3, "discipline": 4})", Kind::type},
        {R"({"profitability": 1, "timing": 2, "activity": 3, "discipline": "4", "win_rate": 5})",
         Kind::type},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readErrorKind([&] { TrainingRadarModel::fromJson(parse(c.json)); }), c.error)
            << c.json;
    }

    const auto point = AssetCurvePointModel::fromJson(parse(R"({"time": "2024-01-05", "value": 1.02})"));
    EXPECT_FALSE(point.balance().has_value());
    EXPECT_FALSE(point.remark().has_value());
    // The time is kept as text and written back as it came, with no clock part added. The unset
    // balance and remark still appear, as null.
    EXPECT_EQ(point.toJson().dump(),
              R"({"time":"2024-01-05","value":1.02,"balance":null,"remark":null})");
    EXPECT_EQ(point.toString(), "AssetCurvePointModel(time: 2024-01-05, value: 1.02, balance: null, remark: null)");
}

TEST(TrainingStatistics, SeasonFigures)
{
    const Json json = parse(R"({"id": "x", "user_id": "u", "season_id": 2, "season_unit_value": 1.1,
        "season_units": 3, "rank_score": 1234.5, "rank_level": "app", "profit_amount": 10,
        "session_count": 4, "win_count": 3, "trade_count": 9, "heavy_position_count": 1,
        "beat_market_count": 2, "max_drawdown": 0.1, "sharpe_ratio": 0.9, "current_strike": 2,
        "is_settled": false})");
    const auto figures = UserSeasonTrainingModel::fromJson(json);
    // The record keeps the text "app"; the conversion to a level is a separate step made by the
    // caller.
    EXPECT_EQ(TrainingRankLevel::fromValue(figures.rankLevel()), TrainingRankLevel::apprentice);
    EXPECT_EQ(UserSeasonTrainingModel::fromJson(figures.toJson()).hash(), figures.hash());
    Json unsettled = json;
    // is_settled has no default, so leaving it out is an error and does not count as false.
    unsettled.erase("is_settled");
    EXPECT_EQ(readErrorKind([&] { UserSeasonTrainingModel::fromJson(unsettled); }), Kind::type);
}

}  // namespace
}  // namespace veldrun
