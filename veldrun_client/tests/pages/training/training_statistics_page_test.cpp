// The statistics page against the double: the opening season, tab taps,
// the dashboard, the spinner, the radar and the return-rate curve with its
// periods and paging.
#include "testing/service_double/src/fault.h"
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/radar_chart.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/training/return_rate_curve.h"
#include "veldrun_client/src/pages/training/statistics_radar.h"
#include "veldrun_client/src/pages/training/training_statistics_page.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/pages/training/training_page_fixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace veldrun {
namespace {

using testing::Json;

const QString kStatisticsPage = QStringLiteral("/training-statistics");

TEST(ReturnRateCurveValues, YRangeAndAxisLabels)
{
    struct Case {
        std::vector<double> values;
        double minY;
        double maxY;
    };
    // The range adds 15% of the span at both ends: 0.9 to 1.2 spans 0.3, so 0.045 is added and
    // gives 0.855 to 1.245. Equal values have no span and get a fixed 0.03 either way, around 0
    // too, so the range can't collapse. The last case shows that the order of the values does not
    // matter.
    const Case cases[] = {
        {{1.0}, 0.97, 1.03},
        {{0.0, 0.0}, -0.03, 0.03},
        {{0.9, 1.2}, 0.855, 1.245},
        {{1.2, 0.9, 1.0}, 0.855, 1.245},
    };
    for (const Case& c : cases) {
        const CurveYRange range = curveYRange(c.values);
        EXPECT_NEAR(range.minY, c.minY, 1e-9);
        EXPECT_NEAR(range.maxY, c.maxY, 1e-9);
    }
    const CurveYRange range = curveYRange({0.9, 1.2});
    // The ticks include both ends of the range and at least one value between them.
    const std::vector<double> ticks = curveYTicks(range);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_DOUBLE_EQ(ticks.front(), range.minY);
    EXPECT_DOUBLE_EQ(ticks.back(), range.maxY);
    // The lower end gets no label. The other values read as returns, (1.2 - 1) × 100 = 20.0%, so a
    // unit value of 1.0 is the zero line.
    EXPECT_FALSE(curveYLabel(range.minY, range).has_value());
    EXPECT_EQ(curveYLabel(1.2, range), "20.0%");
    EXPECT_EQ(curveYLabel(1.0, range), "0.0%");
    EXPECT_EQ(curveYLabel(0.9, range), "-10.0%");
}

TEST(ReturnRateCurveValues, DateLabels)
{
    struct Case {
        const char* time;
        const char* period;
        const char* label;
    };
    // The month period shows year and month, the others month and day, without leading zeros and
    // with a time of day ignored. A text that is no date comes back as it is, so the axis still
    // shows something.
    const Case cases[] = {
        {"2024-03-05", "all", "3-5"},       {"2024-03-05", "day", "3-5"},
        {"2024-03-05", "month", "2024-3"},  {"2024-11-25T10:00:00", "all", "11-25"},
        {"2024-12-01", "month", "2024-12"}, {"last week", "day", "last week"},
        {"", "all", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(curveDateLabel(QString::fromLatin1(c.time), QString::fromLatin1(c.period)), c.label)
            << c.time << " " << c.period;
    }
}

// The helpers wait on the notifier's state and on the double's request counts instead of fixed
// times. The counts run on through a whole test, so a test either gives the running total or first
// notes the count it starts from.
class StatisticsPageTest : public testing::TrainingPageFixture {
protected:
    // Opens the page and waits for its first load to be answered.
    TrainingStatisticsPage* open()
    {
        // A function that returns a value can't use ASSERT, so a failed push is recorded here and
        // the null page goes back to the caller, who has to stop on it.
        auto* page = qobject_cast<TrainingStatisticsPage*>(push(kStatisticsPage));
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitForRequest(kCurve));
        // The curve's page 1 is answered too.
        EXPECT_TRUE(waitUntil([&] { return root_->read(learnStatisticsProvider).equityCurveItems.page() >= 1; }));
        settled();
        return page;
    }
    // Waits for the loading flag and then lets the page handle what that posted. The flag is not
    // taken as proof that a curve reply is in; tests that need one wait on the point count or on
    // allRepliesIn.
    void settled()
    {
        EXPECT_TRUE(waitUntil([&] { return !root_->read(learnStatisticsProvider).isLoading; }));
        QCoreApplication::processEvents();
    }
    [[nodiscard]] TabStrip* tabs() const { return find<TabStrip>(QStringLiteral("seasonTabs")); }
    void tapTab(int index)
    {
        // An ASSERT here leaves this helper but not the test that called it, so the test goes on
        // and its next checks fail too.
        TabStrip* bar = tabs();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(clickAt(bar, bar->tabRect(index).center()));
    }
    [[nodiscard]] QString lastQuery(const QString& path, const char* name) const
    {
        const auto request = double_.lastRequestTo(path);
        return request ? request->queryValue(QString::fromLatin1(name)).value_or(QString()) : QStringLiteral("<none>");
    }
    // Counts by the page asked for, so that a repeated page 2 shows up even when the total number
    // of curve requests looks right.
    [[nodiscard]] int curvePageRequests(int page) const
    {
        int count = 0;
        for (const auto& request : double_.requestsTo(kCurve)) {
            count += request.queryValue(QStringLiteral("page")) == QString::number(page) ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] static ReturnRateCurve* curveOf(TrainingStatisticsPage* page) { return page->curve(); }
    // Scrolls the curve to its far end (the first point).
    static void scrollToFarEnd(ReturnRateCurve* curve)
    {
        // A scroll bar reports a change of value and stays silent when it is set to the value it
        // has. A test that wants a second arrival at the end must therefore move away first.
        curve->scrollBar()->setValue(curve->scrollBar()->maximum());
        QCoreApplication::processEvents();
    }
};

TEST_F(StatisticsPageTest, FirstLoadOpensTheSeasonListedLast)
{
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    const auto& state = root_->read(learnStatisticsProvider);
    // With a single season, the last one would also be the first, and the test could not tell
    // which rule the page follows.
    ASSERT_GE(state.seasonList.size(), 2u);
    // Tab 0 is all time, so the season at index i sits under tab i + 1 and the last one under the
    // tab numbered like the list's size: with two seasons, tab 2 of 3.
    const TrainingSeasonModel& last = state.seasonList.back();
    const QString lastId = QString::number(last.id());
    // The selected tab and the loaded figures name the same season.
    EXPECT_EQ(page->selectedTab(), static_cast<int>(state.seasonList.size()));
    EXPECT_EQ(tabs()->count(), static_cast<int>(state.seasonList.size()) + 1);
    EXPECT_EQ(tabs()->tabText(0), S::current().allTime());
    EXPECT_EQ(tabs()->tabText(page->selectedTab()), QString::fromStdString(last.name()));
    EXPECT_EQ(lastQuery(kSeasonStats, "season_id"), lastId);
    EXPECT_EQ(lastQuery(kRadar, "season_id"), lastId);
    EXPECT_EQ(lastQuery(kCurve, "season_id"), lastId);
    EXPECT_EQ(lastQuery(kCurve, "period"), "all");
    EXPECT_EQ(lastQuery(kCurve, "page"), "1");
    // The profile belongs to the all-time tab, so opening a season must not ask for it.
    EXPECT_EQ(requestCount(kProfile), 0);

    // The expected texts come from the same model through dashboardFigures. This checks that the
    // page shows the loaded record; how the numbers are written is checked with the figures
    // themselves.
    const DashboardFigures figures = dashboardFigures(state.seasonStatsModel);
    EXPECT_EQ(textOf(QStringLiteral("dashReturnRate")), figures.returnRate);
    EXPECT_EQ(textOf(QStringLiteral("dashWinRate")), figures.winRate);
    EXPECT_NE(find(QStringLiteral("rankBadge")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("rankLabel")), figures.rank->label());
    EXPECT_NE(find(QStringLiteral("abilityRadar")), nullptr);
}

TEST_F(StatisticsPageTest, NoSeasonOpensAllTime)
{
    // Scripted before the page opens, because the list is asked for as part of the first load.
    script(kSeasonList, Json::array());
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(page->selectedTab(), 0);
    EXPECT_EQ(requestCount(kProfile), 1);
    EXPECT_EQ(requestCount(kSeasonStats), 0);
    // Season 0 in a request stands for all time; the profile then takes the place of the season's
    // figures.
    EXPECT_EQ(lastQuery(kCurve, "season_id"), "0");
    EXPECT_EQ(find(QStringLiteral("rankBadge")), nullptr);
}

TEST_F(StatisticsPageTest, DashboardShowsTheRecordOfTheSelectedTab)
{
    // The values are picked so that a mixed-up field shows: 7 wins and 3 losses give 70.0% and 7 /
    // 3 = 2.33, and a unit value of 0 counts as 1, so the return is zero although the profit is
    // negative.
    script(kSeasonStats, testing::seasonStatsJson({{"session_count", 10}, {"win_count", 7}, {"max_drawdown", 0.1234},
                                                   {"profit_amount", -3.5}, {"rank_score", 1234.6},
                                                   {"rank_level", "elite"}, {"season_unit_value", 0.0}}));
    open();
    EXPECT_EQ(textOf(QStringLiteral("dashWinRate")), "70.0%");
    EXPECT_EQ(textOf(QStringLiteral("dashProfitLossRatio")), "2.33");
    EXPECT_EQ(textOf(QStringLiteral("dashMaxDrawdown")), "12.34%");
    EXPECT_EQ(textOf(QStringLiteral("dashProfit")), "-3.50");
    // A loss is green and a gain red. Further down a profit of 0 is red as well, as it counts as
    // up.
    EXPECT_EQ(colorOf(QStringLiteral("dashProfit")), training_colors::greenAccent);
    EXPECT_EQ(textOf(QStringLiteral("dashReturnRate")), "+0.00%");
    EXPECT_EQ(textOf(QStringLiteral("rankLabel")), S::current().diamond());
    EXPECT_EQ(textOf(QStringLiteral("rankScore")), "1235");

    // All time: the profile, no badge.
    script(kProfile, testing::profileJson({{"total_sessions", 0}, {"total_profit_amount", 0.0}}));
    // The profile has no sessions, so this also takes the page through the divisions by zero: zero
    // rates and a dash for the ratio.
    tapTab(0);
    ASSERT_TRUE(waitForRequest(kProfile));
    settled();
    EXPECT_EQ(textOf(QStringLiteral("dashWinRate")), "0.0%");
    EXPECT_EQ(textOf(QStringLiteral("dashBeatMarketRate")), "0.0%");
    EXPECT_EQ(textOf(QStringLiteral("dashHeavyPositionRate")), "0.00%");
    EXPECT_EQ(textOf(QStringLiteral("dashProfitLossRatio")), "-");
    EXPECT_EQ(textOf(QStringLiteral("dashProfit")), "+0.00");
    EXPECT_EQ(colorOf(QStringLiteral("dashProfit")), training_colors::redAccent);
    EXPECT_EQ(find(QStringLiteral("rankBadge")), nullptr);
    EXPECT_EQ(lastQuery(kRadar, "season_id"), "0");
    EXPECT_EQ(lastQuery(kCurve, "season_id"), "0");

    // A rank level that names no level.
    script(kSeasonStats, testing::seasonStatsJson({{"rank_level", "grandmaster"}}));
    tapTab(tabs()->count() - 1);
    // The second request of the whole test: the first came from opening the page.
    ASSERT_TRUE(waitForRequest(kSeasonStats, 2));
    // The request is in; its reply may still be on the way.
    EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("rankLabel")) == S::current().legend(); }))
        << textOf(QStringLiteral("rankLabel")).toStdString();
}

