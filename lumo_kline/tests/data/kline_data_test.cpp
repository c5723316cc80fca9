/*
 * These tests exercise a candle store whose list runs from newest at index 0 to oldest at the end,
 * with ranges given as half-open index pairs. Pages of candles are merged in, and the part of the
 * list that changed decides which candles then get their numeric views built. The tests also cover
 * conversion between timestamps and fractional indexes, the price and volume bounds, and the
 * visible range. Most tests build their own store from fixture candles and share only the helpers
 * below.
 */
#include "lumo_kline/src/data/kline_data.h"

#include "lumo_kline/tests/support/candle_fixtures.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::candlesAt;
using testing::flatCandle;
using testing::makeCandle;

// Milliseconds in a day, 24 * 60 * 60 * 1000. It equals the step of the "1D" bar, so one index
// step in the mapping test is one kDay.
constexpr std::int64_t kDay = 86400000;

CandleReq dailyRequest()
{
    return CandleReq{.instId = "ABC", .bar = "1D", .precision = 2};
}

// Flattens the store to its timestamps in list order, so a single comparison checks length, order
// and duplicates together.
std::vector<std::int64_t> stamps(const BaseData& data)
{
    std::vector<std::int64_t> out;
    for (const auto& c : data.list()) {
        out.push_back(c->ts);
    }
    return out;
}

