// The stock detail, candle and signal notifiers against the service double.
#include "veldrun_client/src/provider/stock_candles_notifier.h"
#include "veldrun_client/src/provider/stock_detail_notifier.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/tests/support/signed_in_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veldrun::stock_notifiers_test {

using service_double::Fault;
using testing::finish;

// Faults are set and requests looked up on the double by these paths, so they must match what the
// notifiers really ask for. With a wrong path, the check that an empty code sends no request would
// pass without proving anything.
const QString kHistoryPath = QStringLiteral("/api/v1/kline/history");
const QString kDetailPath = QStringLiteral("/api/v1/kline/detail");

// Sets only the code and the bar; the other fields keep their defaults. An empty code is a valid
// argument here and stands for no stock.
lumo_kline::CandleReq requestFor(const char* code)
{
    return lumo_kline::CandleReq{.instId = code, .bar = "1D"};
}

// The comparison is strict, so a repeated timestamp fails too, which catches a page appended
// twice: times 30, 20, 20 give false at i = 2. Lists of zero or one candle pass, so callers check
// the size separately.
bool newestFirst(const lumo_kline::CandleList& list)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i]->ts >= list[i - 1]->ts) {
            return false;
        }
    }
    return true;
}

using StockDetailNotifierTest = testing::WatchedMemberFixture<StockDetailNotifier, stockDetailProvider>;

TEST_F(StockDetailNotifierTest, StackedStockPagesKeepTheirOwnStates)
{
    const auto other = root_->watch(stockDetailProvider(QStringLiteral("600102.VX")));
    const auto otherSignals = root_->watch(stockSignalProvider(QStringLiteral("600102.VX")));
    const auto ownSignals = root_->watch(stockSignalProvider(QStringLiteral("600101.VX")));
    ASSERT_NE(other.notifier(), &notifier());
    ASSERT_NE(otherSignals.notifier(), ownSignals.notifier());
    // The code is built anew here, so this shows that an equal code, not the same string object,
    // leads back to the same notifier.
    EXPECT_EQ(root_->notifier(stockDetailProvider(QStringLiteral("600101.VX"))), &notifier());

    EXPECT_TRUE(finish(notifier().getStockDetailData(requestFor("600101.VX"))).succeeded());
    EXPECT_TRUE(finish(other.notifier()->getStockDetailData(requestFor("600102.VX"))).succeeded());
    finish(ownSignals.notifier()->getStockLatestSignals(QStringLiteral("600101.VX")));
    EXPECT_EQ(state().stockInfo.code(), "600101.VX");
    EXPECT_EQ(other.state().stockInfo.code(), "600102.VX");
    // Signals were fetched only through the first stock's notifier, so the second stock's must
    // still hold nothing.
    EXPECT_TRUE(ownSignals.state().signalsData.has_value());
    EXPECT_FALSE(otherSignals.state().signalsData.has_value());
}

TEST_F(StockDetailNotifierTest, DetailBringsRecordAndFavouriteFlag)
{
    EXPECT_TRUE(finish(notifier().getStockDetailData(requestFor("600101.VX"))).succeeded());
    EXPECT_EQ(state().stockInfo.code(), "600101.VX");
    EXPECT_TRUE(state().isFavorite);

    // A failed reload leaves the star (shared by the stock's pages) as it was.
    EXPECT_EQ(finish(notifier().getStockDetailData(requestFor("999999.VX"))).failure, "Stock not found");
    EXPECT_TRUE(state().isFavorite);
    EXPECT_EQ(state().errorMessage, "Stock not found");
    // The failed request was for 999999.VX, yet the last good record stays next to the error
    // message.
    EXPECT_EQ(state().stockInfo.code(), "600101.VX");
}

TEST_F(StockDetailNotifierTest, RepliesForAStockNoLongerShownAreDropped)
{
    // Detail: the older request answers last.
    double_.addFault("GET", kDetailPath, Fault::delayed(300));
    auto slowDetail = notifier().getStockDetailData(requestFor("600101.VX"));
    // The slow request must have reached the double before the second one is sent, or the order
    // the test depends on would not be fixed.
    ASSERT_TRUE(double_.waitForRequests(kDetailPath));
    EXPECT_TRUE(finish(notifier().getStockDetailData(requestFor("600103.VX"))).succeeded());
    // Waiting for the late reply comes before the state check; checked earlier, the state could
    // still be overwritten by 600101.VX unnoticed.
    EXPECT_TRUE(finish(std::move(slowDetail)).outdated);
    EXPECT_EQ(state().stockInfo.code(), "600103.VX");
}