TEST_F(StatisticsPageTest, TabTapsReloadWithThePeriodTheToggleShows)
{
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(QStringLiteral("periodMonth")));
    // Curve requests add up over the test: the first from opening the page, the second from the
    // period, the third from the tab below.
    ASSERT_TRUE(waitForRequest(kCurve, 2));
    EXPECT_EQ(lastQuery(kCurve, "period"), "month");
    EXPECT_EQ(lastQuery(kCurve, "page"), "1");
    settled();

    tapTab(0);
    ASSERT_TRUE(waitForRequest(kCurve, 3));
    EXPECT_EQ(lastQuery(kCurve, "period"), "month");
    EXPECT_EQ(lastQuery(kCurve, "season_id"), "0");
    // The toggle must still name the period that was sent, or the user would read a daily heading
    // over monthly points.
    EXPECT_EQ(page->curve()->period(), "month");
    settled();
    // The selected tab again reloads too.
    const int profiles = requestCount(kProfile);
    tapTab(0);
    ASSERT_TRUE(waitForRequest(kProfile, profiles + 1));
    // Opening the page and the two tab taps ask for the radar, which makes three.
    ASSERT_TRUE(waitForRequest(kRadar, 3));
    settled();
}

TEST_F(StatisticsPageTest, SpinnerShowsWhileTheFiguresLoad)
{
    open();
    // The delay keeps the reply away while the two checks after the tap run; with a quick reply
    // the spinner could be gone before it is looked for.
    double_.addFault("GET", kProfile, service_double::Fault::delayed(400));
    tapTab(0);
    EXPECT_NE(find(QStringLiteral("pageLoading")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsDashboard")), nullptr);
    settled();
    EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr);
    EXPECT_NE(find(QStringLiteral("statisticsDashboard")), nullptr);
}

TEST_F(StatisticsPageTest, CurveCardFollowsItsPoints)
{
    struct Case {
        int points;
        bool card;
        bool markers;
    };
    // Without points the card and its period toggle are hidden. Points get markers up to 9, and
    // from 10 on the line stands alone, so 9 and 10 are the two sides of that limit.
    const Case cases[] = {{0, false, false}, {1, true, true}, {9, true, true}, {10, true, false}, {30, true, false}};
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    int curves = requestCount(kCurve);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // A page holds at most 20 points, so the case of 30 sends 20 with a total of 30, as a
        // first page would.
        script(kCurve, testing::pageJson(testing::curvePoints(std::min(c.points, 20)), 1, c.points));
        // A tap on the selected tab loads page 1 again.
        tapTab(page->selectedTab());
        // The expected count grows by one with each tap, so a round can't be satisfied by the
        // request of the round before.
        ASSERT_TRUE(waitForRequest(kCurve, ++curves));
        ASSERT_TRUE(waitUntil([&] { return page->curve()->pointCount() == std::min(c.points, 20); }));
        // The figures and radar of the tap are in too: no spinner.
        settled();
        EXPECT_EQ(find(QStringLiteral("returnRateCurve")) != nullptr, c.card);
        EXPECT_EQ(find(QStringLiteral("periodToggle")) != nullptr, c.card);
        EXPECT_EQ(page->curve()->markersShown(), c.markers);
    }
    // 20 points: 20 × 50 + 60 design units; only the part in view is drawn.
    EXPECT_EQ(page->curve()->contentWidth(), 20 * 50 + 60);
    // Fewer drawn points than loaded ones shows that the painting is limited to what the viewport
    // needs.
    EXPECT_LT(page->curve()->drawnPointCount(), 20);
    // The first point of curvePoints is 1.0, a return of 0.00%. Point 4 falls on day 4 % 28 + 1 =
    // 5, hence 3-5.
    EXPECT_EQ(page->curve()->tooltipText(0), "0.00%");
    EXPECT_EQ(page->curve()->dateLabel(4), "3-5");
}

