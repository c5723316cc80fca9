// A store fed one newer candle at a time must hold exactly the values a
// store computing the whole list at once holds.
#include "lumo_kline/src/data/kline_data.h"

#include "lumo_kline/tests/support/candle_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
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
    if (!a) {
        return ::testing::AssertionSuccess();
    }
    if (a->value().index() != b->value().index()) {
        return ::testing::AssertionFailure() << "kind differs: " << a->toString() << " vs " << b->toString();
    }
    if (a->isDouble()
        && std::bit_cast<std::uint64_t>(std::get<double>(a->value())) != std::bit_cast<std::uint64_t>(std::get<double>(b->value()))) {
        return ::testing::AssertionFailure() << a->toString() << " vs " << b->toString();
    }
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
    if (a && std::bit_cast<std::uint64_t>(*a) != std::bit_cast<std::uint64_t>(*b)) {
        return ::testing::AssertionFailure() << *a << " vs " << *b;
    }
    return ::testing::AssertionSuccess();
}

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
                EXPECT_NEAR(a.maList[k]->toDouble(), b.maList[k]->toDouble(), 1e-9 * std::abs(b.maList[k]->toDouble()))
                    << "ma" << at;
            }
        }
    }
}

const std::vector<StepCase>& stepCases()
{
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
    return testing::randomWalkFields(count, 11, 1'700'000'000'000, 60000);
}

TEST(IndicatorStepTest, OneCandleAtATimeEqualsTheWholeList)
{
    const std::vector<CandleFields> fields = stepSeries(140);
    for (const StepCase& c : stepCases()) {
        KlineData data(stepReq());
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 20), true);
        for (std::size_t i = 20; i < fields.size(); ++i) {
            data.precomputeKlineData(c.params(), testing::newestFirst(fields, i, i + 1), false);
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
        expectStepEqualsWhole(data, c, "overlapping page");
        // An older page changes what every candle rests on.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 40), false);
        expectStepEqualsWhole(data, c, "older page");
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 75, 76), false);
        expectStepEqualsWhole(data, c, "step after the older page");
        // Nothing new, then an empty page.
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 75, 76), false);
        data.precomputeKlineData(c.params(), {}, false);
        data.precomputeKlineData(c.params(), testing::newestFirst(fields, 76, 77), false);
        expectStepEqualsWhole(data, c, "repeated and empty pages");
    }
}

TEST(IndicatorStepTest, ValuesOverwrittenBetweenStepsAreComputedAgain)
{
    const std::vector<CandleFields> fields = stepSeries(90);
    const StepCase& c = stepCases().front();
    // Longer periods: they leave no value where the defaults have none, so
    // every difference below is a value not computed again.
    const StepCase other {"longer", stepPeriods({7, 12}), {13, 27, 10}, {10, 4, 4}, {0.03, 0.03, 0.3}, {}, stepRsiPeriods({7, 13, 25})};
    KlineData data(stepReq());
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 0, 80), true);
    // A second store over the same candle objects with other parameters
    // writes its own values into them.
    KlineData second(stepReq());
    second.precomputeKlineData(other.params(), data.list(), true);
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 80, 81), false);
    expectStepEqualsWhole(data, c, "after another store");

    // Values cleared by hand on the newest candles.
    for (int i = 0; i < 3; ++i) {
        CandleModel& candle = *data.list()[static_cast<std::size_t>(i)];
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
        candle.open();
        candle.high();
        candle.low();
        candle.close();
        candle.vol();
    };
    decimalViews(*next.front());
    data.precomputeKlineData(c.params(), next, false);
    EXPECT_TRUE(data.list().front()->close().isDecimal());
    data.precomputeKlineData(c.params(), testing::newestFirst(fields, 51, 52), false);

    KlineData whole(stepReq());
    CandleList copies;
    for (const auto& candle : data.list()) {
        copies.push_back(candle->clone());
    }
    decimalViews(*copies[1]);
    whole.precomputeKlineData(c.params(), copies, false);
    for (int i = 0; i < data.length(); ++i) {
        EXPECT_TRUE(sameBits(data.list()[static_cast<std::size_t>(i)]->macdDea, whole.list()[static_cast<std::size_t>(i)]->macdDea))
            << i;
        EXPECT_TRUE(sameBits(data.list()[static_cast<std::size_t>(i)]->kdjJ, whole.list()[static_cast<std::size_t>(i)]->kdjJ)) << i;
    }
}

} // namespace
} // namespace lumo_kline