TEST(KlineDataTest, MergesPages)
{
    struct Case {
        std::string name;
        std::vector<std::int64_t> store;
        std::vector<std::int64_t> page;
        std::vector<std::int64_t> result;
        // Indexes count in the merged list, not in the page or the old list. No value means the
        // merge left the store as it was.
        std::optional<Range> changed;
        // Indexes of the result that hold the store's own candle objects.
        std::vector<int> keptFromStore;
    };
    // Where page and store overlap, the position of the page decides. A page whose newest candle
    // is older than the store's replaces the shared tail only if it reaches further back: {3, 2}
    // on {5, 4, 3} takes over index 2 and appends one, giving [2, 4). A page lying inside changes
    // nothing. A page at least as new as the store wins over its whole span, so {9, 8, 1} drops 5,
    // 4 and 3.
    const std::vector<Case> cases = {
        {"empty page", {5, 4, 3}, {}, {5, 4, 3}, std::nullopt, {0, 1, 2}},
        {"empty store", {}, {5, 4}, {5, 4}, Range{0, 2}, {}},
        {"older page beyond", {5, 4, 3}, {2, 1}, {5, 4, 3, 2, 1}, Range{3, 5}, {0, 1, 2}},
        {"older page overlapping", {5, 4, 3}, {3, 2}, {5, 4, 3, 2}, Range{2, 4}, {0, 1}},
        {"older page inside", {5, 4, 3}, {4}, {5, 4, 3}, std::nullopt, {0, 1, 2}},
        {"older page inside, longer", {9, 8, 7, 6, 5}, {7, 6}, {9, 8, 7, 6, 5}, std::nullopt, {0, 1, 2, 3, 4}},
        {"live candle replaced", {5, 4, 3}, {5}, {5, 4, 3}, Range{0, 1}, {1, 2}},
        {"newer page", {5, 4, 3}, {7, 6}, {7, 6, 5, 4, 3}, Range{0, 2}, {2, 3, 4}},
        {"newer page overlapping two", {5, 4, 3}, {6, 5, 4}, {6, 5, 4, 3}, Range{0, 3}, {3}},
        {"newer page covering all", {5, 4, 3}, {9, 8, 1}, {9, 8, 1}, Range{0, 3}, {}},
        {"same newest, two candles", {5, 4, 3}, {5, 4}, {5, 4, 3}, Range{0, 2}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept beside the store because the checks below compare candle pointers after the merge,
        // when some of these may no longer be held.
        const CandleList before = candlesAt(c.store);
        KlineData data(dailyRequest(), before);
        const CandleList page = candlesAt(c.page);
        EXPECT_EQ(data.mergeCandleList(page), c.changed);
        EXPECT_EQ(stamps(data), c.result);
        for (int i = 0; i < data.length(); ++i) {
            const CandlePtr& held = data.list()[static_cast<std::size_t>(i)];
            // The comparison is by object identity, not by timestamp. For a stamp found in both
            // lists, such as 5 in "live candle replaced", only the pointer tells whether the old
            // or the new candle survived.
            const bool fromStore = std::find(before.begin(), before.end(), held) != before.end();
            const bool fromPage = std::find(page.begin(), page.end(), held) != page.end();
            const bool expectStore = std::find(c.keptFromStore.begin(), c.keptFromStore.end(), i) != c.keptFromStore.end();
            EXPECT_EQ(fromStore, expectStore) << "index " << i;
            EXPECT_EQ(fromPage, !expectStore) << "index " << i;
        }
    }
}

TEST(KlineDataTest, TheCallersListIsNotKept)
{
    CandleList candles = candlesAt({3, 2});
    KlineData data(dailyRequest(), candles);
    // Growing the caller's vector after construction must not reach the store, which still counts
    // two candles.
    candles.push_back(flatCandle(1, "1"));
    EXPECT_EQ(data.length(), 2);
}

TEST(KlineDataTest, IndexAndTimeMapping)
{
    KlineData data(dailyRequest(), candlesAt({10 * kDay, 9 * kDay, 8 * kDay}));
    struct Case {
        std::int64_t ts;
        double index;
    };
    // The index is the distance from the newest candle in bars: 9.5 days lies half a bar behind 10
    // days, giving 0.5. Stamps outside the stored three days are extrapolated, so 12 days gives -2
    // and 5.25 days gives 4.75. Halves and quarters are exact in a double, which allows plain
    // equality in both directions.
    const std::vector<Case> cases = {
        {11 * kDay, -1},
        {12 * kDay, -2},
        {10 * kDay, 0},
        {9 * kDay, 1},
        {9 * kDay + kDay / 2, 0.5},
        {8 * kDay, 2},
        {7 * kDay, 3},
        {5 * kDay + kDay / 4, 4.75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.timestampToIndex(c.ts), c.index) << c.ts;
        EXPECT_EQ(data.indexToTimestamp(c.index), c.ts) << c.index;
    }
    EXPECT_EQ(data.indexToTimestamp(-0.5), 10 * kDay + kDay / 2);
    EXPECT_EQ(data.indexToTimestamp(std::nan("")), std::nullopt);

    // A bar name that yields no step leaves both conversions without an answer, even for the exact
    // stamp of a stored candle.
    KlineData noBar(CandleReq{.instId = "ABC", .bar = "weekly"}, candlesAt({10 * kDay}));
    EXPECT_EQ(noBar.timestampToIndex(10 * kDay), std::nullopt);
    EXPECT_EQ(noBar.indexToTimestamp(0), std::nullopt);
    // Without candles there is no newest stamp to measure from, so a valid bar alone is not
    // enough.
    KlineData none(dailyRequest());
    EXPECT_EQ(none.timestampToIndex(10 * kDay), std::nullopt);
    EXPECT_EQ(none.indexToTimestamp(0), std::nullopt);
}

TEST(KlineDataTest, PriceAndVolumeRanges)
{
    // Newest first.
    KlineData data(dailyRequest(),
        {makeCandle(3, "5", "9", "4", "6", "30"), makeCandle(2, "5", "7", "2", "6", "10"),
            makeCandle(1, "5", "8", "3", "6", "20")});
    const auto all = data.calculateMinmax(0, 3);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->max.toDouble(), 9);
    EXPECT_EQ(all->min.toDouble(), 2);
    // Leaving out index 0 drops the high of 9, and the next highest, 8, belongs to the oldest
    // candle.
    const auto older = data.calculateMinmax(1, 3);
    EXPECT_EQ(older->max.toDouble(), 8);
    const auto vol = data.calculateVolMinmax(0, 2);
    EXPECT_EQ(vol->max.toDouble(), 30);
    EXPECT_EQ(vol->min.toDouble(), 10);
    // Bad ranges are refused, not clamped: empty, reversed, starting below zero, and ending past
    // the three candles.
    for (const auto& [s, e] : std::vector<std::pair<int, int>> {{1, 1}, {2, 1}, {-1, 2}, {0, 4}}) {
        EXPECT_FALSE(data.calculateMinmax(s, e).has_value()) << s << "," << e;
        EXPECT_FALSE(data.calculateVolMinmax(s, e).has_value()) << s << "," << e;
        EXPECT_FALSE(data.calculateTimeSharingMinmax(s, e, BagNum::fromInt(5)).has_value()) << s << "," << e;
    }

    // Symmetric about the previous close: the farther bound decides.
    const auto shared = data.calculateTimeSharingMinmax(0, 3, BagNum::fromDecimal(Decimal(6)));
    // Around a close of 6 the high of 9 is 3 away and the low of 2 is 4 away, so 4 is applied on
    // both sides, giving 10 and 2.
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->max, BagNum::fromNum(10.0));
    EXPECT_EQ(shared->min, BagNum::fromNum(2.0));

    // When every price equals the previous close the distance is zero. The result is still opened
    // by 0.01 each way, so the range keeps a height above zero.
    KlineData flat(dailyRequest(), {flatCandle(2, "10"), flatCandle(1, "10")});
    const auto day = flat.calculateTimeSharingMinmax(0, 2, BagNum::fromInt(10));
    ASSERT_TRUE(day.has_value());
    EXPECT_DOUBLE_EQ(day->max.toDouble(), 10.01);
    EXPECT_DOUBLE_EQ(day->min.toDouble(), 9.99);
}