TEST_F(StatisticsPageTest, OneNextPageAtATimeWhileMoreRemain)
{
    // 20 of 40 points: exactly one more page is left.
    script(kCurve, testing::pageJson(testing::curvePoints(20), 1, 40));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ReturnRateCurve* curve = page->curve();
    ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 20; }));
    EXPECT_TRUE(curve->moreRemain());
    EXPECT_FALSE(curve->moreIndicator()->isHidden());

    // The delay keeps page 2 pending while the test scrolls again below.
    script(kCurve, testing::pageJson(testing::curvePoints(20, 20), 2, 40), 400);
    scrollToFarEnd(curve);
    ASSERT_TRUE(waitForRequest(kCurve, 2));
    EXPECT_EQ(lastQuery(kCurve, "page"), "2");
    EXPECT_EQ(lastQuery(kCurve, "season_id"), QString::number(page->selectedSeasonId()));
    // More scrolling while it is pending asks for nothing more.
    curve->scrollBar()->setValue(curve->scrollBar()->maximum() - 10);
    // Moving 10 off the end and back makes the scroll bar report a new arrival at the end; page 2
    // is still on its way and must not be asked for twice.
    scrollToFarEnd(curve);
    ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 40; }));
    EXPECT_EQ(curvePageRequests(2), 1);

    // 40 of 40: nothing more, no indicator.
    EXPECT_FALSE(curve->moreRemain());
    EXPECT_TRUE(curve->moreIndicator()->isHidden());
    // Back to the start first, so that reaching the end again is a real scroll and would ask for
    // page 3 if the curve still wanted one.
    curve->scrollBar()->setValue(0);
    scrollToFarEnd(curve);
    // A request that must not happen can only be ruled out once the replies are in; the counts are
    // read after that.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(curvePageRequests(3), 0);
    EXPECT_EQ(requestCount(kCurve), 2);
}

