// A store fed one newer candle at a time must hold exactly the values a
// store computing the whole list at once holds; a long precomputation that
// puts its results on the candles at the end must leave exactly what
// putting each value as computed leaves.
#include "lumo_kline/src/data/kline_data.h"

#include "lumo_kline/tests/support/candle_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace lumo_kline {
namespace {

CandleReq stepReq()
{
    return CandleReq {.instId = "STEP", .bar = "1m", .precision = 2};
}

std::vector<MaParam> stepPeriods(std::initializer_list<int> counts)
{
    return testing::periodParams<MaParam>(counts);
}

std::vector<RsiParam> stepRsiPeriods(std::initializer_list<int> counts)
{
    return testing::periodParams<RsiParam>(counts);
}

// One parameter set for the stepping tests. The rows in stepCases fill the members by position, so
// their order matters. The periods for ma are fixed in params() and do not vary between the rows.
struct StepCase {
    std::string name;
    std::vector<MaParam> ema;
    MACDParam macd;
    KDJParam kdj;
    SARParam sar;
    SARParam subSar;
    std::vector<RsiParam> rsi;

    PrecomputeParams params() const
    {
        // Built anew at each call, so what stays the same from step to step is the values and not
        // the object. Volume averages and BOLL are left out here; the last test includes them.
        return {
            {IndicatorType::ma, stepPeriods({5, 10})},
            {IndicatorType::ema, ema},
            {IndicatorType::macd, macd},
            {IndicatorType::kdj, kdj},
            {IndicatorType::sar, sar},
            {IndicatorType::subSar, subSar},
            {IndicatorType::rsi, rsi},
        };
    }
};

// Same presence, kind and bits.
::testing::AssertionResult sameBits(const std::optional<BagNum>& a, const std::optional<BagNum>& b)
{
    if (a.has_value() != b.has_value()) {
        return ::testing::AssertionFailure() << "presence differs";
    }
    // Presence is equal at this point, so an absent a means that both are absent, and that counts
    // as the same.
    if (!a) {
        return ::testing::AssertionSuccess();
    }
    // The kinds must match before the values are read: std::get<double> on a number of the other
    // kind would throw. It also makes a decimal 2 and a double 2 count as different.
    if (a->value().index() != b->value().index()) {
        return ::testing::AssertionFailure() << "kind differs: " << a->toString() << " vs " << b->toString();
    }
    // Comparing bit patterns is stricter than ==: 0.0 and -0.0 differ here, and two NaNs with the
    // same bits count as equal, which == would deny.
    if (a->isDouble()
        && std::bit_cast<std::uint64_t>(std::get<double>(a->value())) != std::bit_cast<std::uint64_t>(std::get<double>(b->value()))) {
        return ::testing::AssertionFailure() << a->toString() << " vs " << b->toString();
    }
    // Decimals have no double bits to compare, so they go by their own equality.
    if (!a->isDouble() && !(*a == *b)) {
        return ::testing::AssertionFailure() << a->toString() << " vs " << b->toString();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameBits(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value()) {
        return ::testing::AssertionFailure() << "presence differs";
    }
    // RSI slots are plain doubles without a kind, so presence and bits are the whole comparison.
    if (a && std::bit_cast<std::uint64_t>(*a) != std::bit_cast<std::uint64_t>(*b)) {
        return ::testing::AssertionFailure() << *a << " vs " << *b;
    }
    return ::testing::AssertionSuccess();
}

// Serves both slot types: overload resolution picks the sameBits for BagNum with averages and the
// one for double with RSI. The size is asserted first, since both lists are read by one index.
template <class Slots>
void expectSameSlots(const Slots& a, const Slots& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_TRUE(sameBits(a[k], b[k])) << what << " slot " << k;
    }
}

// The whole-list indicators of every candle, bit for bit; the moving
// averages (window sums slide differently per page) to 1e-9.
void expectStepEqualsWhole(const KlineData& stepped, const StepCase& c, const std::string& when)
{
    // Copies are needed because the reference store writes into the candles it gets. On the
    // originals it would replace the stepped values before they are compared.
    CandleList copies;
    for (const auto& candle : stepped.list()) {
        copies.push_back(candle->clone());
    }
    KlineData whole(stepReq());
    whole.precomputeKlineData(c.params(), copies, true);
    ASSERT_EQ(stepped.length(), whole.length());
    for (int i = 0; i < whole.length(); ++i) {
        const CandleModel& a = *stepped.list()[static_cast<std::size_t>(i)];
        const CandleModel& b = *whole.list()[static_cast<std::size_t>(i)];
        const std::string at = c.name + " " + when + " at " + std::to_string(i);
        // List sizes count here too: an empty list does not pass for a list of empty slots.
        expectSameSlots(a.emaList, b.emaList, "ema" + at);
        expectSameSlots(a.rsiList, b.rsiList, "rsi" + at);
        EXPECT_TRUE(sameBits(a.macdDif, b.macdDif)) << "dif" << at;
        EXPECT_TRUE(sameBits(a.macdDea, b.macdDea)) << "dea" << at;
        EXPECT_TRUE(sameBits(a.macdBar, b.macdBar)) << "bar" << at;
        EXPECT_TRUE(sameBits(a.kdjK, b.kdjK)) << "k" << at;
        EXPECT_TRUE(sameBits(a.kdjD, b.kdjD)) << "d" << at;
        EXPECT_TRUE(sameBits(a.kdjJ, b.kdjJ)) << "j" << at;
        for (const SARParam& p : {c.sar, c.subSar}) {
            const SarValues* x = a.sar(p);
            const SarValues* y = b.sar(p);
            // Either both stores have the entry or neither has, so testing y alone before the
            // dereference is enough.
            ASSERT_EQ(x != nullptr, y != nullptr) << "sar" << at;
            if (y != nullptr) {
                EXPECT_TRUE(sameBits(x->value, y->value)) << "sar" << at;
                EXPECT_EQ(x->flag, y->flag) << "sar flag" << at;
            }
        }
        ASSERT_EQ(a.maList.size(), b.maList.size()) << "ma" << at;
        for (std::size_t k = 0; k < b.maList.size(); ++k) {
            ASSERT_EQ(a.maList[k].has_value(), b.maList[k].has_value()) << "ma" << at;
            if (b.maList[k]) {
                // The margin is purely relative: an average of 100 may differ by 1e-7, whereas one
                // of 0 would have to match exactly.
                EXPECT_NEAR(a.maList[k]->toDouble(), b.maList[k]->toDouble(), 1e-9 * std::abs(b.maList[k]->toDouble()))
                    << "ma" << at;
            }
        }
    }
}

const std::vector<StepCase>& stepCases()
{
    // Built once, at the first call, and kept until the program ends, so tests can hold references
    // to single rows. The second row goes down to periods of 1, where a window is a single candle.
    // The third has a first MACD period longer than its second, and periods up to 90 that fill up
    // only well into the 140 candles of the first test.
    static const std::vector<StepCase> cases {
        {"defaults", stepPeriods({5, 10}), {12, 26, 9}, {9, 3, 3}, {}, {0.01, 0.01, 0.1}, stepRsiPeriods({6, 12, 24})},
        {"shortest", stepPeriods({1, 2}), {1, 2, 1}, {1, 1, 1}, {0.1, 0.1, 0.3}, {0.2, 0.2, 0.2}, stepRsiPeriods({1})},
        // Longer than the first load: they start producing values during the steps.
        {"longer than the load", stepPeriods({30, 90}), {26, 12, 40}, {40, 5, 7}, {}, {0.05, 0.01, 0.5},
            stepRsiPeriods({50, 80, 3})},
    };
    return cases;
}

// Oldest first.
std::vector<CandleFields> stepSeries(int count)
{
    // Time stamps are 60000 apart, one minute in milliseconds, in step with the 1m bar of the
    // request.
    return testing::randomWalkFields(count, 11, 1'700'000'000'000, 60000);
}

TEST(IndicatorStepTest, OneCandleAtATimeEqualsTheWholeList)
{
    const std::vector<CandleFields> fields = stepSeries(140);
    for (const StepCase& c : stepCases()) {
        KlineData data(stepReq());
        // The 20 oldest candles form the first load. The range is half open, so the loop goes on
        // at index 20 without a gap or an overlap.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 20), true);
        for (std::size_t i = 20; i < fields.size(); ++i) {
            data.precomputeKlineData(c.params(), testing::newestFirst(fields, i, i + 1), false);
            // Each check recomputes the whole list, so it runs at intervals: after indexes 30, 45
            // and so on up to 135, and once more after the last, 139. An error made in between
            // still shows, as each check looks at every candle.
            if (i % 15 == 0 || i + 1 == fields.size()) {
                expectStepEqualsWhole(data, c, "after " + std::to_string(i));
            }
        }
    }
}

TEST(IndicatorStepTest, LiveUpdatesOverlapsAndOlderPagesEqualTheWholeList)
{
    const std::vector<CandleFields> fields = stepSeries(120);
    for (const StepCase& c : stepCases()) {
        KlineData data(stepReq());
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 40, 70), true);
        // The newest candle changes while it forms: same time stamp, new object.
        CandleFields live = fields[69];
        live.c = Decimal::parse("123.45");
        live.h = Decimal::parse("130");
        data.precomputeKlineData(c.params(), {CandleModel::create(live)}, false);
        expectStepEqualsWhole(data, c, "live update");
        // A newer page that replaces the two newest candles.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 68, 75), false);
        // Indexes 68 and 69 came again and 70 to 74 are new. Values computed from the live version
        // of index 69 must be gone, on that candle and on the newer ones that build on it.
        expectStepEqualsWhole(data, c, "overlapping page");
        // An older page changes what every candle rests on.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 40), false);
        // Running indicators such as EMA start at the oldest candle, so 40 older ones shift the
        // start and with it the values after it.
        expectStepEqualsWhole(data, c, "older page");
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 75, 76), false);
        expectStepEqualsWhole(data, c, "step after the older page");
        // Nothing new, then an empty page.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 75, 76), false);
        data.precomputeKlineData(c.params(), {}, false);
        // A real step after the two pages that add nothing: whatever the store carries from one
        // step to the next must have come through them unchanged.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 76, 77), false);
        expectStepEqualsWhole(data, c, "repeated and empty pages");
    }
}