TEST(KlineDataTest, VisibleRangeClamps)
{
    KlineData data(dailyRequest(), candlesAt({3, 2, 1}));
    EXPECT_FALSE(data.canPaintChart() && data.end() > 0);
    // An end beyond the list is cut to its length, 3, while a valid start is kept.
    data.ensureStartAndEndIndex(1, 10);
    EXPECT_EQ(data.start(), 1);
    EXPECT_EQ(data.end(), 3);
    data.setStart(-4);
    EXPECT_EQ(data.start(), 0);
    EXPECT_TRUE(data.canPaintChart());
    EXPECT_EQ(data.getCandle(2)->ts, 1);
    // Index 3 is one past the oldest candle. It and a missing index both give a null pointer, so
    // callers must check before using the result.
    EXPECT_EQ(data.getCandle(3), nullptr);
    EXPECT_EQ(data.getCandle(std::nullopt), nullptr);
    EXPECT_EQ(data.latest()->ts, 3);
    EXPECT_FALSE(KlineData(dailyRequest()).canPaintChart());
}

// Collects debug and info messages in one list in the order they arrive. The debug flag is fixed
// at construction, so a test can also check that a store stays silent without it.
class KlineDataLogger : public ILogger {
public:
    explicit KlineDataLogger(bool debug) : m_debug(debug) {}
    bool isDebug() const override { return m_debug; }
    void logd(const QString& message) override { lines << message; }
    void logi(const QString& message) override { lines << message; }
    QStringList lines;

private:
    bool m_debug;
};