// Curve replies without their page number: the next page asked is the one
// after the page asked for, and a new choice's page 1 replaces the points.
TEST_F(StatisticsPageTest, CurveRepliesWithoutAPageNumberFollowThePageAsked)
{
    // Takes the page by value, so the field is removed from a copy.
    const auto withoutPage = [](Json page) {
        page.erase("page");
        return page;
    };
    // The total of 60 leaves more to load after page 1, so the scroll below has a page to ask for.
    script(kCurve, withoutPage(testing::pageJson(testing::curvePoints(20), 1, 60)));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ReturnRateCurve* curve = page->curve();
    ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 20; }));

    script(kCurve, withoutPage(testing::pageJson(testing::curvePoints(20, 20), 2, 60)));
    scrollToFarEnd(curve);
    ASSERT_TRUE(waitForRequest(kCurve, 2));
    EXPECT_EQ(lastQuery(kCurve, "page"), "2");
    ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 40; }));

    // A reply that is told apart by its size: joined to the 40 points shown it would make 45,
    // replacing them leaves 5.
    script(kCurve, withoutPage(testing::pageJson(testing::curvePoints(5, 0, 1.5), 1, 5)));
    ASSERT_TRUE(click(QStringLiteral("periodDay")));
    ASSERT_TRUE(waitForRequest(kCurve, 3));
    EXPECT_EQ(lastQuery(kCurve, "page"), "1");
    // Waits on the client's side until it expects no more replies, then lets the page take in the
    // last one. The double's request count alone would be reached before the reply is handled.
    ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(curve->pointCount(), 5);
    EXPECT_EQ(root_->read(learnStatisticsProvider).equityCurveItems.items().size(), 5u);
}

TEST_F(StatisticsPageTest, AStalePageNeverJoinsANewChoice)
{
    // Both ways of making a new choice run through the same steps. The page is popped at the end
    // of a round, so the next one opens afresh, while the request counts go on, hence the count
    // noted below.
    for (const bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "tab" : "period");
        script(kCurve, testing::pageJson(testing::curvePoints(20), 1, 60));
        TrainingStatisticsPage* page = open();
        ASSERT_NE(page, nullptr);
        ReturnRateCurve* curve = page->curve();
        ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 20; }));
        const int before = requestCount(kCurve);

        // The 300 ms let the new choice's page 1 overtake this page 2, which is the order the test
        // is about.
        script(kCurve, testing::pageJson(testing::curvePoints(20, 20), 2, 60), 300);
        scrollToFarEnd(curve);
        // The slow reply must be taken by the request for page 2 before the next one is scripted,
        // as scripted replies go out in the order the requests come in.
        ASSERT_TRUE(waitForRequest(kCurve, before + 1));
        script(kCurve, testing::pageJson(testing::curvePoints(5, 0, 1.5), 1, 5));
        if (byTab) {
            tapTab(0);
        } else {
            ASSERT_TRUE(click(QStringLiteral("periodDay")));
        }
        ASSERT_TRUE(waitForRequest(kCurve, before + 2));
        // The new points are in while the old page 2 is still pending. If that page joined them
        // later, the count would be 25.
        ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 5; }));
        // The late page 2 arrives and is dropped.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(curve->pointCount(), 5);
        EXPECT_EQ(root_->read(learnStatisticsProvider).equityCurveItems.items().size(), 5u);
        router().pop();
        QCoreApplication::processEvents();
    }
}