TEST(IndicatorStepTest, ValuesOverwrittenBetweenStepsAreComputedAgain)
{
    const std::vector<CandleFields> fields = stepSeries(90);
    // A reference into the static list, which outlives the test.
    const StepCase& c = stepCases().front();
    // Longer periods: they leave no value where the defaults have none, so
    // every difference below is a value not computed again.
    const StepCase other {"longer", stepPeriods({7, 12}), {13, 27, 10}, {10, 4, 4}, {0.03, 0.03, 0.3}, {}, stepRsiPeriods({7, 13, 25})};
    KlineData data(stepReq());
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 80), true);
    // A second store over the same candle objects with other parameters
    // writes its own values into them.
    KlineData second(stepReq());
    // Takes the list itself and not clones, so the EMA, RSI, MACD and KDJ values of the first
    // store are overwritten on the shared candles. The first store gets no call that would tell it
    // so.
    second.precomputeKlineData(other.params(), data.list(), true);
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 80, 81), false);
    expectStepEqualsWhole(data, c, "after another store");

    // Values cleared by hand on the newest candles.
    for (int i = 0; i < 3; ++i) {
        CandleModel& candle = *data.list()[static_cast<std::size_t>(i)];
        // Clears one value out of the MACD group and one out of KDJ while the rest stays, so dea
        // or D being present says nothing about dif or K. The next step has to restore what is
        // missing on these candles as well as fill the new one.
        candle.emaList.clear();
        candle.rsiList.clear();
        candle.macdDif.reset();
        candle.kdjK.reset();
        candle.sarCaches.clear();
    }
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 81, 82), false);
    expectStepEqualsWhole(data, c, "after clearing");

    // Other parameters on the same store, then back.
    data.precomputeKlineData(other.params(), testing::newestFirst(fields, 82, 83), false);
    // The step before left values of the longer periods on the candles. Going back must replace
    // them across the list and not just on the candle added here.
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 83, 84), false);
    expectStepEqualsWhole(data, c, "parameters back");
}

