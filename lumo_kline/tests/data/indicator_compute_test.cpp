/*
 * Checks the indicator values that KlineData computes and caches on its candles, against
 * hand-worked numbers and against a second store. Small helpers turn closes given oldest first
 * into candle lists held newest first, so index 0 is the newest candle. A test hands such a list
 * and a set of parameters to a store, which writes its results into the candle objects, and then
 * reads them back from the list. Because lists share those objects, comparing two stores needs
 * clones for one of them. Other tests cover merged pages, value ranges, number kinds and the
 * clearing of caches on dispose.
 */
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/utils/collections_ext.h"

#include "lumo_kline/tests/support/candle_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::flatCandle;
using testing::makeCandle;

CandleReq dailyReq()
{
    return CandleReq{.instId = "ABC", .bar = "1D", .precision = 2};
}

// Candles from oldest-to-newest closes (flat candles), returned newest first.
CandleList fromOldest(const std::vector<std::string>& closes)
{
    CandleList out;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        // Time stamps start at 1 for the oldest close, and inserting at the front reverses the
        // order: closes 1, 2, 3 become time stamps 3, 2, 1 with close 3 at index 0.
        out.insert(out.begin(), flatCandle(static_cast<std::int64_t>(i + 1), closes[i]));
    }
    return out;
}

std::vector<std::string> rising(int count)
{
    // A rise of 1 per candle keeps the expectations easy to work out: an average over an odd
    // period is its middle close, so MA 3 over 3, 4, 5 is 4.
    std::vector<std::string> closes;
    for (int i = 1; i <= count; ++i) {
        closes.push_back(std::to_string(i));
    }
    return closes;
}