// One page's candles, watched for the whole test.
class StockCandlesNotifierTest : public testing::SignedInFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the next line needs its root_.
        SignedInFixture::SetUp();
        watch = root_->watch(stockCandlesProvider(newStockCandlesKey()));
    }

    StockCandlesNotifier& notifier() { return *watch.notifier(); }
    const StockCandlesState& state() { return watch.state(); }

    // Empty until SetUp assigns it, so the two accessors above may be used only after that.
    toolkit::Watch<StockCandlesNotifier> watch;
};

TEST_F(StockCandlesNotifierTest, HistoryPagesExtendTowardsOlderDays)
{
    const auto req = requestFor("600102.VX");
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 1)).succeeded());
    ASSERT_EQ(state().curlist.size(), 100u);
    EXPECT_TRUE(state().hasMore);
    // Older pages go on at the back, so this front timestamp must survive every later page.
    const std::int64_t newest = state().curlist.front()->ts;

    std::int64_t page = 1;
    // The limit of 50 ends the loop if hasMore never turns false; the check after the loop then
    // fails instead of the test hanging. The increment comes before the call, so the first round
    // asks for page 2.
    while (state().hasMore && page < 50) {
        ASSERT_TRUE(finish(notifier().getStockHistoryData(req, ++page)).succeeded());
        EXPECT_EQ(state().page, page);
    }
    EXPECT_FALSE(state().hasMore);
    EXPECT_EQ(state().curlist.front()->ts, newest);
    EXPECT_TRUE(newestFirst(state().curlist));

    // A page past the end: nothing appended, no more.
    const std::size_t held = state().curlist.size();
    // Asking past the end counts as a success, not as a failure.
    EXPECT_TRUE(finish(notifier().getStockHistoryData(req, page + 1)).succeeded());
    EXPECT_EQ(state().curlist.size(), held);
    EXPECT_FALSE(state().hasMore);

    // Page 1 starts again.
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 1)).succeeded());
    // The list is replaced, not extended: 100 candles again, however many were held before.
    EXPECT_EQ(state().curlist.size(), 100u);

    // A reply without its page number stands at the page asked for.
    double_.addFault("GET", kHistoryPath, Fault::withoutKeys({QStringLiteral("page")}));
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 2)).succeeded());
    // The 100 candles of page 1 plus 100 more; the missing number neither restarts the list nor
    // blocks the append.
    EXPECT_EQ(state().curlist.size(), 200u);
    EXPECT_EQ(state().page, 2);
}

TEST_F(StockCandlesNotifierTest, EmptyCodeClearsWithoutARequest)
{
    ASSERT_TRUE(finish(notifier().getStockHistoryData(requestFor("600102.VX"), 1)).succeeded());
    // Forgets the request of the first load, so the final check speaks only of the call with the
    // empty code. That first load is there to give the list something to clear.
    double_.clearRequests();
    // Nothing to load: it answers at once.
    EXPECT_TRUE(finish(notifier().getStockHistoryData(requestFor(""), 1)).succeeded());
    EXPECT_TRUE(state().curlist.empty());
    EXPECT_TRUE(double_.requestsTo(kHistoryPath).empty());
}

TEST_F(StockCandlesNotifierTest, FailedPageKeepsTheCandles)
{
    const auto req = requestFor("600102.VX");
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 1)).succeeded());
    double_.addFault("GET", kHistoryPath, Fault::withStatus(502, "gateway"));
    EXPECT_EQ(finish(notifier().getStockHistoryData(req, 2)).failure, "gateway");
    // Page 1 stays whole: the failed page 2 neither empties the list nor adds to it.
    EXPECT_EQ(state().curlist.size(), 100u);
    EXPECT_EQ(state().errorMessage, "gateway");
}

TEST_F(StockCandlesNotifierTest, EachPageHasItsOwnCandles)
{
    const auto other = root_->watch(stockCandlesProvider(newStockCandlesKey()));
    ASSERT_NE(other.notifier(), &notifier());
    const auto req = requestFor("600101.VX");
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 1)).succeeded());
    ASSERT_TRUE(finish(notifier().getStockHistoryData(req, 2)).succeeded());
    ASSERT_TRUE(finish(other.notifier()->getStockHistoryData(req, 1)).succeeded());
    // Both notifiers load the same stock, so only their keys separate them: two pages give 200
    // candles here, while the other stays at 100 and page 1.
    EXPECT_EQ(state().curlist.size(), 200u);
    EXPECT_EQ(state().page, 2);
    EXPECT_EQ(other.state().curlist.size(), 100u);
    EXPECT_EQ(other.state().page, 1);
}