TEST(IndicatorStepTest, DecimalViewsComputeTheWholeListEachTime)
{
    // Views built as decimals before the store's basic-data step: the
    // computation runs on decimals and must not continue from doubles.
    const std::vector<CandleFields> fields = stepSeries(60);
    const StepCase& c = stepCases().front();
    KlineData data(stepReq());
    CandleList first = testing::newestFirst(fields, 0, 50);
    data.precomputeKlineData(c.params(), first, true);
    CandleList next = testing::newestFirst(fields, 50, 51);
    // Decimal views, kept by the store's step without reset.
    const auto decimalViews = [](CandleModel& candle) {
        // Called for their effect, with the results dropped: the first read of a price or volume
        // builds its view, and before the store has seen the candle that view is a decimal.
        candle.open();
        candle.high();
        candle.low();
        candle.close();
        candle.vol();
    };
    // Has to come before the candle is handed over, or its views would be built as doubles.
    decimalViews(*next.front());
    data.precomputeKlineData(c.params(), next, false);
    // Makes sure the premise holds: had the store turned the view into a double, the rest would
    // test the ordinary path.
    EXPECT_TRUE(data.list().front()->close().isDecimal());
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 51, 52), false);

    KlineData whole(stepReq());
    CandleList copies;
    for (const auto& candle : data.list()) {
        copies.push_back(candle->clone());
    }
    // One more candle has arrived since, so the decimal one has moved from index 0 to index 1.
    // Cloning is followed by building its decimal views again, to give the reference the same mix
    // of kinds.
    decimalViews(*copies[1]);
    // Passes false although the store is empty, because the step without reset is the one that
    // keeps decimal views.
    whole.precomputeKlineData(c.params(), copies, false);
    for (int i = 0; i < data.length(); ++i) {
        // dea builds on dif, and J on K and D, so a difference further up the chain carries
        // through to the values compared here.
        EXPECT_TRUE(sameBits(data.list()[static_cast<std::size_t>(i)]->macdDea, whole.list()[static_cast<std::size_t>(i)]->macdDea))
            << i;
        EXPECT_TRUE(sameBits(data.list()[static_cast<std::size_t>(i)]->kdjJ, whole.list()[static_cast<std::size_t>(i)]->kdjJ)) << i;
    }
}

