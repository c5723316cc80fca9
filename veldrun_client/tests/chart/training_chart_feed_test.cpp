// The training session fed into a chart: the chart's store follows the
// session's loads, steps, trades and reset.
#include "veldrun_client/src/chart/training_chart_feed.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace veldrun {
namespace {

using service_double::ServiceState;

// Blocks the test on a coroutine: QCoro::waitFor runs an event loop until the task finishes and
// returns its result. The task is moved in because a QCoro::Task cannot be copied.
template <class T>
T awaitTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// Joins a real session notifier to a real chart controller through the feed. Tests choose when the
// feed is made, before or after the session starts, because both orders must work.
class TrainingChartFeedTest : public testing::ServiceFixture {
protected:
    // Builds in dependency order: the host needs the root scope, the controller needs the host,
    // and the handle needs the controller. The token is stored first, so later session calls find
    // a signed-in user.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>());
        host = std::make_unique<DefaultLumoKlineConfiguration>(toolkit::Ref(root_.get(), nullptr));
        chart = std::make_unique<lumo_kline::LumoKlineController>(*host);
        chart->initState();
        chart->setMainSize({960, 300});
        handle = std::make_unique<lumo_kline::KlineChart>(*chart);
    }
    // Takes down the feed before the chart it writes to, and the host after the chart built on it.
    // dispose() runs while the controller and host both still exist.
    void TearDown() override
    {
        feed.reset();
        chart->dispose();
        chart.reset();
        host.reset();
        ServiceFixture::TearDown();
    }

    // Creates the session on first use, so the overrides from SetUp are already in place. Later
    // calls in the same test reach the same session.
    LearnCandleNotifier* notifier()
    {
        if (!session) {
            session = SessionHandle::create(*root_);
        }
        return session.notifier();
    }
    void makeFeed(std::optional<int> precision = std::nullopt)
    {
        feed = std::make_unique<TrainingChartFeed>(*notifier(), *handle, precision);
    }
    // The candles the chart holds, newest first.
    lumo_kline::CandleList stored() const { return chart->curKlineData().list(); }

    std::unique_ptr<DefaultLumoKlineConfiguration> host;
    std::unique_ptr<lumo_kline::LumoKlineController> chart;
    std::unique_ptr<lumo_kline::KlineChart> handle;
    std::unique_ptr<TrainingChartFeed> feed;
    SessionHandle session;
};

TEST_F(TrainingChartFeedTest, ChartHoldsTheShownCandlesAndTheTradeMarker)
{
    makeFeed();
    ASSERT_TRUE(awaitTask(notifier()->startTraining(TrainType::random)).succeeded());
    // The app leaves the candles as read; the chart prepares its own.
    const lumo_kline::CandleList first = stored();
    // The start shows 61 candles; the three steps below bring the list to 64.
    ASSERT_EQ(first.size(), 61u);
    for (const lumo_kline::CandlePtr& candle : notifier()->replayList()) {
        // A replay candle the chart does not hold yet must still have its close unconverted.
        // Candles found in the chart's list are skipped, since the chart may have prepared them.
        if (std::find(first.begin(), first.end(), candle) == first.end()) {
            EXPECT_FALSE(candle->close().isDouble()) << candle->ts;
        }
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::shown);
    }
    // Read after the steps, so the comparison below counts only repaints that come with the trade.
    const int repaints = chart->repaintChartNotifier().value();
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);

    const lumo_kline::CandleList& shown = notifier()->state().curlist;
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(stored(), shown);
    EXPECT_EQ(chart->curDataKey(), "random-1D");
    // The list is newest first, so the front candle is the one traded on, and it carries the
    // bought quantity of 100.
    EXPECT_EQ(stored().front()->buyNum, 100.0);
    EXPECT_GT(chart->repaintChartNotifier().value(), repaints);
    EXPECT_TRUE(stored().front()->close().isDouble());
}

TEST_F(TrainingChartFeedTest, SessionHeldBeforeTheFeedIsShownAtOnce)
{
    // The session starts before any feed exists, so the candles can reach the chart only through
    // the feed's construction.
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("min_random"))).succeeded());
    makeFeed(4);
    EXPECT_EQ(stored(), notifier()->state().curlist);
    ASSERT_TRUE(feed->request().has_value());
    EXPECT_EQ(feed->request()->key(), "min_random-1m");
    EXPECT_EQ(feed->request()->precision, 4);
}

TEST_F(TrainingChartFeedTest, ResetEmptiesTheChartAndANewSessionDoesNotMerge)
{
    makeFeed();
    ASSERT_TRUE(awaitTask(notifier()->startTraining(TrainType::random)).succeeded());
    // One step moves the first session past its starting candles, so leftovers merged into the
    // second session would break the equality below.
    ASSERT_EQ(awaitTask(notifier()->loadNextCandle(false)), StepResult::shown);
    ASSERT_TRUE(awaitTask(notifier()->startTraining(TrainType::random)).succeeded());
    EXPECT_EQ(stored(), notifier()->state().curlist);

    notifier()->reset();
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(feed->request().has_value());
}

} // namespace
} // namespace veldrun
