/*
 * Drives a LearnStatisticsNotifier against a scripted service double and checks the state it
 * publishes after paging, refreshing, overlapping loads, failures and release. A test queues
 * replies for a path with addFault, starts a load, lets QCoro::waitFor run the event loop until
 * the load ends, then reads the state and the recorded requests. Replies for one path are used up
 * in the order they were queued, so the order of addFault calls has to match the order of
 * requests. The fixture feeds the notifier a sign-in flag and a reload counter through hooks; the
 * last test goes through the providers in the root scope instead.
 */
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace veldrun {
namespace {

using Json = nlohmann::ordered_json;
using service_double::Fault;
using service_double::ServiceState;

const QString kHistoryPath = QStringLiteral("/api/v1/training/history");
const QString kCurvePath = QStringLiteral("/api/v1/training/season/curve");

// Only the id differs from one session to the next, so the tests can tell sessions apart and check
// their order by id alone.
Json sessionJson(const std::string& id)
{
    return Json{{"id", id},
                {"ts_code", "000001.SZ"},
                {"stock_name", "S"},
                {"train_type", "random"},
                {"principal", 100000},
                {"available_assets", 100000},
                {"holding_shares", 0},
                {"cost_price", 0},
                {"start_history_date", "2024-01-02T00:00:00"},
                {"current_history_date", "2024-02-02T00:00:00"},
                {"expired_at", "2024-03-02T00:00:00"},
                {"status", "completed"},
                {"created_at", "2024-03-01T10:00:00"}};
}

// A reply page of sessions named prefix + index.
QByteArray historyPage(std::int64_t page, std::int64_t total, const std::vector<std::string>& ids)
{
    Json items = Json::array();
    for (const auto& id : ids) {
        items.push_back(sessionJson(id));
    }
    // The size is fixed at 20 however many ids are given, so a page may hold fewer items than it
    // claims. Tests use this to describe a long list with two or three sessions.
    return QByteArray::fromStdString(Json{{"items", items}, {"page", page}, {"size", 20}, {"total", total}}.dump());
}

// Ids count up from first: idsFrom(20, 20) gives s20 to s39, which follows on from idsFrom(0, 20)
// without a gap or a repeat.
std::vector<std::string> idsFrom(int first, int count)
{
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(QStringLiteral("s%1").arg(first + i).toStdString());
    }
    return ids;
}

// Each point has the same value, so the time string is what identifies it in the checks. As with
// historyPage, the size stays 20 even for a single point.
QByteArray curvePage(std::int64_t page, std::int64_t total, const std::vector<std::string>& times)
{
    Json items = Json::array();
    for (const auto& time : times) {
        items.push_back(Json{{"time", time}, {"value", 1.0}});
    }
    return QByteArray::fromStdString(Json{{"items", items}, {"page", page}, {"size", 20}, {"total", total}}.dump());
}

// Gives each test a new notifier and a stored token for the trader account. The protected fields
// are the test's side of the hooks: signedIn is what the notifier is told, userReloads is what it
// asked for.
class LearnStatisticsTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        // The first hook reads signedIn whenever it is called, so a test can sign out after the
        // notifier is built. Both lambdas hold a pointer to the fixture, so the notifier must not
        // use them once the fixture is gone.
        notifier = std::make_unique<LearnStatisticsNotifier>(
            LearnStatisticsHooks{[this] { return signedIn; }, [this] { ++userReloads; }});
    }

    const LearnStatisticsState& state() const { return notifier->state(); }

    // Keeps the order of the list, so comparing the result checks order and duplicates as well as
    // content.
    std::vector<std::string> historyIds() const
    {
        std::vector<std::string> ids;
        for (const auto& session : state().trainingHistory.items()) {
            ids.push_back(session.id());
        }
        return ids;
    }

    // Queues one reply for one history request. The page number here is only what the body says;
    // it need not match the page that the notifier asks for.
    void replyHistory(std::int64_t page, std::int64_t total, const std::vector<std::string>& ids)
    {
        double_.addFault("GET", kHistoryPath, Fault::rawBody(historyPage(page, total, ids)));
    }

    bool signedIn = true;
    int userReloads = 0;
    // Declared after the fields that its hooks touch, so it is destroyed before them.
    std::unique_ptr<LearnStatisticsNotifier> notifier;
};