// Every cache of every candle: list sizes, entries in order, bits.
void expectSameCaches(const CandleList& a, const CandleList& b, const std::string& when)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CandleModel& x = *a[i];
        const CandleModel& y = *b[i];
        const std::string at = when + " at " + std::to_string(i);
        expectSameSlots(x.maList, y.maList, "ma" + at);
        expectSameSlots(x.volMaList, y.volMaList, "volMa" + at);
        expectSameSlots(x.emaList, y.emaList, "ema" + at);
        expectSameSlots(x.rsiList, y.rsiList, "rsi" + at);
        // Entries are compared by position, so the order in which they were added counts, as do
        // leftovers with parameters that the run did not ask for.
        ASSERT_EQ(x.bollCaches.size(), y.bollCaches.size()) << "boll" << at;
        for (std::size_t k = 0; k < x.bollCaches.size(); ++k) {
            EXPECT_EQ(x.bollCaches[k].param, y.bollCaches[k].param) << "boll" << at;
            EXPECT_TRUE(sameBits(x.bollCaches[k].mb, y.bollCaches[k].mb)) << "boll mb" << at;
            EXPECT_TRUE(sameBits(x.bollCaches[k].up, y.bollCaches[k].up)) << "boll up" << at;
            EXPECT_TRUE(sameBits(x.bollCaches[k].dn, y.bollCaches[k].dn)) << "boll dn" << at;
        }
        ASSERT_EQ(x.sarCaches.size(), y.sarCaches.size()) << "sar" << at;
        for (std::size_t k = 0; k < x.sarCaches.size(); ++k) {
            EXPECT_EQ(x.sarCaches[k].param, y.sarCaches[k].param) << "sar" << at;
            EXPECT_TRUE(sameBits(x.sarCaches[k].value, y.sarCaches[k].value)) << "sar" << at;
            EXPECT_EQ(x.sarCaches[k].flag, y.sarCaches[k].flag) << "sar flag" << at;
        }
        // The tuples hold pointers, so the six optionals are compared in place without being
        // copied.
        for (const auto& [name, p, q] : {std::tuple {"dif", &x.macdDif, &y.macdDif}, std::tuple {"dea", &x.macdDea, &y.macdDea},
                 std::tuple {"bar", &x.macdBar, &y.macdBar}, std::tuple {"k", &x.kdjK, &y.kdjK},
                 std::tuple {"d", &x.kdjD, &y.kdjD}, std::tuple {"j", &x.kdjJ, &y.kdjJ}}) {
            EXPECT_TRUE(sameBits(*p, *q)) << name << at;
        }
    }
}

