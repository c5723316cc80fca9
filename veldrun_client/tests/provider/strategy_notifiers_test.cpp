// The strategy and signal notifiers against the service double.
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/tests/support/signed_in_fixture.h"

#include <gtest/gtest.h>

namespace veldrun::strategy_notifiers_test {

using service_double::Fault;
using testing::finish;

const QString kListPath = QStringLiteral("/api/v1/strategy/list");
const QString kRecentPath = QStringLiteral("/api/v1/signals/recent");

class StrategyNotifierTest : public testing::WatchedNotifierFixture<StrategyNotifier, strategyProvider> {
protected:
    // Asks the service for the list only when the state holds none, so this may send one list
    // request. Tests that add a fault on a strategy path or count list requests call it first, or
    // its own load would take the fault or upset the count. When the list is still empty it
    // returns a null string.
    QString firstStrategyId()
    {
        if (state().strategyList.empty()) {
            finish(notifier().getStrategyList());
        }
        return state().strategyList.empty() ? QString()
                                            : QString::fromStdString(state().strategyList.front().id());
    }
};

TEST_F(StrategyNotifierTest, CardTextsOfWinRateAndReturn)
{
    // The win rate is a fraction while the return is already a percentage, so only the first is
    // scaled: 0.6543 becomes "65.4%" and 12.34 becomes "12.3%".
    double_.addFault("GET", kListPath, Fault::rawBody(R"([
        {"id": "s1", "name": "One", "icon_name": "i", "backtest_configs": [], "signal_count": 0,
         "stats_cache": {"c1": {"label": "a", "win_rate": 0.6543, "return_3m": 12.34},
                         "c2": {"label": "b", "win_rate": null, "return_3m": -3.27},
                         "c3": {"label": "c", "return_3m": -0.04},
                         "c4": {"label": "d", "return_3m": 0.04}}},
        {"id": "s2", "name": "Two", "icon_name": "i", "backtest_configs": [], "signal_count": 0,
         "stats_cache": {}}])"));
    finish(notifier().getStrategyList());
    ASSERT_EQ(state().strategyList.size(), 2u);

    struct Case {
        const char* strategy;
        const char* config;
        const char* winRate;
        const char* profit;
    };
    // A win rate that is null (c2) or absent (c3, c4) reads "0.0%", and so does a config or
    // strategy that is empty or unknown. Returns round to one decimal, so -3.27 gives "-3.3%" and
    // 0.04 gives "0.0%".
    const Case cases[] = {
        {"s1", "c1", "65.4%", "12.3%"},
        {"s1", "c2", "0.0%", "-3.3%"},
        {"s1", "c3", "0.0%", "-0.0%"}, // a loss keeps its sign
        {"s1", "c4", "0.0%", "0.0%"},
        {"s1", "", "0.0%", "0.0%"},
        {"s2", "c1", "0.0%", "0.0%"},
        {"missing", "c1", "0.0%", "0.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.strategy) + "/" + c.config);
        const QString strategy = QString::fromLatin1(c.strategy);
        const QString config = QString::fromLatin1(c.config);
        EXPECT_EQ(state().getWinRateStr(strategy, config), QString::fromLatin1(c.winRate));
        EXPECT_EQ(state().getProfitStr(strategy, config), QString::fromLatin1(c.profit));
    }
    // The config comes first here and the strategy second, the reverse of getWinRateStr() and
    // getProfitStr(). Both are strings, so a swap still compiles.
    EXPECT_EQ(state().getStatsFor(QStringLiteral("c1"), QStringLiteral("s1"))->label(), "a");
}

TEST_F(StrategyNotifierTest, FailuresKeepWhatWasThereAndClearLoading)
{
    const QString id = firstStrategyId();
    ASSERT_FALSE(id.isEmpty());
    const std::size_t listed = state().strategyList.size();

    finish(notifier().getStrategyDetail(id));
    ASSERT_TRUE(state().currentDetail);
    EXPECT_EQ(state().currentDetail->detail().id(), id.toStdString());

    // An unknown id fails after a good load: the earlier detail must stay beside the new error
    // message.
    finish(notifier().getStrategyDetail(QStringLiteral("no-such-strategy")));
    EXPECT_EQ(state().currentDetail->detail().id(), id.toStdString());
    EXPECT_EQ(state().errorMessage, "Strategy not found");
    EXPECT_FALSE(state().isLoading);

    // The body is valid JSON, but its id is a number and the other fields are absent. The load
    // fails as a whole and the earlier list stays.
    double_.addFault("GET", kListPath, Fault::rawBody(R"([{"id": 7}])"));
    finish(notifier().getStrategyList());
    EXPECT_EQ(state().strategyList.size(), listed);
    EXPECT_FALSE(state().errorMessage.isEmpty());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(StrategyNotifierTest, ClearDetailWhileLoadingDropsTheReply)
{
    const QString id = firstStrategyId();
    // Added after firstStrategyId(), because the list path also begins with this prefix.
    double_.addFault("GET", QStringLiteral("/api/v1/strategy/*"), Fault::delayed(200));
    auto pending = notifier().getStrategyDetail(id);
    notifier().clearDetail();
    EXPECT_FALSE(state().isLoading) << "the load on its way no longer counts";
    EXPECT_FALSE(state().strategyList.empty());
    // The delayed reply still arrives and is waited for here; it must not bring back the detail
    // that was cleared.
    finish(std::move(pending));
    EXPECT_FALSE(state().currentDetail);
    EXPECT_FALSE(state().isLoading);
}

TEST_F(StrategyNotifierTest, OverlappingRequestsStayLoadingUntilTheLastEnds)
{
    const QString id = firstStrategyId();
    // The list is asked for first but answers 250 ms late, so the detail load below begins and
    // ends inside it.
    double_.addFault("GET", kListPath, Fault::delayed(250));
    auto list = notifier().getStrategyList();
    finish(notifier().getStrategyDetail(id));
    // The detail is in, yet the list load is still the newest of its kind, so the shared flag
    // stays up.
    EXPECT_TRUE(state().isLoading);
    finish(std::move(list));
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(state().currentDetail);
}

// The shared flag is up while the newest load of either kind runs; an
// older list load stalled on its way holds it up no longer.
TEST_F(StrategyNotifierTest, LoadingFollowsTheNewestLoadOfEachKind)
{
    const QString id = firstStrategyId();
    ASSERT_FALSE(id.isEmpty());
    // Counted after firstStrategyId(), which may have sent a list request itself; the wait below
    // is for one more than this.
    const int lists = static_cast<int>(double_.requestsTo(kListPath).size());
    double_.addFault("GET", kListPath, Fault::held());
    auto stalled = notifier().getStrategyList();
    // The held fault must be taken by this request before the next list load goes out, or the
    // newer one would stall instead.
    ASSERT_TRUE(double_.waitForRequests(kListPath, lists + 1));
    EXPECT_TRUE(state().isLoading);
    EXPECT_TRUE(finish(notifier().getStrategyList()).succeeded());
    EXPECT_FALSE(state().isLoading);

    double_.addFault("GET", QStringLiteral("/api/v1/strategy/*"), Fault::held());
    auto detail = notifier().getStrategyDetail(id);
    ASSERT_TRUE(double_.waitForRequests(QStringLiteral("/api/v1/strategy/") + id));
    EXPECT_TRUE(state().isLoading);
    // The stalled list comes: the detail still loads.
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(finish(std::move(stalled)).outdated);
    EXPECT_TRUE(state().isLoading);
    // The first release let the list go, the older of the two held replies; this one frees the
    // detail.
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(finish(std::move(detail)).succeeded());
    EXPECT_FALSE(state().isLoading);
}

using SignalNotifierTest = testing::WatchedNotifierFixture<SignalNotifier, signalProvider>;

TEST_F(SignalNotifierTest, LoadsByTypeAndEmptiesOnFailure)
{
    finish(notifier().getRecentSignals(20, QStringLiteral("BUY")));
    ASSERT_FALSE(state().recentSignals.empty());
    EXPECT_LE(state().recentSignals.size(), 20u);
    for (const TradeSignalModel& signal : state().recentSignals) {
        EXPECT_EQ(signal.signalType(), "BUY");
    }
    // The type must travel in the query, not just be applied to the reply.
    EXPECT_EQ(double_.lastRequestTo(kRecentPath)->queryValue(QStringLiteral("signal_type")), QStringLiteral("BUY"));

    double_.addFault("GET", kRecentPath, Fault::withStatus(500, "no signals"));
    // Unlike the strategy list, the signals are emptied on failure, so BUY signals do not remain
    // after SELL was asked for.
    finish(notifier().getRecentSignals(20, QStringLiteral("SELL")));
    EXPECT_TRUE(state().recentSignals.empty());
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(state().errorMessage, "no signals");

    // No type is given here. The success also clears the error the failed load left.
    finish(notifier().getRecentSignals(5));
    EXPECT_EQ(state().recentSignals.size(), 5u);
    EXPECT_TRUE(state().errorMessage.isEmpty());
}

TEST_F(SignalNotifierTest, QuickTabChangesKeepTheNewestTab)
{
    double_.addFault("GET", kRecentPath, Fault::delayed(250));
    auto sell = notifier().getRecentSignals(20, QStringLiteral("SELL"));
    ASSERT_TRUE(double_.waitForRequests(kRecentPath));  // the slow one is the first
    finish(notifier().getRecentSignals(20, QStringLiteral("BUY")));
    EXPECT_FALSE(state().isLoading) << "the newest tab has answered";
    // The SELL reply comes last but belongs to an older request, so the BUY signals must survive
    // it.
    finish(std::move(sell));
    EXPECT_FALSE(state().isLoading);
    // The loop below would pass on an empty list, so this comes first.
    ASSERT_FALSE(state().recentSignals.empty());
    for (const TradeSignalModel& signal : state().recentSignals) {
        EXPECT_EQ(signal.signalType(), "BUY");
    }
}

} // namespace veldrun::strategy_notifiers_test