TEST_F(LearnStatisticsTest, PagesUntilTheTotalIsReached)
{
    // 45 sessions in pages of 20 make 20 + 20 + 5, with ids s0 to s44. The refresh takes the first
    // page and the two calls after it take the others.
    replyHistory(1, 45, idsFrom(0, 20));
    replyHistory(2, 45, idsFrom(20, 20));
    replyHistory(3, 45, idsFrom(40, 5));
    QCoro::waitFor(notifier->refreshHistory());
    EXPECT_EQ(userReloads, 1);
    QCoro::waitFor(notifier->getTrainingHistory());
    QCoro::waitFor(notifier->getTrainingHistory());
    EXPECT_EQ(state().trainingHistory.page(), 3);
    EXPECT_EQ(historyIds(), idsFrom(0, 45));

    // The list is complete, so this fourth call must not send a request: the count stays at three.
    QCoro::waitFor(notifier->getTrainingHistory());
    EXPECT_EQ(double_.requestsTo(kHistoryPath).size(), 3u);
    const auto pages = double_.requestsTo(kHistoryPath);
    EXPECT_EQ(pages[1].queryValue("page"), QStringLiteral("2"));
    EXPECT_EQ(pages[2].queryValue("page"), QStringLiteral("3"));
}

TEST_F(LearnStatisticsTest, RefreshAndNextPageKeepReplyOrder)
{
    // Deliberately not in alphabetical order, so a notifier that sorted its items would fail here.
    replyHistory(1, 25, {"C", "A", "B"});
    QCoro::waitFor(notifier->refreshHistory());
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"C", "A", "B"}));

    // A next page is appended as it came.
    replyHistory(1, 25, idsFrom(0, 20));
    QCoro::waitFor(notifier->refreshHistory());
    // A, B and C would sort ahead of s0, so finding them at the end shows that the page was
    // appended and not merged by id.
    replyHistory(2, 25, {"A", "B", "C"});
    QCoro::waitFor(notifier->getTrainingHistory());
    auto expected = idsFrom(0, 20);
    expected.insert(expected.end(), {"A", "B", "C"});
    EXPECT_EQ(historyIds(), expected);
    EXPECT_EQ(state().trainingHistory.total(), 25);
    EXPECT_FALSE(state().isLoading);

    // A refresh replaces the whole list with its first page.
    replyHistory(1, 2, {"Y", "X"});
    QCoro::waitFor(notifier->refreshHistory());
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"Y", "X"}));
    EXPECT_EQ(state().trainingHistory.page(), 1);
}

TEST_F(LearnStatisticsTest, FailedRefreshKeepsTheItems)
{
    // The body claims page 2 although a refresh asks for the first page. The check on page() below
    // expects 1, so the number in the body must not leak into the state.
    replyHistory(2, 45, {"A", "B"});
    QCoro::waitFor(notifier->refreshHistory());
    double_.addFault("GET", kHistoryPath, Fault::withStatus(503, QStringLiteral("down")));
    QCoro::waitFor(notifier->refreshHistory());
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(state().errorMessage, QStringLiteral("down"));
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(state().trainingHistory.page(), 1);
    // The first refresh accounts for this one reload; the failed one must not add a second.
    EXPECT_EQ(userReloads, 1);
}