TEST(KlineDataTest, PrecomputeRenewsTheRequestAndBuildsViews)
{
    auto logger = std::make_shared<KlineDataLogger>(true);
    KlineData data(dailyRequest().copyWith({.state = RequestState::initLoading}), {}, logger);
    data.precomputeKlineData({{IndicatorType::ma, CalcParams()}}, candlesAt({5, 4, 3}), true);
    // The renewed request carries the oldest stamp in after and the newest in before, and its
    // loading state is cleared.
    EXPECT_EQ(data.req().after, 3);
    EXPECT_EQ(data.req().before, 5);
    EXPECT_EQ(data.req().state, RequestState::none);
    for (const auto& c : data.list()) {
        EXPECT_TRUE(c->close().isDouble());
    }
    ASSERT_EQ(logger->lines.size(), 3);
    // The elapsed time differs on each run, so it is cut out of the actual line and put into the
    // expected one, with chopped(2) removing the "μs" unit. Everything around the number is still
    // compared.
    EXPECT_EQ(logger->lines[0], QStringLiteral("WatchRun:::\tmergeCandleList\t3|true\tspent:%1μs").arg(logger->lines[0].section("spent:", 1).chopped(2)));
    EXPECT_TRUE(logger->lines[1].startsWith("WatchRun:::\tinitBasicData\tRange[0, 3]|true\tspent:"));
    EXPECT_TRUE(logger->lines[2].startsWith("WatchRun:::\tprecomputema\tRange[0, 3]|true\tspent:"));

    // An empty page changes nothing but the request's state.
    KlineData quiet(dailyRequest().copyWith({.state = RequestState::loadingMore}), candlesAt({5, 4}),
        std::make_shared<KlineDataLogger>(false));
    quiet.precomputeKlineData({}, {}, false);
    EXPECT_EQ(quiet.req().state, RequestState::none);
    EXPECT_EQ(quiet.req().after, 4);
    EXPECT_TRUE(quiet.list()[0]->close().isDecimal()); // range [0, 0): no views built
    EXPECT_TRUE(std::static_pointer_cast<KlineDataLogger>(quiet.logger())->lines.isEmpty());

    // Only the merged candle gets double views.
    quiet.precomputeKlineData({}, candlesAt({6}), false);
    // Candle 6 lands at index 0 and is the whole changed range, [0, 1). Candle 5 moves to index 1
    // and keeps its decimal values.
    EXPECT_TRUE(quiet.list()[0]->close().isDouble());
    EXPECT_TRUE(quiet.list()[1]->close().isDecimal());
}

TEST(KlineDataTest, ZeroPricesNeverThrow)
{
    KlineData data(dailyRequest());
    const CandleList rows = {makeCandle(3, "0", "0", "0", "0", "0"), makeCandle(2, "0", "1", "0", "1", "0"),
        makeCandle(1, "1", "1", "0", "0", "0")};
    EXPECT_NO_THROW(data.precomputeKlineData({}, rows, true));
    // Stops before the oldest candle, since rangeRate takes the next older one as its argument.
    // The results are discarded because only the absence of an exception matters.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_NO_THROW((void)rows[i]->changeRate());
        EXPECT_NO_THROW((void)rows[i]->rangeRate(*rows[i + 1]));
    }
    EXPECT_NO_THROW((void)data.calculateTimeSharingMinmax(0, 3, BagNum::zero()));
}

TEST(KlineDataTest, EmptyStoresAreDistinctAndDisposeEmpties)
{
    auto first = KlineData::empty();
    auto second = KlineData::empty();
    EXPECT_NE(first, second);
    // Filling the first store shows that empty() hands out separate objects: shared state would
    // make the second one non-empty too.
    first->precomputeKlineData({}, candlesAt({2, 1}), true);
    EXPECT_TRUE(second->isEmpty());
    EXPECT_EQ(second->req().precision, 4);
    EXPECT_EQ(second->req().key(), "-");

    first->setLogger(std::make_shared<KlineDataLogger>(true));
    // Sets a visible range and a logger beforehand, so that dispose has candles, range and logger
    // to clear.
    first->ensureStartAndEndIndex(0, 2);
    first->dispose();
    EXPECT_TRUE(first->isEmpty());
    EXPECT_EQ(first->end(), 0);
    EXPECT_EQ(first->logger(), nullptr);
}

} // namespace
} // namespace lumo_kline
