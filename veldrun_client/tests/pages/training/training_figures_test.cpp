// The figure texts of the training pages: header, history row, dashboard
// and notice, each a table of records and what the user reads.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/tests/pages/training/training_records.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <map>

namespace veldrun {
namespace {

using testing::Json;

// Each case names the profile fields it cares about and profileJson fills in the rest, so a case
// also leans on those defaults: a unit value of 1.0 and no sessions unless it says otherwise.
TEST(TrainingFigures, CentreHeader)
{
    struct Case {
        Json profile;
        const char* rate;
        const char* profit;
        const char* winRate;
        const char* sessions;
        bool up;
    };
    // The rate is the unit value's distance from 1: 0.95 gives (0.95 - 1) × 100 = -5.00%. The win
    // rate is wins over sessions, 1 of 4 = 25.0%, and 3 wins with 0 sessions must give 0.0%
    // instead of dividing by zero.
    const Case cases[] = {
        // No training yet: a unit value of 0 counts as 1.
        {{{"total_unit_value", 0.0}}, "+0.00%", "+0.00", "0.0%", "0", true},
        {{{"total_unit_value", 0.95}, {"total_profit_amount", -250.5}, {"total_sessions", 4}, {"total_win_sessions", 1}},
         "-5.00%", "-250.50", "25.0%", "4", false},
        // The profit's prefix follows the rate, not the profit.
        {{{"total_unit_value", 1.1}, {"total_profit_amount", 12.345}}, "+10.00%", "+12.35", "0.0%", "0", true},
        {{{"total_sessions", 0}, {"total_win_sessions", 3}}, "+0.00%", "+0.00", "0.0%", "0", true},
        {{{"total_sessions", 3}, {"total_win_sessions", 2}}, "+0.00%", "+0.00", "66.7%", "3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.dump());
        const CentreHeaderFigures f = centreHeaderFigures(TrainingProfileModel::fromJson(testing::profileJson(c.profile)));
        EXPECT_EQ(f.returnRate, c.rate);
        EXPECT_EQ(f.totalProfit, c.profit);
        EXPECT_EQ(f.winRate, c.winRate);
        EXPECT_EQ(f.totalSessions, c.sessions);
        EXPECT_EQ(f.up, c.up);
    }
}

TEST(TrainingFigures, Notice)
{
    // The value is optional so that a notice that is absent can be told from one that is there
    // with the wrong JSON type.
    struct Case {
        std::optional<Json> value;
        const char* title;
        const char* content;
    };
    // The title decides: with a title of 5 the content is dropped as well, while a bad or absent
    // content leaves the title standing. An array, a plain text and an absent value must give an
    // empty notice.
    const Case cases[] = {
        {Json{{"title", "Season open"}, {"content", "Train daily."}}, "Season open", "Train daily."},
        {Json{{"title", ""}, {"content", "Train daily."}}, "", ""},
        {Json{{"title", "Season open"}}, "Season open", ""},
        {Json{{"title", "Season open"}, {"content", 5}}, "Season open", ""},
        {Json{{"title", 5}, {"content", "x"}}, "", ""},
        {Json::array({"title"}), "", ""},
        {Json("a text"), "", ""},
        {std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value->dump() : "absent");
        const TrainingNotice notice =
            trainingNotice(c.value ? std::optional<JsonValue>(JsonValue(*c.value)) : std::nullopt);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.content, c.content);
    }
}

// The direction and the settled flag are checked apart from the texts, because a row without a
// final total shows dashes while its direction still follows profit_rate.
TEST(TrainingFigures, HistoryRow)
{
    struct Case {
        Json session;
        const char* rate;
        const char* amount;
        bool up;
        bool settled;
    };
    // The amount is the final total less the principal, 561.70 - 500.0 = +61.70, and profit_rate
    // is set to agree with it, 61.70 / 500 = 0.1234. A result of exactly 0 gets a plus and counts
    // as up.
    const Case cases[] = {
        {{{"profit_rate", 0.1234}, {"principal", 500.0}, {"final_total_assets", 561.70}},
         "+12.34%",
         "+61.70",
         true,
         true},
        {{{"profit_rate", -0.05}, {"principal", 500.0}, {"final_total_assets", 475.0}},
         "-5.00%",
         "-25.00",
         false,
         true},
        // No final total (still open, or ended without one): nothing to show, never the principal lost.
        {{{"principal", 500.0}}, "--", "--", true, false},
        {{{"profit_rate", -0.05}, {"principal", 500.0}}, "--", "--", false, false},
        {{{"profit_rate", 0.025}, {"principal", 500.0}, {"final_total_assets", 512.50}},
         "+2.50%",
         "+12.50",
         true,
         true},
        {{{"profit_rate", 0.0}, {"principal", 500.0}, {"final_total_assets", 500.0}}, "+0.00%", "+0.00", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session.dump());
        const HistoryRowFigures f = historyRowFigures(TrainingSessionModel::fromJson(testing::sessionJson(c.session)));
        EXPECT_EQ(f.rate, c.rate);
        EXPECT_EQ(f.amount, c.amount);
        EXPECT_EQ(f.up, c.up);
        EXPECT_EQ(f.settled, c.settled);
    }
}

TEST(TrainingFigures, HistoryRowNamesKindAndLocalTime)
{
    // The tests run in a zone east of UTC: 23:30 UTC is the next morning.
    const auto session = TrainingSessionModel::fromJson(
        testing::sessionJson({{"train_type", "no_such_kind"}, {"created_at", "2024-03-05T23:30:00Z"}}));
    const HistoryRowFigures f = historyRowFigures(session);
    EXPECT_EQ(f.title, "Harbor Steel (600101.VX)");
    // A kind the model does not know falls back to random, so the row still has a label to show.
    EXPECT_EQ(f.kind, TrainType(TrainType::random).label());
    // Qt works the expected text out from the same instant, so no hour of a particular zone is
    // written down here.
    const QDateTime local = QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC).toLocalTime();
    EXPECT_EQ(f.time, local.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Tells local time from UTC. It needs a zone with an offset: where local time is UTC both
    // texts are equal and this check fails.
    EXPECT_NE(f.time, "2024-03-05 23:30");
    // A known kind must reach its own label, or the fallback above could hide a kind that was not
    // read at all.
    EXPECT_EQ(historyRowFigures(TrainingSessionModel::fromJson(testing::sessionJson({{"train_type", "limit_up"}}))).kind,
              TrainType(TrainType::limitUp).label());
}

TEST(TrainingFigures, Dashboard)
{
    struct Case {
        Json season;
        const char* field;
        const char* shown;
    };
    // Looks a figure up by name so that a case can check a single text. at() throws for a name
    // outside the map, so a misspelt field fails the test instead of comparing an empty text.
    const auto shownOf = [](const DashboardFigures& f, const std::string& field) {
        const std::map<std::string, QString> fields{
            {"returnRate", f.returnRate},       {"profit", f.profit},
            {"winRate", f.winRate},             {"profitLossRatio", f.profitLossRatio},
            {"maxDrawdown", f.maxDrawdown},     {"beatMarketRate", f.beatMarketRate},
            {"heavyPositionRate", f.heavyPositionRate}, {"rankScore", f.rankScore},
            {"sharpeRatio", f.sharpeRatio},     {"totalSessions", f.totalSessions}};
        return fields.at(field);
    };
    // The profit/loss ratio is wins over losses, 7 / (10 - 7) = 2.33, with a dash where there are
    // no losses to divide by. Counts without sessions give a zero rate. The double nearest to
    // 1.005 lies slightly below it, so plain rounding would print 1.00; the expected 1.01 asks for
    // rounding up from the decimal value.
    const Case cases[] = {
        {{{"session_count", 10}, {"win_count", 7}}, "winRate", "70.0%"},
        {{{"session_count", 10}, {"win_count", 7}}, "profitLossRatio", "2.33"},
        {{{"session_count", 7}, {"win_count", 7}}, "profitLossRatio", "-"},
        {{{"session_count", 0}, {"win_count", 0}}, "profitLossRatio", "-"},
        {{{"session_count", 0}, {"beat_market_count", 2}}, "winRate", "0.0%"},
        {{{"session_count", 0}, {"beat_market_count", 2}}, "beatMarketRate", "0.0%"},
        {{{"session_count", 0}, {"heavy_position_count", 2}}, "heavyPositionRate", "0.00%"},
        {{{"session_count", 4}, {"heavy_position_count", 1}}, "heavyPositionRate", "25.00%"},
        {{{"max_drawdown", 0.1234}}, "maxDrawdown", "12.34%"},
        {{{"profit_amount", -3.5}}, "profit", "-3.50"},
        {{{"profit_amount", 0.0}}, "profit", "+0.00"},
        {{{"rank_score", 1234.6}}, "rankScore", "1235"},
        {{{"sharpe_ratio", 1.005}}, "sharpeRatio", "1.01"},
        // An empty record: a unit value of 0 counts as 1.
        {{{"season_unit_value", 0.0}}, "returnRate", "+0.00%"},
        {{{"season_unit_value", 1.2}}, "returnRate", "+20.00%"},
        {{{"season_unit_value", 0.9}}, "returnRate", "-10.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season.dump() + " " + c.field);
        const DashboardFigures f = dashboardFigures(UserSeasonTrainingModel::fromJson(testing::seasonStatsJson(c.season)));
        EXPECT_EQ(shownOf(f, c.field), c.shown);
    }
    // A profit of exactly 0 counts as up, in line with its text of +0.00.
    EXPECT_TRUE(dashboardFigures(UserSeasonTrainingModel::fromJson(testing::seasonStatsJson({{"profit_amount", 0.0}})))
                    .profitUp);
    EXPECT_FALSE(dashboardFigures(UserSeasonTrainingModel::fromJson(testing::seasonStatsJson({{"profit_amount", -3.5}})))
                     .profitUp);
}

TEST(TrainingFigures, DashboardRankOnlyForSeasons)
{
    const auto rank = [](const char* level) {
        return dashboardFigures(UserSeasonTrainingModel::fromJson(testing::seasonStatsJson({{"rank_level", level}}))).rank;
    };
    // Stops the test if there is no rank, since the lines below dereference the optional.
    ASSERT_TRUE(rank("elite").has_value());
    EXPECT_EQ(rank("elite")->label(), S::current().diamond());
    // A level name the rank type does not know falls back to legend.
    EXPECT_EQ(rank("grandmaster")->label(), S::current().legend());
    EXPECT_EQ(rank("")->label(), S::current().legend());
    // The overload for a profile leaves the rank empty, but its win rate and its unit value of 0
    // follow the same rules as a season's.
    const DashboardFigures allTime = dashboardFigures(TrainingProfileModel::fromJson(
        testing::profileJson({{"total_sessions", 10}, {"total_win_sessions", 7}, {"total_unit_value", 0.0}})));
    EXPECT_FALSE(allTime.rank.has_value());
    EXPECT_EQ(allTime.winRate, "70.0%");
    EXPECT_EQ(allTime.returnRate, "+0.00%");
}

} // namespace
} // namespace veldrun