TEST_F(StockCandlesNotifierTest, ALaterPageOfAnEarlierStockIsDropped)
{
    // A later page of the previous stock lands after the new first page.
    ASSERT_TRUE(finish(notifier().getStockHistoryData(requestFor("600101.VX"), 1)).succeeded());
    // Added after the first load, so that the delay falls on page 2 and not on page 1.
    double_.addFault("GET", kHistoryPath, Fault::delayed(300));
    // Without this, the wait below could be satisfied by the page 1 request already on record.
    double_.clearRequests();
    auto slowPage = notifier().getStockHistoryData(requestFor("600101.VX"), 2);
    ASSERT_TRUE(double_.waitForRequests(kHistoryPath));
    ASSERT_TRUE(finish(notifier().getStockHistoryData(requestFor("600103.VX"), 1)).succeeded());
    EXPECT_TRUE(finish(std::move(slowPage)).outdated);
    // Had the late page been appended, there would be 200 candles from two stocks.
    EXPECT_EQ(state().curlist.size(), 100u);
    EXPECT_TRUE(newestFirst(state().curlist));
}

TEST_F(StockDetailNotifierTest, PatternMatchesAndFavouriteToggle)
{
    finish(notifier().getStockMatchData(QStringLiteral("600101.VX")));
    EXPECT_FALSE(state().stockMatchModel.matches().empty());

    // A copy, not a reference, since the state is compared with it after the next call.
    const StockMatchModel held = state().stockMatchModel;
    finish(notifier().getStockMatchData(QStringLiteral("nope")));
    EXPECT_EQ(state().stockMatchModel, held);
    EXPECT_EQ(state().errorMessage, "Stock not found");

    // Created after the loads, so it counts only the changes made by the toggles.
    QSignalSpy changes(&notifier(), &toolkit::NotifierBase::changed);
    notifier().toggleFavorite(true);
    notifier().toggleFavorite(true);
    // The argument is the value to set, not a flip: passing true twice leaves the flag true, and
    // each of the two calls still notifies.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(state().isFavorite);
}

TEST(StockDetailStateTest, StartsEmpty)
{
    const StockDetailState state;
    // The industry starts as a present but empty string, which differs from an optional without a
    // value.
    EXPECT_EQ(state.stockInfo.industry(), std::optional<std::string>(""));
    EXPECT_FALSE(state.stockInfo.market());
    EXPECT_TRUE(state.stockMatchModel.hasMore());
    EXPECT_EQ(state.stockMatchHistory.total(), 0);
    const StockCandlesState candles;
    EXPECT_TRUE(candles.curlist.empty());
    // True before anything is loaded, so a loop that runs while hasMore holds does not stop before
    // its first page.
    EXPECT_TRUE(candles.hasMore);
    EXPECT_EQ(candles.page, 1);
}

using StockSignalNotifierTest = testing::WatchedMemberFixture<StockSignalNotifier, stockSignalProvider>;

TEST_F(StockSignalNotifierTest, FailureKeepsEarlierSignals)
{
    EXPECT_TRUE(finish(notifier().getStockLatestSignals(QStringLiteral("600101.VX"))).succeeded());
    // Must be an ASSERT, because the value is dereferenced below.
    ASSERT_TRUE(state().signalsData);
    EXPECT_FALSE(state().isLoading);
    EXPECT_FALSE(state().hasError);

    const StockLatestSignalsResponse earlier = *state().signalsData;
    EXPECT_EQ(finish(notifier().getStockLatestSignals(QStringLiteral("nope"))).failure, "Stock not found");
    EXPECT_TRUE(state().hasError);
    EXPECT_EQ(state().errorMessage, "Stock not found");
    EXPECT_FALSE(state().isLoading);
    // Error and data can stand side by side: hasError does not mean that signalsData is empty.
    EXPECT_EQ(*state().signalsData, earlier);
}

TEST_F(StockSignalNotifierTest, ClearDropsTheRunningReply)
{
    // The wildcard takes the place of the stock code in the path. The delay keeps the request
    // running while clear() is called.
    double_.addFault("GET", QStringLiteral("/api/v1/latest-signals/*"), Fault::delayed(200));
    auto pending = notifier().getStockLatestSignals(QStringLiteral("600101.VX"));
    // The flag is already set when the call returns, before its result is waited for.
    EXPECT_TRUE(state().isLoading);
    notifier().clear();
    // Lets the late reply land first, so the checks below would notice if it filled in signals,
    // left loading on or set an error.
    EXPECT_TRUE(finish(std::move(pending)).outdated);
    EXPECT_FALSE(state().signalsData);
    EXPECT_FALSE(state().isLoading);
    EXPECT_FALSE(state().hasError);
}

} // namespace veldrun::stock_notifiers_test