TEST_F(LearnStatisticsTest, FiltersAreSentOnlyWithText)
{
    // An unset date and empty strings must both count as no filter. No reply is queued, so the
    // double answers these requests by itself.
    QCoro::waitFor(notifier->refreshHistory({std::nullopt, QString(), QString(), QString()}));
    QCoro::waitFor(notifier->refreshHistory({QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"),
                                             QStringLiteral("平安"), QStringLiteral("limit_up")}));
    const auto sent = double_.requestsTo(kHistoryPath);
    ASSERT_EQ(sent.size(), 2u);
    // Comparing the whole list of names also catches a filter that is sent with an empty value,
    // which a check on single values could miss.
    EXPECT_EQ(sent[0].queryNames(), (std::vector<QString>{QStringLiteral("page"), QStringLiteral("size")}));
    EXPECT_EQ(sent[1].queryValue("query"), QStringLiteral("平安"));
    EXPECT_EQ(sent[1].queryValue("train_type"), QStringLiteral("limit_up"));
    EXPECT_EQ(sent[1].queryValue("start_date"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(sent[1].queryValue("end_date"), QStringLiteral("2024-12-31"));
}

TEST_F(LearnStatisticsTest, SignedOutLoadsNothing)
{
    signedIn = false;
    // Being signed out is not a failure: the load reports success, sends nothing and leaves no
    // loading flag set.
    EXPECT_TRUE(QCoro::waitFor(notifier->refreshHistory()).succeeded());
    EXPECT_TRUE(QCoro::waitFor(notifier->getTrainingProfile()).succeeded());
    EXPECT_TRUE(double_.requests().empty());
    EXPECT_FALSE(state().isHistoryLoading);
    EXPECT_FALSE(state().isLoading);
}

TEST_F(LearnStatisticsTest, ARefreshDropsAnOlderNextPage)
{
    replyHistory(1, 45, idsFrom(0, 20));
    QCoro::waitFor(notifier->refreshHistory());
    // The delay keeps page 2 on its way while the refresh below starts and finishes.
    double_.addFault("GET", kHistoryPath, Fault::rawBody(historyPage(2, 45, {"late"})).delay(200));
    auto next = notifier->getTrainingHistory();
    // Scrolling again while the page loads asks for nothing more.
    QCoro::waitFor(notifier->getTrainingHistory());
    replyHistory(1, 45, {"fresh"});
    QCoro::waitFor(notifier->refreshHistory());
    // The late reply has to be in before the list is checked; otherwise the test could pass simply
    // because nothing had arrived yet.
    QCoro::waitFor(std::move(next));
    EXPECT_EQ(historyIds(), (std::vector<std::string>{"fresh"}));
    // The two refreshes and one next page make three; the repeated scroll added none.
    EXPECT_EQ(double_.requestsTo(kHistoryPath).size(), 3u);
}

TEST_F(LearnStatisticsTest, EquityCurvePageOneReplacesLaterPagesAppend)
{
    // One reply each for the first page, the next page and the reload that follows.
    double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(1, 30, {"t1", "t2"})));
    double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(2, 30, {"t3"})));
    double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(1, 30, {"n1"})));
    const auto times = [this] {
        std::vector<std::string> out;
        for (const auto& point : state().equityCurveItems.items()) {
            out.push_back(point.time());
        }
        return out;
    };
    QCoro::waitFor(notifier->getEquityCurve(0));
    QCoro::waitFor(notifier->getMoreEquityCurve());
    EXPECT_EQ(times(), (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(state().equityCurveItems.page(), 2);
    QCoro::waitFor(notifier->getEquityCurve(0));
    EXPECT_EQ(times(), (std::vector<std::string>{"n1"}));

    const auto sent = double_.lastRequestTo(kCurvePath);
    ASSERT_TRUE(sent.has_value());
    // Season 0 is sent like any other id and not dropped as if it were unset. The period was not
    // passed either, so "all" is the notifier's default.
    EXPECT_EQ(sent->queryValue("season_id"), QStringLiteral("0"));
    EXPECT_EQ(sent->queryValue("period"), QStringLiteral("all"));
    EXPECT_EQ(sent->queryValue("size"), QStringLiteral("20"));

    // Page 1 of 20 is short of the total of 30, so a next page is really requested here. Its
    // failure sets the message and leaves the points alone.
    double_.addFault("GET", kCurvePath, Fault::withStatus(500, QStringLiteral("no curve")));
    QCoro::waitFor(notifier->getMoreEquityCurve());
    EXPECT_EQ(state().errorMessage, QStringLiteral("no curve"));
    EXPECT_EQ(times(), (std::vector<std::string>{"n1"}));
}

// The notifier pages the curve: the next page of the same season and
// period, one at a time, and only while more remain.
TEST_F(LearnStatisticsTest, EquityCurveAsksForOneNextPageAtATimeWhileMoreRemain)
{
    // No next page before a first one.
    EXPECT_FALSE(state().hasMoreCurve);
    // With no series loaded there is nothing to continue, so the call succeeds without a request.
    EXPECT_TRUE(QCoro::waitFor(notifier->getMoreEquityCurve()).succeeded());
    EXPECT_TRUE(double_.requestsTo(kCurvePath).empty());

    // More pages remain because 1 × 20 is below 30; the single point in the body does not count.
    double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(1, 30, {"t1"})));
    QCoro::waitFor(notifier->getEquityCurve(5, QStringLiteral("day")));
    EXPECT_TRUE(state().hasMoreCurve);
    double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(2, 30, {"t2"})).delay(300));
    auto next = notifier->getMoreEquityCurve();
    // The second call ends as outdated and sends nothing, while the first one carries on and
    // succeeds.
    EXPECT_TRUE(QCoro::waitFor(notifier->getMoreEquityCurve()).outdated) << "a page is on its way";
    EXPECT_TRUE(QCoro::waitFor(std::move(next)).succeeded());
    ASSERT_EQ(double_.requestsTo(kCurvePath).size(), 2u);
    const auto sent = double_.lastRequestTo(kCurvePath);
    // getMoreEquityCurve takes no arguments, so season 5 and "day" must have been remembered from
    // the first page.
    EXPECT_EQ(sent->queryValue("season_id"), QStringLiteral("5"));
    EXPECT_EQ(sent->queryValue("period"), QStringLiteral("day"));
    EXPECT_EQ(sent->queryValue("page"), QStringLiteral("2"));
    // 2 × 20 points reach the total of 30: nothing more is asked for.
    EXPECT_FALSE(state().hasMoreCurve);
    EXPECT_TRUE(QCoro::waitFor(notifier->getMoreEquityCurve()).succeeded());
    EXPECT_EQ(double_.requestsTo(kCurvePath).size(), 2u);
}