// A new choice whose page 1 fails leaves the points shown, and the next
// page continues them: their season and period, never the new choice's.
TEST_F(StatisticsPageTest, AfterAFailedNewChoiceTheNextPageContinuesThePointsShown)
{
    for (const bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "tab" : "period");
        script(kCurve, testing::pageJson(testing::curvePoints(20), 1, 60));
        TrainingStatisticsPage* page = open();
        ASSERT_NE(page, nullptr);
        ReturnRateCurve* curve = page->curve();
        ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 20; }));
        // The season must not be 0: the tab round switches to all time, and the two could not be
        // told apart in the requests.
        const QString season = QString::number(page->selectedSeasonId());
        ASSERT_NE(season, "0");
        const int before = requestCount(kCurve);

        // Page 1 of the new choice fails with a 503, so the choice changes but its points do not
        // arrive.
        double_.addFault("GET", kCurve, service_double::Fault::withStatus(503, QStringLiteral("busy")));
        if (byTab) {
            tapTab(0);
        } else {
            ASSERT_TRUE(click(QStringLiteral("periodDay")));
        }
        ASSERT_TRUE(waitForRequest(kCurve, before + 1));
        // The failed request did carry the new choice. This matters for the checks below, where
        // the next page has to go back to the old one.
        EXPECT_EQ(lastQuery(kCurve, "season_id"), byTab ? "0" : season);
        settled();
        ASSERT_EQ(curve->pointCount(), 20);

        script(kCurve, testing::pageJson(testing::curvePoints(20, 20), 2, 60));
        // Scrolled again until the failed page 1 is in and page 2 asked for.
        ASSERT_TRUE(waitUntil([&] {
            // Moving to the start first makes each try a real scroll to the end. A try that comes
            // before the failure is in may ask for nothing, so it is repeated until the count
            // moves.
            curve->scrollBar()->setValue(0);
            scrollToFarEnd(curve);
            // One request for the failed page 1 and one for page 2.
            return requestCount(kCurve) >= before + 2;
        }));
        EXPECT_EQ(lastQuery(kCurve, "page"), "2");
        // Page 2 of the new choice would put points of another season or period behind the 20
        // shown, so both parameters must be the old ones.
        EXPECT_EQ(lastQuery(kCurve, "season_id"), season);
        EXPECT_EQ(lastQuery(kCurve, "period"), "all");
        EXPECT_TRUE(waitUntil([&] { return curve->pointCount() == 40; }));
        router().pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(StatisticsPageTest, ATabChosenDuringTheFirstLoadGetsOnlyItsOwnFigures)
{
    // The opening season's figures, curve and radar are slow.
    script(kSeasonStats, testing::seasonStatsJson(), 400);
    // Two replies are lined up for the curve and for the radar: a slow one that the opening season
    // takes and a quick one for the tab chosen next. Their contents differ, 5 points against 2 and
    // 90 against 10, so the final state shows whose reply was kept.
    script(kCurve, testing::pageJson(testing::curvePoints(5, 0, 1.5), 1, 5), 400);
    script(
        kRadar,
        Json{{"profitability", 90.0}, {"timing", 90.0}, {"activity", 90.0}, {"discipline", 90.0}, {"win_rate", 90.0}},
        400);
    script(kCurve, testing::pageJson(testing::curvePoints(2), 1, 2));
    script(
        kRadar,
        Json{{"profitability", 10.0}, {"timing", 20.0}, {"activity", 30.0}, {"discipline", 40.0}, {"win_rate", 50.0}});
    // Pushed directly and not through open(), which would wait until the first load is over.
    auto* page = qobject_cast<TrainingStatisticsPage*>(push(kStatisticsPage));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kSeasonStats));
    const QString opening = QString::number(page->selectedSeasonId());
    ASSERT_NE(opening, "0");
    ASSERT_TRUE(waitForRequest(kCurve));
    ASSERT_TRUE(waitForRequest(kRadar));
    // Requests from here on were made after the three of the opening season had gone out, so they
    // must belong to the new choice.
    const std::size_t mark = double_.requests().size();
    // The user picks all time while the opening season still loads.
    tapTab(0);
    ASSERT_TRUE(waitForRequest(kProfile));
    settled();
    ASSERT_TRUE(allRepliesIn());

    // Looks at what was sent, not just at what is shown: a late step of the first load that still
    // asked for the opening season would be caught here.
    for (std::size_t i = mark; i < double_.requests().size(); ++i) {
        const auto& request = double_.requests()[i];
        if (request.path == kRadar || request.path == kCurve || request.path == kSeasonStats) {
            EXPECT_EQ(request.queryValue(QStringLiteral("season_id")), "0") << request.path.toStdString();
        }
    }
    EXPECT_EQ(page->selectedTab(), 0);
    // The 2 points and the value of 10 are those of the quick replies, so the slow ones came in
    // later without replacing them.
    EXPECT_EQ(page->curve()->pointCount(), 2);
    EXPECT_DOUBLE_EQ(root_->read(learnStatisticsProvider).trainingRadar.profitability(), 10.0);
    EXPECT_EQ(find(QStringLiteral("rankBadge")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsSpinner")), nullptr);
}

TEST_F(StatisticsPageTest, ANewSeasonListKeepsTheChosenSeasonOrOpensTheLastOne)
{
    const auto season = [](int id) {
        return Json{{"id", id},
                    {"name", "Season " + std::to_string(id)},
                    {"start_date", "2025-01-01T00:00:00"},
                    {"end_date", "2025-03-31T23:59:59"},
                    {"is_active", false},
                    {"initial_rank_score", 1000.0},
                    {"config", {{"principal", 100000.0}, {"max_sessions_per_day", 20}}}};
    };
    // Season 2 is last in the list, so the page opens it, and the first case below starts from
    // there.
    script(kSeasonList, Json::array({season(1), season(2)}));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->selectedSeasonId(), 2);
    struct Case {
        const char* what;
        std::vector<int> ids;
        std::int64_t selected;
        bool reloads;
    };
    // The order of the cases matters, as the second starts from the season the first one kept. In
    // the first list season 2 moves from tab 2 to tab 1 and stays chosen. The second list lacks
    // it, so the last entry is opened: season 1, last by position and not by number.
    const Case cases[] = {
        {"the chosen season moved", {2, 3}, 2, false},
        {"the chosen season is gone", {5, 1}, 1, true},
    };
    LearnStatisticsNotifier* notifier = root_->notifier(learnStatisticsProvider);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json list = Json::array();
        for (const int id : c.ids) {
            list.push_back(season(id));
        }
        script(kSeasonList, list);
        const int stats = requestCount(kSeasonStats);
        // Runs the event loop until the coroutine has finished, so the new list is in before the
        // checks.
        QCoro::waitFor(notifier->getSeasonList());
        if (c.reloads) {
            EXPECT_TRUE(waitForRequest(kSeasonStats, stats + 1));
        } else {
            ASSERT_TRUE(allRepliesIn()); // a reload that must not come would be back
        }
        settled();
        EXPECT_EQ(page->selectedSeasonId(), c.selected);
        // Checks the tab as well as the id: after a move, an index left as it was would mark
        // another season's tab.
        EXPECT_EQ(tabs()->tabText(page->selectedTab()), QString::fromStdString("Season " + std::to_string(c.selected)));
        // Keeping the season must not load its figures again, while a replaced season loads them
        // once.
        EXPECT_EQ(requestCount(kSeasonStats), stats + (c.reloads ? 1 : 0));
        if (c.reloads) {
            EXPECT_EQ(lastQuery(kSeasonStats, "season_id"), QString::number(c.selected));
        }
    }
}

TEST_F(StatisticsPageTest, RadarShowsTheFiveAbilitiesClockwiseFromTheTop)
{
    // The fields are sent in another order than the axes are drawn: win_rate comes last here but
    // has the third axis. The five values differ, so a swapped axis is noticed.
    script(kRadar, Json{{"profitability", 80.0}, {"timing", 60.0}, {"activity", 40.0}, {"discipline", 70.0},
                        {"win_rate", 55.0}});
    open();
    auto* view = find<toolkit::RadarChart>(QStringLiteral("abilityRadarChart"));
    ASSERT_NE(view, nullptr);
    const toolkit::RadarLayout layout = view->currentLayout();
    const QPolygonF corners = view->corners();
    ASSERT_EQ(corners.size(), 5);
    // Each value at its axis, 72° apart clockwise from the top, at its share
    // of the ring.
    const double values[] = {80, 60, 55, 70, 40};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QPointF out = corners[i] - layout.centre;
        // Screen y grows downwards, so atan2(x, -y) measures clockwise from the top. Adding 360
        // before fmod brings the left half into range: -72 becomes 288, the last axis.
        const double angle = std::fmod(std::atan2(out.x(), -out.y()) * 180 / std::numbers::pi + 360, 360);
        EXPECT_NEAR(angle, i * 72.0, 0.01);
        // The ring's radius stands for a value of 88 here, so the largest value, 80, reaches about
        // 0.909 of the way and no corner touches the ring.
        EXPECT_NEAR(std::hypot(out.x(), out.y()) / layout.radius, values[i] / 88.0, 1e-6);
    }
    // Each title at its axis, turned to the axis' angle.
    const S& s = S::current();
    // The same axis order as the values above, so a title can't end up beside another ability's
    // corner.
    const QStringList titles{s.profitability(), s.timing(), s.winRate(), s.discipline(), s.activity()};
    ASSERT_EQ(layout.titles.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.titles[static_cast<std::size_t>(i)].text, titles[i]);
        EXPECT_DOUBLE_EQ(layout.titles[static_cast<std::size_t>(i)].angle, i * 72.0);
    }
}