class DebugLogger : public ILogger {
public:
    // The answer true is what moves a store onto its debug path. The messages themselves are
    // dropped.
    bool isDebug() const override { return true; }
    void logd(const QString& /*message*/) override {}
    void logi(const QString& /*message*/) override {}
};

TEST(IndicatorStepTest, ResultsPutAtTheEndEqualResultsPutAsComputed)
{
    // A store without a debug logger holds a long precomputation's results
    // back and puts each candle's at the end; with one, it times each
    // indicator and puts every value as computed.
    const std::vector<CandleFields> fields = stepSeries(160);
    const PrecomputeParams params {
        {IndicatorType::ma, stepPeriods({5, 10, 30, 60, 90})},
        {IndicatorType::volMa, stepPeriods({5, 10})},
        {IndicatorType::ema, stepPeriods({5, 10})},
        {IndicatorType::boll, BOLLParam {20, 2}},
        {IndicatorType::subBoll, BOLLParam {10, 3}},
        {IndicatorType::macd, MACDParam {12, 26, 9}},
        {IndicatorType::kdj, KDJParam {9, 3, 3}},
        {IndicatorType::sar, SARParam {}},
        {IndicatorType::subSar, SARParam {0.01, 0.01, 0.1}},
        {IndicatorType::rsi, stepRsiPeriods({6, 12, 24})},
    };
    // Caches another store left with other parameters: lists of other
    // sizes (a decimal among them) and entries of other parameter sets.
    const auto leftovers = [](const CandleList& candles) {
        // Covers both ends of a page and two places between them. On a page of one candle the last
        // index is 0 again, which just repeats the same assignments.
        for (const std::size_t i : {std::size_t {0}, std::size_t {3}, std::size_t {50}, candles.size() - 1}) {
            // Skips positions that a short page does not have. For an empty list size() - 1 wraps
            // to the largest value and is skipped here as well.
            if (i >= candles.size()) {
                continue;
            }
            CandleModel& c = *candles[i];
            c.maList = {BagNum::fromInt(1)};
            // Four slots where the run computes two periods, one of them a decimal and one empty,
            // so a list of the wrong length has to be dealt with the same way on both paths. The
            // RSI list below has five slots for three periods.
            c.emaList = {BagNum::fromDecimal(Decimal::parse("2.5")), std::nullopt, BagNum::fromNum(3), BagNum::fromNum(4)};
            c.rsiList = {1.0, 2.0, 3.0, 4.0, 5.0};
            // Adds an entry with a middle value but no bands, under parameters that the run does
            // not compute. Nothing in the run replaces it, so the two stores must treat it alike.
            c.bollEntry(BOLLParam {5, 1}).mb = BagNum::fromNum(9);
            c.sarEntry(SARParam {0.05, 0.05, 0.5}).value = BagNum::fromNum(8);
            c.kdjK = BagNum::fromDecimal(Decimal::parse("7"));
        }
    };
    const auto candles = [&](std::size_t from, std::size_t to) {
        // Creates new candle objects at each call, so the two stores never share a candle even
        // though both get the same range and the same leftovers.
        CandleList list = testing::newestFirst(fields, from, to);
        leftovers(list);
        return list;
    };
    KlineData heldBack(stepReq());
    // The logger is the only difference between the two stores; request, pages and parameters are
    // the same.
    KlineData direct(stepReq(), {}, std::make_shared<DebugLogger>());
    for (KlineData* data : {&heldBack, &direct}) {
        data->precomputeKlineData(params, candles(60, 140), true);
    }
    // Compared after each stage and not just at the end, because a later page may recompute values
    // and hide an earlier difference.
    expectSameCaches(heldBack.list(), direct.list(), "first page");
    // An older page (every whole-list indicator starts over), a newer page
    // and one newer candle.
    for (KlineData* data : {&heldBack, &direct}) {
        data->precomputeKlineData(params, candles(0, 60), false);
    }
    expectSameCaches(heldBack.list(), direct.list(), "older page");
    for (KlineData* data : {&heldBack, &direct}) {
        data->precomputeKlineData(params, candles(140, 159), false);
        // A single candle follows the page of 19, so a short step is compared as well as the long
        // runs.
        data->precomputeKlineData(params, candles(159, 160), false);
    }
    expectSameCaches(heldBack.list(), direct.list(), "newer candles");
}

} // namespace
} // namespace lumo_kline