TEST_F(LearnStatisticsTest, EquityCurveOfTheNewestSeasonOrPeriodWins)
{
    const auto times = [this] {
        std::vector<std::string> out;
        for (const auto& point : state().equityCurveItems.items()) {
            out.push_back(point.time());
        }
        return out;
    };
    struct Case {
        const char* name;
        // Else page 1 of lateSeason.
        bool nextPage;
        // Used only when nextPage is false.
        std::int64_t lateSeason;
        std::int64_t latePage;
    };
    // A late page 2 of the old series, and a late page 1 of another season.
    for (const Case& c : {Case{"later page", true, 0, 2}, Case{"first page", false, 7, 1}}) {
        SCOPED_TRACE(c.name);
        double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(1, 30, {"o1"})));
        // Starts each case from a known series, since both cases share one notifier.
        QCoro::waitFor(notifier->getEquityCurve(0));
        double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(c.latePage, 30, {"late"})).delay(300));
        auto late = c.nextPage ? notifier->getMoreEquityCurve() : notifier->getEquityCurve(c.lateSeason);
        double_.addFault("GET", kCurvePath, Fault::rawBody(curvePage(1, 30, {"n1", "n2"})));
        // The season is the same as in the first load and only the period differs, so in the
        // "later page" case the season alone could not show that the late page is stale.
        QCoro::waitFor(notifier->getEquityCurve(0, QStringLiteral("month")));
        // Waits for the delayed reply, so that it has had its chance to overwrite the newer
        // points.
        QCoro::waitFor(std::move(late));
        EXPECT_EQ(times(), (std::vector<std::string>{"n1", "n2"}));
        EXPECT_EQ(state().equityCurveItems.page(), 1);
    }
}