// What the curve paints: the area under the line ends at the line itself,
// neither above it (at a trough) nor short of it (at a peak).
TEST_F(StatisticsPageTest, TheCurvesAreaEndsAtItsLine)
{
    std::vector<Json> points;
    // Neighbouring points alternate between 1.0 and 1.3, which gives a peak or a trough at each
    // point. Twelve points are past the limit for markers, which would cover the line at those
    // places.
    for (int i = 0; i < 12; ++i) {
        points.push_back(Json{{"time", "2024-03-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1)},
                              {"value", i % 2 == 0 ? 1.0 : 1.3}});
    }
    script(kCurve, testing::pageJson(points, 1, 12));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->curve()->pointCount(), 12);
    auto* view = find<QWidget>(QStringLiteral("returnRateChart"));
    ASSERT_NE(view, nullptr);
    const QImage image = view->grab().toImage();
    const QColor line = view->palette().color(QPalette::Link);
    const QColor ground = image.pixelColor(2, 2);
    // The area is the line's colour, faint: red falls against blue as it does
    // from the ground to the line (a grey grid line lowers both alike).
    const auto lean = [](const QColor& c) { return c.red() - c.blue(); };
    // The sign tells which way the line's colour pulls away from the ground. If it were 0, tinted
    // could not recognise the area, so the test stops there.
    const int towardsLine = lean(line) - lean(ground);
    ASSERT_NE(towardsLine, 0);
    const auto tinted = [&](int x, int y) {
        // Tinted means shifted in the line's direction by more than 6, which leaves out small
        // differences of the ground itself.
        const int shift = lean(image.pixelColor(x, y)) - lean(ground);
        return shift * towardsLine > 0 && std::abs(shift) > 6;
    };
    const auto onLine = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        // The channel that differs most decides, so a pixel has to be close to the line in red,
        // green and blue alike.
        return std::max({std::abs(pixel.red() - line.red()), std::abs(pixel.green() - line.green()),
                         std::abs(pixel.blue() - line.blue())}) < 60;
    };
    int columns = 0;
    QStringList above;
    QStringList short_;
    // Goes through the image column by column: finds the highest and lowest line pixel, then
    // checks the area above the one and below the other.
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (onLine(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        if (top < 0) {
            continue;
        }
        ++columns;
        // A tinted pixel above the line and off its smoothed edge.
        const auto nearLine = [&](int px, int py) {
            // The 3 pixels around are searched because the line's smoothed edge is a mix of line
            // and ground and would otherwise count as area.
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() && onLine(nx, ny)) {
                        return true;
                    }
                }
            }
            return false;
        };
        for (int y = 0; y < top; ++y) {
            if (tinted(x, y) && !nearLine(x, y)) {
                above << QStringLiteral("%1,%2").arg(x).arg(y);
                // One hit is enough to report the column; the next pixels would just lengthen the
                // message.
                break;
            }
        }
        // Right under the line the area shows, where it shows further down.
        bool below = false;
        // Starts 4 pixels under the line, clear of its edge, and looks 20 rows down. Columns
        // without area there are not judged, since there is nothing that could fall short.
        for (int y = bottom + 4; y < std::min(image.height(), bottom + 24); ++y) {
            below = below || tinted(x, y);
        }
        if (below && !tinted(x, bottom + 3)) {
            short_ << QString::number(x);
        }
    }
    // Guards the two checks below: if the line were not found, both lists would be empty and the
    // test would pass without having looked at anything.
    EXPECT_GT(columns, image.width() / 2);
    EXPECT_TRUE(above.isEmpty()) << "area above the line at " << above.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(short_.isEmpty()) << "area short of the line at x " << short_.join(QLatin1Char(' ')).toStdString();
}

// What the radar paints: the values' outline closes from the last corner to
// the first, and no line runs from the centre to a corner.
TEST_F(StatisticsPageTest, RadarIsAClosedPentagonWithoutASpokeOfItsOwn)
{
    script(
        kRadar,
        Json{{"profitability", 80.0}, {"timing", 60.0}, {"activity", 40.0}, {"discipline", 70.0}, {"win_rate", 55.0}});
    open();
    auto* view = find<toolkit::RadarChart>(QStringLiteral("abilityRadarChart"));
    ASSERT_NE(view, nullptr);
    const QImage image = view->grab().toImage();
    const QColor outline = view->palette().color(QPalette::Link);
    // How close the pixels around a point come to the outline's colour (the
    // largest difference of a channel; 0 is the outline itself).
    const auto outlineNear = [&](QPointF at) {
        // Starts at the largest difference a channel can have, so the first pixel read sets the
        // value. Taking the best of 3 × 3 pixels allows for a rounded position and a thin line.
        int closest = 255;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor pixel = image.pixelColor(at.toPoint() + QPoint(dx, dy));
                closest =
                    std::min(closest,
                             std::max({std::abs(pixel.red() - outline.red()), std::abs(pixel.green() - outline.green()),
                                       std::abs(pixel.blue() - outline.blue())}));
            }
        }
        return closest;
    };
    const QPointF centre = view->currentLayout().centre;
    const QPolygonF corners = view->corners();
    // The outline's edge from activity back to profitability.
    EXPECT_LT(outlineNear((corners[4] + corners[0]) / 2), 40);
    // Between the centre and each corner: the fill over the grid only.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The shares stay away from the centre, where the axes meet, and from the corner, where
        // the outline itself passes. A spoke would bring the difference down as on the edge above;
        // more than 100 means no outline colour is near.
        for (const double share : {0.3, 0.5, 0.7}) {
            EXPECT_GT(outlineNear(centre + (corners[i] - centre) * share), 100);
        }
    }
}