// Turns an absent number into an absent double and reads decimal and double numbers alike, so the
// table below can compare presence first and the value after it.
std::optional<double> value(const std::optional<BagNum>& v)
{
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

// Averages of price, averages of volume and exponential averages take the same parameter type, so
// this helper serves ma, volMa and ema.
std::vector<MaParam> periods(std::initializer_list<int> counts)
{
    return testing::periodParams<MaParam>(counts);
}

std::vector<RsiParam> rsiPeriods(std::initializer_list<int> counts)
{
    return testing::periodParams<RsiParam>(counts);
}

TEST(IndicatorComputeTest, ReferenceValues)
{
    using Getter = std::function<std::optional<double>(const CandleModel&)>;
    // One row of the table: the candles that go in, the single indicator that runs over them and
    // the number that is read back. Braced rows fill the members by position, so a member added or
    // moved here means changing the rows as well.
    struct Case {
        std::string name;
        CandleList candles;
        IndicatorKey key;
        CalcParams params;
        // Expected value at each index, newest first.
        Getter get;
        // Needs one entry per candle, with nullopt where a window would reach past the oldest
        // candle. The loop below asserts that the sizes match before it compares.
        std::vector<std::optional<double>> expected;
    };
    // The list may be empty on a candle without a value, so that check has to come before slot 0
    // is read. Rows with one period have their result in that slot.
    const auto ma0 = [](const CandleModel& c) { return c.maList.empty() ? std::nullopt : value(c.maList[0]); };
    // The EMA row starts at index 2 with the weighted mean (1 * 1 + 2 * 2 + 3 * 3) / 6 = 14 / 6. A
    // newer value is (2 * close + 2 * previous) / 4: about 3.1667 for close 4, then about 4.0833
    // for close 5.
    const auto ema0 = [](const CandleModel& c) { return c.emaList.empty() ? std::nullopt : value(c.emaList[0]); };
    // For closes 10, 11, 10, 12 the gains are 1 + 2 and the loss is 1, so RSI is 100 * 3 / 4 = 75.
    // Three changes need four candles, which is why RSI 6 over six candles expects nothing. A flat
    // series, with neither gain nor loss, is expected to read 100.
    const auto rsi0 = [](const CandleModel& c) { return c.rsiList.empty() ? std::nullopt : c.rsiList[0]; };
    // Period 3 and band width 2. Closes 1, 2, 3 have mean 2 and squared deviations 1 + 0 + 1.
    // Divided by 3, not by 2, they give a deviation of sqrt(2 / 3), about 0.8165, and so bands
    // near 3.633 and 0.367.
    const BOLLParam boll3 {3, 2};
    const SARParam sarDefault;
    const auto sarValue = [sarDefault](const CandleModel& c) {
        // The lookup goes by parameter values and may give null, so the pointer is tested before
        // the value is read.
        const SarValues* v = c.sar(sarDefault);
        return v ? value(v->value) : std::nullopt;
    };
    const auto sarFlag = [sarDefault](const CandleModel& c) -> std::optional<double> {
        const SarValues* v = c.sar(sarDefault);
        // Tests that the flag is present, not that it is nonzero: the oldest candle of the flags
        // row has flag 0, which must come out as 0.0 and not as absent.
        return v && v->flag ? std::optional<double>(*v->flag) : std::nullopt;
    };
    const auto sarCandles = [] {
        // Highs and lows rise by 1 per candle. The newest expected value follows from SAR 8, the
        // highest high 12 and factor 0.04: (12 - 8) * 0.04 + 8 = 8.16.
        return CandleList {makeCandle(3, "11", "12", "10", "11"), makeCandle(2, "10", "11", "9", "10"),
            makeCandle(1, "9", "10", "8", "9")};
    };
    // Nine candles, high 10 and low 0 somewhere in the window, newest close 9: rsv 90.
    const auto kdjCandles = [] {
        // Over the nine candles rsv is (9 - 0) / (10 - 0) * 100 = 90. With no older K, 50 takes
        // its place: K = (90 + 2 * 50) / 3 = 190 / 3. Then D = (K + 2 * 50) / 3, about 54.44, and
        // J = 3K - 2D, about 81.11. The close of 9 may lie above this candle's own high, since the
        // formula takes high and low from the whole window.
        CandleList out = {makeCandle(9, "5", "5", "5", "9")};
        out.push_back(makeCandle(8, "5", "10", "5", "5"));
        for (int ts = 7; ts >= 2; --ts) {
            out.push_back(flatCandle(ts, "5"));
        }
        out.push_back(makeCandle(1, "5", "5", "0", "5"));
        return out;
    };
    // Thirty-four empty entries to go with the 34-candle row. With periods 26 and 9 the rows
    // expect a first MACD value at 35 candles, on the newest one alone; with one candle less not
    // even dif exists.
    const std::vector<std::optional<double>> none35(34, std::nullopt);
    std::vector<std::optional<double>> macdExpected(35, std::nullopt);
    macdExpected[0] = 0.0; // a steady rise: the short and long averages differ by a constant
    // Rows that run under subBoll and subSar read their results through the same boll and sar
    // lookups as the others, because an entry is found by its parameters and not by its indicator
    // type. KDJ with high equal to low expects rsv 0, hence K = (0 + 2 * 50) / 3 = 100 / 3.
    std::vector<Case> cases = {
        {"MA 3 of 1..5", fromOldest(rising(5)), IndicatorType::ma, periods({3}), ma0, {4, 3, 2, std::nullopt, std::nullopt}},
        {"MA of exactly p candles", fromOldest(rising(3)), IndicatorType::ma, periods({3}), ma0, {2, std::nullopt, std::nullopt}},
        {"EMA 3 of 1..5", fromOldest(rising(5)), IndicatorType::ema, periods({3}), ema0,
            {(2 * 5 + (2 * 4 + 14.0 / 6 * 2) / 4 * 2) / 4, (2 * 4 + 14.0 / 6 * 2) / 4, 14.0 / 6, std::nullopt, std::nullopt}},
        {"BOLL mb on 1, 2, 3", fromOldest(rising(3)), IndicatorType::boll, boll3,
            [boll3](const CandleModel& c) { return c.boll(boll3) ? value(c.boll(boll3)->mb) : std::nullopt; },
            {2, std::nullopt, std::nullopt}},
        {"BOLL up on 1, 2, 3", fromOldest(rising(3)), IndicatorType::boll, boll3,
            [boll3](const CandleModel& c) { return c.boll(boll3) ? value(c.boll(boll3)->up) : std::nullopt; },
            {2 + 2 * std::sqrt(2.0 / 3.0), std::nullopt, std::nullopt}},
        {"BOLL dn on 1, 2, 3", fromOldest(rising(3)), IndicatorType::boll, boll3,
            [boll3](const CandleModel& c) { return c.boll(boll3) ? value(c.boll(boll3)->dn) : std::nullopt; },
            {2 - 2 * std::sqrt(2.0 / 3.0), std::nullopt, std::nullopt}},
        {"BOLL of equal closes", fromOldest({"4", "4", "4"}), IndicatorType::subBoll, boll3,
            [boll3](const CandleModel& c) { return c.boll(boll3) ? value(c.boll(boll3)->up) : std::nullopt; },
            {4, std::nullopt, std::nullopt}},
        {"MACD over 35", fromOldest(rising(35)), IndicatorType::macd, MACDParam {12, 26, 9},
            [](const CandleModel& c) { return value(c.macdBar); }, macdExpected},
        {"MACD over 34", fromOldest(rising(34)), IndicatorType::macd, MACDParam {12, 26, 9},
            [](const CandleModel& c) { return value(c.macdDif); }, none35},
        {"KDJ K", kdjCandles(), IndicatorType::kdj, KDJParam {9, 3, 3}, [](const CandleModel& c) { return value(c.kdjK); },
            {190.0 / 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"KDJ D", kdjCandles(), IndicatorType::kdj, KDJParam {9, 3, 3}, [](const CandleModel& c) { return value(c.kdjD); },
            {(190.0 / 3 + 100) / 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt}},
        {"KDJ J", kdjCandles(), IndicatorType::kdj, KDJParam {9, 3, 3}, [](const CandleModel& c) { return value(c.kdjJ); },
            {190.0 - 2 * (190.0 / 3 + 100) / 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt}},
        {"KDJ with high equal to low", fromOldest({"5", "5", "5"}), IndicatorType::kdj, KDJParam {3, 3, 3},
            [](const CandleModel& c) { return value(c.kdjK); }, {100.0 / 3, std::nullopt, std::nullopt}},
        {"RSI 3 of 10, 11, 10, 12", fromOldest({"10", "11", "10", "12"}), IndicatorType::rsi, rsiPeriods({3}), rsi0,
            {75, std::nullopt, std::nullopt, std::nullopt}},
        {"RSI 6 over 6", fromOldest(rising(6)), IndicatorType::rsi, rsiPeriods({6}), rsi0,
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"RSI of a steady rise", fromOldest(rising(7)), IndicatorType::rsi, rsiPeriods({6}), rsi0,
            {100, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"RSI of a flat series", fromOldest({"3", "3", "3"}), IndicatorType::rsi, rsiPeriods({2}), rsi0,
            {100, std::nullopt, std::nullopt}},
        {"SAR values", sarCandles(), IndicatorType::sar, sarDefault, sarValue, {8.16, 8, 8}},
        {"SAR flags", sarCandles(), IndicatorType::subSar, sarDefault, sarFlag, {1, 1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        KlineData data(dailyReq());
        // In this file true goes with the first load of a store, and false with pages merged into
        // candles it already holds.
        data.precomputeKlineData({{c.key, c.params}}, c.candles, true);
        ASSERT_EQ(static_cast<std::size_t>(data.length()), c.expected.size());
        for (int i = 0; i < data.length(); ++i) {
            const auto actual = c.get(*data.list()[static_cast<std::size_t>(i)]);
            // Presence has to agree first: the comparison below dereferences the expected entry,
            // which is empty for candles whose window does not fit.
            ASSERT_EQ(actual.has_value(), c.expected[static_cast<std::size_t>(i)].has_value()) << "index " << i;
            if (actual) {
                EXPECT_NEAR(*actual, *c.expected[static_cast<std::size_t>(i)], 1e-9) << "index " << i;
            }
        }
    }
}

TEST(IndicatorComputeTest, SarReversalAfterARise)
{
    // A rise, then a drop below the SAR: the candle stores the rise's highest
    // high with flag 0 and the next candle falls with factor startAf + step.
    KlineData data(dailyReq());
    const SARParam p;
    // The three oldest candles are the rising ones of the SAR rows, with highs 10, 11 and 12. The
    // fourth drops to low 5, under the SAR of about 8 reached by then, and so turns the trend. Its
    // own high is 8, which leaves 12 as the highest.
    data.precomputeKlineData({{IndicatorType::sar, p}},
        {makeCandle(5, "5", "6", "4", "5"), makeCandle(4, "7", "8", "5", "6"), makeCandle(3, "11", "12", "10", "11"),
            makeCandle(2, "10", "11", "9", "10"), makeCandle(1, "9", "10", "8", "9")},
        true);
    // Returns a copy of the entry. The lookup is dereferenced unchecked, so the index must be one
    // whose SAR has been computed.
    const auto at = [&](int i) { return *data.list()[static_cast<std::size_t>(i)]->sar(p); };
    EXPECT_EQ(at(1).flag, 0);
    EXPECT_EQ(at(1).value->toDouble(), 12);
    // Falling from extreme 4 (low of candle 0) with factor 0.04: (4 - 12) * 0.04 + 12 = 11.68, at least the highs 6 and 8.
    EXPECT_EQ(at(0).flag, -1);
    EXPECT_NEAR(at(0).value->toDouble(), 11.68, 1e-12);
}

CandleList randomWalk(int count, unsigned seed, std::int64_t newestTs)
{
    // Time stamps are 1 apart and end at newestTs: 400 candles up to 10000 start at 9601. The
    // fields come oldest first, and newestFirst turns a half-open index range of them into a
    // candle list.
    return testing::newestFirst(testing::randomWalkFields(count, seed, newestTs - count + 1, 1), 0, static_cast<std::size_t>(count));
}

PrecomputeParams allIndicators()
{
    // BOLL and SAR appear twice with different parameters, so a candle carries two entries of
    // each. expectSameCaches repeats those parameter sets literally; change them in both places,
    // or its lookups ask for entries that were not computed.
    return {
        {IndicatorType::ma, periods({5, 10, 30})},
        {IndicatorType::volMa, periods({5, 10})},
        {IndicatorType::ema, periods({5, 10})},
        {IndicatorType::boll, BOLLParam {20, 2}},
        {IndicatorType::subBoll, BOLLParam {10, 3}},
        {IndicatorType::macd, MACDParam {12, 26, 9}},
        {IndicatorType::kdj, KDJParam {9, 3, 3}},
        {IndicatorType::sar, SARParam {}},
        {IndicatorType::subSar, SARParam {0.01, 0.01, 0.1}},
        {IndicatorType::rsi, rsiPeriods({6, 12, 24})},
    };
}

void expectClose(const std::optional<BagNum>& a, const std::optional<BagNum>& b, const std::string& what)
{
    // A failed ASSERT leaves this helper only; the caller goes on with its next check.
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (a) {
        const double x = a->toDouble();
        const double y = b->toDouble();
        // The margin is 1e-9 absolute up to magnitude 1 and relative above it: a reference of
        // 100000 allows 1e-4. Sums that slid along different pages may round differently, so bit
        // equality is not asked for here.
        EXPECT_NEAR(x, y, 1e-9 * std::max(1.0, std::abs(y))) << what;
    }
}

void expectSameCaches(const KlineData& incremental, const KlineData& full)
{
    ASSERT_EQ(incremental.length(), full.length());
    for (int i = 0; i < full.length(); ++i) {
        const CandleModel& a = *incremental.list()[static_cast<std::size_t>(i)];
        const CandleModel& b = *full.list()[static_cast<std::size_t>(i)];
        const std::string at = " at " + std::to_string(i);
        for (const auto& [name, la, lb] : {std::tuple {"ma", &a.maList, &b.maList}, std::tuple {"volMa", &a.volMaList, &b.volMaList},
                 std::tuple {"ema", &a.emaList, &b.emaList}}) {
            // Presence is judged by hasValidData and not by size, so two lists without valid data
            // pass whatever their sizes are. Sizes and slots count once both sides have data.
            ASSERT_EQ(hasValidData(*la), hasValidData(*lb)) << name << at;
            if (hasValidData(*lb)) {
                ASSERT_EQ(la->size(), lb->size()) << name << at;
                for (std::size_t k = 0; k < lb->size(); ++k) {
                    expectClose((*la)[k], (*lb)[k], name + std::string(" slot ") + std::to_string(k) + at);
                }
            }
        }
        for (const auto& p : {BOLLParam {20, 2}, BOLLParam {10, 3}}) {
            const BollValues* x = a.boll(p);
            const BollValues* y = b.boll(p);
            // A missing entry and an incomplete one count as the same, since either way there are
            // no bands to compare.
            ASSERT_EQ(x != nullptr && x->isComplete(), y != nullptr && y->isComplete()) << "boll" << at;
            if (y && y->isComplete()) {
                expectClose(x->mb, y->mb, "boll mb" + at);
                expectClose(x->up, y->up, "boll up" + at);
                expectClose(x->dn, y->dn, "boll dn" + at);
            }
        }
        for (const auto& p : {SARParam {}, SARParam {0.01, 0.01, 0.1}}) {
            // SAR has no warm-up stretch: an entry is required on every candle, the oldest
            // included.
            ASSERT_NE(a.sar(p), nullptr) << "sar" << at;
            expectClose(a.sar(p)->value, b.sar(p)->value, "sar" + at);
            EXPECT_EQ(a.sar(p)->flag, b.sar(p)->flag) << "sar flag" << at;
        }
        expectClose(a.macdDif, b.macdDif, "dif" + at);
        expectClose(a.macdDea, b.macdDea, "dea" + at);
        expectClose(a.macdBar, b.macdBar, "bar" + at);
        expectClose(a.kdjK, b.kdjK, "k" + at);
        expectClose(a.kdjD, b.kdjD, "d" + at);
        expectClose(a.kdjJ, b.kdjJ, "j" + at);
        // RSI lists must agree in size even when they hold no value, which is stricter than the
        // check on the averages above. The margin of 1e-7 is scaled to values that run up to 100.
        ASSERT_EQ(a.rsiList.size(), b.rsiList.size()) << "rsi" << at;
        for (std::size_t k = 0; k < b.rsiList.size(); ++k) {
            ASSERT_EQ(a.rsiList[k].has_value(), b.rsiList[k].has_value()) << "rsi" << at;
            if (b.rsiList[k]) {
                EXPECT_NEAR(*a.rsiList[k], *b.rsiList[k], 1e-9 * 100) << "rsi" << at;
            }
        }
    }
}

// The same candle values as new objects, so a fresh store computes from scratch.
CandleList clones(const CandleList& candles)
{
    CandleList out;
    for (const auto& c : candles) {
        // Stores write their results into the candles they are given. Without copies the reference
        // store would overwrite the values under test, and a comparison would set each candle
        // against itself.
        out.push_back(c->clone());
    }
    return out;
}

TEST(IndicatorComputeTest, IncrementalEqualsFull)
{
    const CandleList series = randomWalk(400, 7, 10000);
    // Index 0 is the newest candle, so lower indexes are newer pages. A slice holds the same
    // candle objects as the series, not copies.
    const auto slice = [&](int from, int to) { return CandleList(series.begin() + from, series.begin() + to); };

    // Load the middle, then pages newer and older as a replay would.
    KlineData data(dailyReq());
    const auto params = allIndicators();
    data.precomputeKlineData(params, slice(100, 300), true);
    data.precomputeKlineData(params, slice(300, 400), false); // an older page
    // The temporary store lives until the end of this full expression, which covers the whole
    // comparison.
    expectSameCaches(data, KlineData(dailyReq(), {}).precomputeKlineData(params, clones(data.list()), true));

    data.precomputeKlineData(params, slice(99, 100), false); // one newer candle
    // The live candle updated: a new object with the same time stamp.
    const CandlePtr live = series[98];
    // Carries the time stamp of the newest candle held at this point, so it takes that candle's
    // place instead of adding one. The next page contains index 99 again and brings the original
    // back.
    data.precomputeKlineData(params, {makeCandle(series[99]->ts, "99.5", "120", "90", "101")}, false);
    data.precomputeKlineData(params, slice(60, 100), false); // a newer page overlapping the live candle
    data.precomputeKlineData(params, slice(0, 61), false);
    // 200 + 100 + 1 + 39 + 60 candles: indexes 99 and 60 arrive again in the overlapping pages and
    // must not be counted twice.
    EXPECT_EQ(data.length(), 400);
    KlineData fresh(dailyReq());
    fresh.precomputeKlineData(params, clones(data.list()), true);
    expectSameCaches(data, fresh);
}

TEST(IndicatorComputeTest, MainAndSubKeepTheirOwnBollAndSar)
{
    const CandleList series = randomWalk(60, 3, 1000);
    KlineData data(dailyReq());
    const BOLLParam mainBoll {20, 2};
    const BOLLParam subBoll {10, 3};
    const SARParam mainSar;
    const SARParam subSar {0.01, 0.01, 0.1};
    data.precomputeKlineData({{IndicatorType::boll, mainBoll}, {IndicatorType::subBoll, subBoll},
                                 {IndicatorType::sar, mainSar}, {IndicatorType::subSar, subSar}},
        series, true);

    KlineData mainOnly(dailyReq());
    // Clones and a reduced parameter list give reference values that no second BOLL or SAR can
    // have touched.
    mainOnly.precomputeKlineData({{IndicatorType::boll, mainBoll}, {IndicatorType::sar, mainSar}}, clones(series), true);
    const CandleModel& newest = *data.list()[0];
    EXPECT_EQ(newest.boll(mainBoll)->up, mainOnly.list()[0]->boll(mainBoll)->up);
    // Period 10 with width 3 against period 20 with width 2: equal bands would suggest that one
    // result had overwritten the other.
    EXPECT_NE(newest.boll(subBoll)->up, newest.boll(mainBoll)->up);
    EXPECT_EQ(newest.sar(mainSar)->value, mainOnly.list()[0]->sar(mainSar)->value);
    EXPECT_EQ(newest.bollCaches.size(), 2U);

    // Ranges read the cache of their own parameters.
    const auto mainRange = data.calcuBollMinmax(mainBoll, 0, 5);
    const auto subRange = data.calcuBollMinmax(subBoll, 0, 5);
    ASSERT_TRUE(mainRange && subRange);
    EXPECT_NE(mainRange->max, subRange->max);
    // Compares the optional ranges as a whole, so presence and both ends must agree with the store
    // that never computed the second parameter set.
    EXPECT_EQ(mainRange, mainOnly.calcuBollMinmax(mainBoll, 0, 5));
    EXPECT_EQ(data.calcuSarMinmax(mainSar, 0, 5), mainOnly.calcuSarMinmax(mainSar, 0, 5));

    // Equal parameters share one cache.
    KlineData same(dailyReq());
    same.precomputeKlineData({{IndicatorType::boll, mainBoll}, {IndicatorType::subBoll, mainBoll}}, clones(series), true);
    EXPECT_EQ(same.list()[0]->bollCaches.size(), 1U);

    // This store was given series itself, not clones, so the clearing shows on the candles held
    // here. It comes last because the checks above still read those caches.
    data.dispose();
    EXPECT_TRUE(series[0]->bollCaches.empty());
    EXPECT_TRUE(series[0]->sarCaches.empty());
}

TEST(IndicatorComputeTest, BollOfEqualClosesHasOneBandAtTheClose)
{
    // Closes not exact in binary: running sums of squares left bands apart.
    // Earlier different closes leave the window as it slides; a close of
    // more decimals than a fixed point holds takes the window-by-window path.
    const struct {
        std::string name;
        // Older closes in front of the run of equal ones. They enter the sliding sums and must
        // leave no trace once they are out of the window.
        std::vector<std::string> before;
        std::string close;
    } cases[] = {
        {"10.1", {}, "10.1"},
        {"0.3", {}, "0.3"},
        {"123.45", {}, "123.45"},
        {"after other closes", {"5", "7.25", "3.001", "1e3", "0.07"}, "10.1"},
        {"a close of many decimals", {"5"}, "0.123456789012345"},
        // Units past 2^31: the window sums run in 128 bits.
        {"large units", {"1", "0.5"}, "98765.4321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BOLLParam param {20, 2};
        std::vector<std::string> closes = c.before;
        // Thirty equal closes hold 11 full windows of 20. Index 10 covers candles 10 to 29 and is
        // the last one that misses the earlier closes, hence the loop from 0 to 10.
        closes.insert(closes.end(), 30, c.close);
        KlineData data(dailyReq());
        data.precomputeKlineData({{IndicatorType::boll, param}}, fromOldest(closes), true);
        // The checks ask for exact equality, not closeness: with zero deviation the middle and
        // both bands must be the very double that the close parses to.
        const double expected = std::stod(c.close);
        for (int i = 0; i <= 10; ++i) {
            const BollValues* v = data.list()[static_cast<std::size_t>(i)]->boll(param);
            ASSERT_TRUE(v != nullptr && v->isComplete()) << i;
            EXPECT_EQ(v->mb->toDouble(), expected) << i;
            EXPECT_EQ(v->up->toDouble(), expected) << i;
            EXPECT_EQ(v->dn->toDouble(), expected) << i;
        }
        // Decimal views, window by window, give the same one band.
        KlineData decimals(dailyReq(), fromOldest(closes));
        // These candles went in through the constructor without a precomputation, so their views
        // are still decimal.
        decimals.calcuAndCacheBoll(param, 0, decimals.length());
        const BollValues* v = decimals.list()[0]->boll(param);
        ASSERT_TRUE(v != nullptr && v->isComplete());
        EXPECT_EQ(v->mb->toDouble(), expected);
        EXPECT_EQ(v->up->toDouble(), expected);
        EXPECT_EQ(v->dn->toDouble(), expected);
    }
}

// Closes of `decimals` decimals scattered over base +- spread units of
// 10^-decimals, oldest first.
std::vector<std::string> scatteredCloses(int count, long base, long spread, int decimals)
{
    // The fixed seed repeats the same closes on every run with one standard library. Another
    // library may scatter them differently, because the standard does not fix how the distribution
    // maps the generator's output.
    std::mt19937 rng(9);
    std::uniform_int_distribution<long> offset(-spread, spread);
    std::vector<std::string> closes;
    for (int i = 0; i < count; ++i) {
        std::string text = std::to_string(base + offset(rng));
        // Puts the decimal point in front of the last digits: 1000000000 with 4 decimals becomes
        // 100000.0000. Base minus spread must keep more digits than decimals; with a shorter text
        // the unsigned subtraction would wrap and insert would throw.
        text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
        closes.push_back(text);
    }
    return closes;
}

TEST(IndicatorComputeTest, BollOfDoublesAgreesWithTheDecimalBands)
{
    // Double views slide fixed-point sums along (in 64 bits for small units,
    // else in 128); decimal views compute each window on its own.
    const struct {
        std::string name;
        CandleList series;
    } cases[] = {
        {"cents", randomWalk(300, 5, 1000)},
        {"ten-thousandths near 10^5", fromOldest(scatteredCloses(300, 1'000'000'000L, 5000, 4))},
        // Window variances beyond 2^63 units^2.
        {"ten-thousandths from 6*10^4 to 14*10^4", fromOldest(scatteredCloses(300, 1'000'000'000L, 400'000'000L, 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BOLLParam param {20, 2};
        KlineData doubles(dailyReq());
        doubles.precomputeKlineData({{IndicatorType::boll, param}}, c.series, true);
        // Clones keep the two results apart. On shared candles both stores would write the same
        // entry, and the comparison below would prove nothing.
        KlineData decimals(dailyReq(), clones(c.series));
        decimals.calcuAndCacheBoll(param, 0, decimals.length());
        // Stops at the last full window: with 300 candles and period 20 that is index 280, which
        // covers 280 to 299.
        for (int i = 0; i + param.n <= doubles.length(); ++i) {
            const BollValues* x = doubles.list()[static_cast<std::size_t>(i)]->boll(param);
            const BollValues* y = decimals.list()[static_cast<std::size_t>(i)]->boll(param);
            ASSERT_TRUE(x != nullptr && y != nullptr && x->isComplete() && y->isComplete()) << i;
            expectClose(x->mb, y->mb, "mb at " + std::to_string(i));
            expectClose(x->up, y->up, "up at " + std::to_string(i));
            expectClose(x->dn, y->dn, "dn at " + std::to_string(i));
        }
    }
}

TEST(IndicatorComputeTest, ValueRangesPickTheAnchorAndRecalculate)
{
    // Closes 1..10, newest first: MA 3 exists on indexes 0..7.
    KlineData data(dailyReq(), fromOldest(rising(10)));
    data.initBasicData(Range {0, 10}, true);
    const auto ma35 = periods({3, 5});

    // Visible 5..10: the anchor is min(10 - 3, 9) = 7, so 7 down to 5.
    const auto r = data.calcuMaMinmax(ma35, 5, 10);
    // MA 5 also has a value at index 5, (5 + 4 + 3 + 2 + 1) / 5 = 3. It lies between the two MA 3
    // values checked next and moves neither end.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->max.toDouble(), 4); // MA3 at index 5 is (5 + 4 + 3) / 3
    EXPECT_EQ(r->min.toDouble(), 2); // MA3 at index 7
    // Only candles newer than the anchor get a value: nothing visible.
    EXPECT_FALSE(data.calcuMaMinmax(periods({20}), 0, 10).has_value());
    // An empty period list, and below it a range whose start equals its end, give an absent range
    // and not a failure.
    EXPECT_FALSE(data.calcuMaMinmax({}, 0, 10).has_value());
    EXPECT_FALSE(data.calcuMaMinmax(ma35, 3, 3).has_value());

    // Three periods, then two with needRecalculate: no three-slot list is left.
    data.calcuMaMinmax(periods({3, 5, 7}), 0, 10, true);
    EXPECT_EQ(data.list()[0]->maList.size(), 3U);
    data.calcuMaMinmax(periods({3, 5}), 0, 10, true);
    for (const auto& c : data.list()) {
        EXPECT_TRUE(c->maList.empty() || c->maList.size() == 2U);
    }

    // Lists shorter than the parameter list are replaced, never overrun.
    for (const auto& c : data.list()) {
        // Plants one-slot lists, as a run with a single period would leave them. Writing three
        // results into them by index would run past the end.
        c->maList = {BagNum::fromInt(1)};
        c->volMaList = {BagNum::fromInt(1)};
        c->emaList = {BagNum::fromInt(1)};
        c->rsiList = {1.0};
    }
    data.calcuAndCacheMa(periods({2, 3, 4}), 0, 10);
    data.calcuAndCacheVolMa(periods({2, 3, 4}), 0, 10);
    data.calcuAndCacheEma(periods({2, 3, 4}));
    data.calcuAndCacheRsi(rsiPeriods({2, 3, 4}));
    const CandleModel& newest = *data.list()[0];
    EXPECT_EQ(newest.maList.size(), 3U);
    EXPECT_EQ(newest.volMaList.size(), 3U);
    EXPECT_EQ(newest.emaList.size(), 3U);
    EXPECT_EQ(newest.rsiList.size(), 3U);
    // The third slot belongs to period 4: (10 + 9 + 8 + 7) / 4 = 8.5. Slots follow the order of
    // the parameter list.
    EXPECT_DOUBLE_EQ(newest.maList[2]->toDouble(), 8.5);

    // VOLMA and SAR compute the whole list when the anchor has no value.
    KlineData fresh(dailyReq(), fromOldest(rising(10)));
    EXPECT_TRUE(fresh.calcuVolMaMinmax(periods({5}), 0, 10).has_value());
    EXPECT_TRUE(fresh.list()[0]->isValidVolMaList());
    EXPECT_TRUE(fresh.calcuSarMinmax(SARParam {}, 2, 6).has_value());
    // The range asked for was 2 to 6, yet the oldest candle at index 9 has an entry too: SAR on
    // one candle rests on the older ones, so it cannot be computed for the visible part alone.
    EXPECT_NE(fresh.list()[9]->sar(SARParam {}), nullptr);
    EXPECT_TRUE(fresh.calcuRsiMinmax(rsiPeriods({3}), 0, 10).has_value());
    EXPECT_TRUE(fresh.calcuKdjMinmax(KDJParam {}, 0, 5).has_value());
    EXPECT_FALSE(fresh.calcuMacdMinmax(MACDParam {}, 0, 5).has_value()); // too few candles
    // A period of 0 describes no window, so BOLL and KDJ answer with an absent range.
    EXPECT_FALSE(fresh.calcuBollMinmax(BOLLParam {0, 2}, 0, 5).has_value());
    EXPECT_FALSE(fresh.calcuKdjMinmax(KDJParam {0, 3, 3}, 0, 5).has_value());
}

TEST(IndicatorComputeTest, KindsFollowTheViews)
{
    // Views left decimal (no basic-data step).
    KlineData data(dailyReq(), fromOldest({"1", "1", "2"}));
    // MA, KDJ and SAR keep the decimal kind of the prices, while the volume average, EMA and BOLL
    // come out as doubles even from decimal views.
    data.calcuAndCacheMa(periods({3}), 0, 3);
    data.calcuAndCacheVolMa(periods({3}), 0, 3);
    data.calcuAndCacheEma(periods({3}));
    data.calcuAndCacheBoll(BOLLParam {3, 2}, 0, 3);
    data.calcuAndCacheKDJ(KDJParam {3, 3, 3}, 0, 3);
    data.calcuAndCacheSar(SARParam {});
    const CandleModel& newest = *data.list()[0];
    ASSERT_TRUE(newest.maList[0]->isDecimal());
    EXPECT_EQ(newest.maList[0]->toDecimal().toString(), "1.33333333333333333"); // 4/3 cut to 17 digits
    EXPECT_TRUE(newest.volMaList[0]->isDouble());
    EXPECT_TRUE(newest.emaList[0]->isDouble());
    EXPECT_TRUE(newest.boll(BOLLParam {3, 2})->mb->isDouble());
    // The window has low 1 and high 2 and the newest close is 2, which makes rsv 100. The other
    // 100 in both formulas is the starting value 50 counted twice.
    ASSERT_TRUE(newest.kdjK->isDecimal());
    // rsv 100: K = (100 + 100) / 3, truncated; D = (K + 100) / 3, truncated.
    EXPECT_EQ(newest.kdjK->toDecimal().toString(), "66.66666666666666666");
    EXPECT_EQ(newest.kdjD->toDecimal().toString(), "55.55555555555555555");
    EXPECT_TRUE(newest.kdjJ->isDecimal());
    EXPECT_TRUE(newest.sar(SARParam {})->value->isDecimal());

    // The same values from double views.
    KlineData doubles(dailyReq(), fromOldest({"1", "1", "2"}));
    // Has to run before the KDJ call: it turns the views into doubles, and the kind of the result
    // follows the views found at that moment.
    doubles.initBasicData(Range {0, 3}, true);
    doubles.calcuAndCacheKDJ(KDJParam {3, 3, 3}, 0, 3);
    EXPECT_TRUE(doubles.list()[0]->kdjK->isDouble());
    EXPECT_NEAR(doubles.list()[0]->kdjK->toDouble(), 200.0 / 3, 1e-12);
}

TEST(IndicatorComputeTest, DisposeClearsEveryCache)
{
    // Eighty candles exceed the longest warm-up here, the 35 of MACD, so the newest candle has
    // values to lose in each group.
    const CandleList series = randomWalk(80, 11, 1000);
    KlineData data(dailyReq());
    data.precomputeKlineData(allIndicators(), series, true);
    // Without this check the test would also pass if nothing had been computed in the first place.
    ASSERT_TRUE(series[0]->isValidMaList());
    data.dispose();
    for (const auto& c : series) {
        EXPECT_TRUE(c->maList.empty() && c->volMaList.empty() && c->emaList.empty() && c->rsiList.empty());
        EXPECT_TRUE(c->bollCaches.empty() && c->sarCaches.empty());
        EXPECT_FALSE(c->macdDif || c->macdDea || c->macdBar || c->kdjK || c->kdjD || c->kdjJ);
    }
}

} // namespace
} // namespace lumo_kline