TEST_F(LearnStatisticsTest, HistoryRefreshAndOtherLoadsKeepTheirOwnFlags)
{
    // Delays long enough that an undelayed profile load ends well inside
    // them, even on a loaded machine or under the sanitizers.
    constexpr int kSlowMs = 1500;
    double_.addFault("GET", kHistoryPath, Fault::rawBody(historyPage(1, 1, {"h"})).delay(kSlowMs));
    auto refresh = notifier->refreshHistory();
    EXPECT_TRUE(state().isHistoryLoading);
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(QCoro::waitFor(notifier->getTrainingProfile()).succeeded());
    // The profile finishing does not end the refresh.
    EXPECT_TRUE(state().isHistoryLoading);
    EXPECT_FALSE(state().isLoading);

    // Answered well after the refresh, so the two replies never land together.
    double_.addFault("GET", QStringLiteral("/api/v1/training/profile"), Fault::delayed(2 * kSlowMs));
    auto profile = notifier->getTrainingProfile();
    QCoro::waitFor(std::move(refresh));
    EXPECT_FALSE(state().isHistoryLoading);
    EXPECT_TRUE(state().isLoading);
    EXPECT_TRUE(QCoro::waitFor(std::move(profile)).succeeded());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(LearnStatisticsTest, ProfileSeasonsRadarAndStatsFromTheService)
{
    EXPECT_TRUE(QCoro::waitFor(notifier->getTrainingProfile()).succeeded());
    EXPECT_FALSE(state().profileModel.userId().empty());

    EXPECT_TRUE(QCoro::waitFor(notifier->getSeasonList()).succeeded());
    ASSERT_FALSE(state().seasonList.empty());
    // Taken from the service's own list, so the radar and stats calls name a season that exists
    // there.
    const std::int64_t last = state().seasonList.back().id();

    EXPECT_TRUE(QCoro::waitFor(notifier->getTrainingRadar(last)).succeeded());
    EXPECT_TRUE(QCoro::waitFor(notifier->getSeasonStats(last)).succeeded());
    EXPECT_EQ(state().seasonStatsModel.seasonId(), last);
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(state().errorMessage.isEmpty());

    // No season has this id, so the load fails. The outcome and the state must carry the same
    // text.
    const LoadOutcome missing = QCoro::waitFor(notifier->getSeasonStats(999'999));
    ASSERT_TRUE(missing.failure.has_value());
    EXPECT_EQ(*missing.failure, state().errorMessage);
    EXPECT_FALSE(state().errorMessage.isEmpty());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(LearnStatisticsTest, EmptySeasonListWorks)
{
    // The season list is a bare array, without the items, page and total that wrap history and
    // curve pages.
    double_.addFault("GET", QStringLiteral("/api/v1/training/season/list"), Fault::rawBody("[]"));
    EXPECT_TRUE(QCoro::waitFor(notifier->getSeasonList()).succeeded());
    EXPECT_TRUE(state().seasonList.empty());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(LearnStatisticsTest, AReleasedNotifierIgnoresTheReply)
{
    double_.addFault("GET", QStringLiteral("/api/v1/training/profile"), Fault::delayed(100));
    // The unique_ptr has to give up ownership first, or the notifier would be deleted twice.
    auto* released = notifier.release(); // dispose deletes it later
    auto profile = released->getTrainingProfile();
    EXPECT_TRUE(released->state().isLoading);
    // Attached after loading has begun, so the change that set isLoading is not counted and any
    // signal seen later comes from after the dispose.
    QSignalSpy changes(released, &LearnStatisticsNotifier::changed);
    released->dispose();
    EXPECT_TRUE(QCoro::waitFor(std::move(profile)).outdated);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(LearnStatisticsTest, TheHolderFollowsTheSignInAndIsReleasedWhenUnwatched)
{
    auto watch = root_->watch(learnStatisticsProvider);
    // The root scope has no signed-in user yet, and the stored token alone does not count, so
    // nothing is sent.
    QCoro::waitFor(watch.notifier()->refreshHistory());
    EXPECT_TRUE(double_.requests().empty());

    root_->notifier(authProvider)->setState(AuthState::authenticated(UserModel()));
    replyHistory(1, 1, {"only"});
    QCoro::waitFor(watch.notifier()->refreshHistory());
    EXPECT_EQ(watch.state().trainingHistory.items().size(), 1u);
    // Here the reload goes through the real hook and shows up as a request for the user.
    EXPECT_TRUE(double_.waitForRequests(QStringLiteral("/api/v1/app/me")));

    watch.reset();
    // The release comes some time after the last watch is dropped, so the test has to wait for it
    // before watching again.
    ASSERT_TRUE(waitUntil([&] { return !root_->contains(learnStatisticsProvider); }));
    auto again = root_->watch(learnStatisticsProvider);
    EXPECT_TRUE(again.state().trainingHistory.items().empty());
}

} // namespace
} // namespace veldrun