// A change of the abilities while the radar shows glides there linearly in
// 150 ms from what is drawn.
TEST_F(StatisticsPageTest, RadarChangesGlideLinearly)
{
    // Animation time moves through advanceBy below, so the glide can be checked at exact moments
    // and not against the wall clock.
    testing::ManualAnimationDriver time;
    // Both lists are in axis order, as shownValues returns them; radarJson puts each value under
    // its field name. The win rate is 55 in both, so one axis has to stand still.
    const std::vector<double> before{80, 60, 55, 70, 40};
    const std::vector<double> after{20, 90, 55, 10, 60};
    const auto radarJson = [](const std::vector<double>& v) {
        return Json{
            {"profitability", v[0]}, {"timing", v[1]}, {"win_rate", v[2]}, {"discipline", v[3]}, {"activity", v[4]}};
    };
    script(kRadar, radarJson(before));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    auto* view = find<toolkit::RadarChart>(QStringLiteral("abilityRadarChart"));
    ASSERT_NE(view, nullptr);
    // The first abilities arrive under the spinner: shown at once.
    EXPECT_FALSE(view->isGliding());
    EXPECT_EQ(view->shownValues(), before);

    // The selected tab again: its figures first, then the new abilities,
    // which arrive with the figures on screen.
    script(kSeasonStats, testing::seasonStatsJson({{"session_count", 42}}));
    auto held = service_double::Fault::rawBody(QByteArray::fromStdString(radarJson(after).dump()));
    // The radar's reply is held back until the test releases it. If it came before the figures, it
    // would arrive under the spinner and be shown at once, without a glide.
    double_.addFault("GET", kRadar, held.hold());
    tapTab(page->selectedTab());
    ASSERT_TRUE(waitUntil([&] {
        return double_.heldReplies() == 1 && root_->read(learnStatisticsProvider).seasonStatsModel.sessionCount() == 42;
    }));
    ASSERT_TRUE(double_.releaseHeld());
    settled();
    ASSERT_NE(find(QStringLiteral("abilityRadarChart")), nullptr);

    // The expected value is the straight line between old and new: the first axis goes from 80 to
    // 20 and must show 50 halfway.
    const auto expectShown = [&](double progress) {
        const std::vector<double> shown = view->shownValues();
        ASSERT_EQ(shown.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(shown[i], before[i] + (after[i] - before[i]) * progress, 1e-6) << progress << " axis " << i;
        }
    };
    EXPECT_TRUE(view->isGliding());
    // Right after the reply the old values are still drawn; a glide that began elsewhere would
    // make the radar jump.
    expectShown(0);
    // 75 of 150 ms. With an eased curve in place of a linear one, the quarter points would differ
    // though the half could match, so the linear claim rests on this one sample.
    time.advanceBy(75);
    expectShown(0.5);
    time.advanceBy(75);
    expectShown(1);
    EXPECT_FALSE(view->isGliding());
}

// New points of the curve (a period tap, which leaves the card on screen)
// glide there linearly in 150 ms, the Y range with them.
TEST_F(StatisticsPageTest, CurveChangesGlideLinearly)
{
    testing::ManualAnimationDriver time;
    script(kCurve, testing::pageJson(testing::curvePoints(5, 0, 1.0), 1, 5));
    TrainingStatisticsPage* page = open();
    ASSERT_NE(page, nullptr);
    ReturnRateCurve* curve = page->curve();
    ASSERT_TRUE(waitUntil([&] { return curve->pointCount() == 5; }));
    // Taken before the new points arrive, as these are the values the glide starts from.
    const std::vector<double> before = curve->shownValues();
    const CurveYRange rangeBefore = curve->shownYRange();

    script(kCurve, testing::pageJson(testing::curvePoints(5, 0, 1.2), 1, 5));
    ASSERT_TRUE(click(QStringLiteral("periodDay")));
    // yRange is where the curve is going and shownYRange what is drawn. The old points end at
    // 1.004, so a target above 1.2 means the new points are in while the drawing has yet to move.
    ASSERT_TRUE(waitUntil([&] { return curve->yRange().maxY > 1.2; }));
    // What curvePoints gives for a start of 1.2: each point 0.001 above the one before.
    const std::vector<double> after{1.2, 1.201, 1.202, 1.203, 1.204};
    const CurveYRange rangeAfter = curve->yRange();

    // Values and range must move at the same pace: at half time the first point shows 1.1, between
    // 1.0 and 1.2. If the range jumped ahead, the line would seem to leap although its values
    // glide.
    const auto expectShown = [&](double progress) {
        const std::vector<double> shown = curve->shownValues();
        ASSERT_EQ(shown.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(shown[i], before[i] + (after[i] - before[i]) * progress, 1e-6) << progress << " point " << i;
        }
        EXPECT_NEAR(curve->shownYRange().maxY, rangeBefore.maxY + (rangeAfter.maxY - rangeBefore.maxY) * progress, 1e-6)
            << progress;
        EXPECT_NEAR(curve->shownYRange().minY, rangeBefore.minY + (rangeAfter.minY - rangeBefore.minY) * progress, 1e-6)
            << progress;
    };
    expectShown(0);
    time.advanceBy(75);
    expectShown(0.5);
    time.advanceBy(75);
    expectShown(1);
}

// The rank badge's shadow: its colour at 30 %, blurred over 8 and 4 down,
// so it shows under the badge's lower edge, fading, and barely above it.
TEST_F(StatisticsPageTest, RankBadgeCastsABlurredShadowFourDown)
{
    script(kSeasonStats, testing::seasonStatsJson({{"rank_level", "pro"}}));
    open();
    auto* dashboard = find(QStringLiteral("statisticsDashboard"));
    auto* badge = find(QStringLiteral("rankBadge"));
    ASSERT_NE(dashboard, nullptr);
    ASSERT_NE(badge, nullptr);
    const QImage image = dashboard->grab().toImage();
    // The badge's place within the grabbed image, as the shadow lies outside the badge's own
    // rectangle.
    const QRect box(badge->mapTo(dashboard, QPoint()), badge->size());
    const int x = box.center().x();
    // How far a pixel is from the card's own gradient, read beside the
    // badge out of the shadow's reach, less the gradient's own change there.
    const int below = box.bottom();
    // Compares two pixels of the same row, 40 pixels apart from the badge's left edge outwards, so
    // what the gradient does from top to bottom cancels out.
    const auto apart = [&](int y) {
        const QColor shown = image.pixelColor(x, y);
        const QColor card = image.pixelColor(box.left() - 40, y);
        return std::max({std::abs(shown.red() - card.red()), std::abs(shown.green() - card.green()),
                         std::abs(shown.blue() - card.blue())});
    };
    // What is left between the two columns comes from the gradient running sideways; it is read 30
    // pixels below the badge, where the shadow has ended, and taken off.
    const auto shade = [&](int y) { return std::abs(apart(y) - apart(below + 30)); };
    // The shade has to fall step by step at 3, 6 and 10 pixels and be gone at 24. A hard-edged
    // shadow would be equally dark and then stop.
    EXPECT_GT(shade(below + 3), 20);
    EXPECT_GT(shade(below + 3), shade(below + 6));
    EXPECT_GT(shade(below + 6), shade(below + 10));
    EXPECT_GT(shade(below + 10), 2);
    EXPECT_LE(shade(below + 24), 1);
    // Moved down: fainter above the badge than below it.
    EXPECT_LT(shade(box.top() - 3), shade(below + 3) / 2);
}

// The dashboard's shadow, 6 down and blurred over 12, fades below the card
// past the card's 16 width units of margin, over the card under it.
TEST_F(StatisticsPageTest, DashboardCastsABlurredShadowSixDown)
{
    open();
    auto* dashboard = find(QStringLiteral("statisticsDashboard"));
    auto* scroll = find<QScrollArea>(QStringLiteral("statisticsScroll"));
    ASSERT_TRUE(dashboard != nullptr && scroll != nullptr);
    const int outside = PageMetrics().wi(16);
    // The dashboard widget is larger than the card it paints: the margin around the card is taken
    // off to find the card's edge.
    const QRect card = dashboard->contentsRect().adjusted(outside, outside, -outside, -outside);
    // Grabbed from the viewport and not from the dashboard, because the shadow reaches past the
    // dashboard's own bounds and a grab of the widget would cut it off.
    const QImage image = scroll->viewport()->grab().toImage();
    const QPoint origin = dashboard->mapTo(scroll->viewport(), QPoint());
    const int x = origin.x() + card.center().x();
    const int below = origin.y() + card.bottom();
    const int ground = qGray(scroll->viewport()->palette().color(QPalette::Window).rgb());
    // Measured as the loss of grey against the window's colour, so a larger value means a darker
    // pixel and 0 means bare ground.
    const auto shade = [&](int down) { return ground - qGray(image.pixel(x, below + down)); };
    EXPECT_GT(shade(3), shade(10));
    // The second place lies 4 pixels outside the dashboard's margin, where the shadow would be
    // missing if the widget clipped it.
    EXPECT_GT(shade(10), shade(outside + 4));
    EXPECT_GT(shade(outside + 4), 0) << "past the dashboard's margin";
    // Moved down: fainter above the card than below it.
    EXPECT_LT(ground - qGray(image.pixel(x, origin.y() + card.top() - 3)), shade(3));
}

// The season tabs' band has a line along its bottom only.
TEST_F(StatisticsPageTest, SeasonTabBandHasOnlyItsBottomLine)
{
    open();
    auto* band = find(QStringLiteral("seasonTabBand"));
    ASSERT_NE(band, nullptr);
    const QImage image = band->grab().toImage();
    // The bar's ground: the theme's app bar colour.
    const QRgb fill = lkThemeOf(band->palette()).appBarBg().rgb();
    const int x = band->width() - 2;
    // The mask drops the alpha byte, so the colours are compared and a different opacity value in
    // the image does not matter.
    EXPECT_EQ(image.pixel(x, 0) & 0xFFFFFF, fill & 0xFFFFFF) << "no line along the top";
    EXPECT_EQ(image.pixel(0, band->height() / 2) & 0xFFFFFF, fill & 0xFFFFFF) << "nor down the side";
    EXPECT_NE(image.pixel(x, band->height() - 1) & 0xFFFFFF, fill & 0xFFFFFF) << "the bottom line";
}

TEST_F(StatisticsPageTest, HistoryButtonAndEscape)
{
    open();
    {
        // The expectation lives in this block, so the router's warning is accepted for this one
        // navigation and not for the rest of the test.
        const auto missing = whileMissing({"/training-history"});
        ASSERT_TRUE(click(QStringLiteral("trainingHistoryButton")));
        EXPECT_EQ(router().location(), "/training-history");
    }
    router().pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), kStatisticsPage);
    // Looked up again after the return, so that the key goes to a button that is on screen now.
    QWidget* inPage = find(QStringLiteral("trainingHistoryButton"));
    ASSERT_NE(inPage, nullptr);
    inPage->setFocus();
    // Sent to a button inside the page and not to the page, so Escape must work while a child has
    // the focus.
    QTest::keyClick(inPage, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_NE(router().location(), kStatisticsPage);
}

} // namespace
} // namespace veldrun
