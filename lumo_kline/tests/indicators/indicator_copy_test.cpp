// Copies of indicator records with changed parameters: what is replaced,
// what is kept, and how a copy takes the original's place in the
// indicators configuration.

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/test_kline_host.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <variant>
#include <memory>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakePaintController;
using testing::TestKlineHost;

// One parameter copy: the source record from the default configuration,
// the copy with a new parameter, the JSON key that must change and its
// expected value.
struct CopyCase {
    std::string name;
    // Takes the record under test out of a configuration, so one loop can serve indicators of
    // different classes.
    std::function<std::shared_ptr<Indicator>(const IndicatorsConfig&)> source;
    // Gets the base class and casts it down with static_cast, which nothing checks at run time.
    // The source and copy of one case must therefore name the same indicator class.
    std::function<std::shared_ptr<Indicator>(const Indicator&)> copy;
    // A top-level key of the record's JSON. The test overwrites this key in the source's JSON and
    // expects the result to equal the copy's JSON.
    std::string changedKey;
    Json changedValue;
};

// A single period with an unusual label, so that neither the count nor the tips can be mistaken
// for a default left in place.
std::vector<MaParam> copyTestPeriods()
{
    return { MaParam{ .count = 7, .tips = TipsConfig{ .label = "X7: " } } };
}

std::vector<CopyCase> copyCases()
{
    // One expected value serves ma, ema and rsi. The rsi case builds an RsiParam with the same
    // count and label, so it relies on both parameter types serialising to the same JSON.
    const Json periods = Json::array({ copyTestPeriods()[0].toJson() });
    return {
        { "boll", [](const IndicatorsConfig& c) { return c.boll(); },
            [](const Indicator& i) { return static_cast<const BOLLIndicator&>(i).copyWith(BOLLParam{ 30, 3 }); },
            "calcParam", BOLLParam{ 30, 3 }.toJson() },
        { "subBoll", [](const IndicatorsConfig& c) { return c.subBoll(); },
            [](const Indicator& i) { return static_cast<const BOLLIndicator&>(i).copyWith(BOLLParam{ 10, 1 }); },
            "calcParam", BOLLParam{ 10, 1 }.toJson() },
        { "kdj", [](const IndicatorsConfig& c) { return c.kdj(); },
            [](const Indicator& i) { return static_cast<const KDJIndicator&>(i).copyWith(KDJParam{ 14, 5, 4 }); },
            "calcParam", KDJParam{ 14, 5, 4 }.toJson() },
        { "macd", [](const IndicatorsConfig& c) { return c.macd(); },
            [](const Indicator& i) { return static_cast<const MACDIndicator&>(i).copyWith(MACDParam{ 5, 35, 5 }); },
            "calcParam", MACDParam{ 5, 35, 5 }.toJson() },
        { "ma", [](const IndicatorsConfig& c) { return c.ma(); },
            [](const Indicator& i) { return static_cast<const MAIndicator&>(i).copyWith(copyTestPeriods()); },
            "calcParams", periods },
        { "ema", [](const IndicatorsConfig& c) { return c.ema(); },
            [](const Indicator& i) { return static_cast<const EMAIndicator&>(i).copyWith(copyTestPeriods()); },
            "calcParams", periods },
        { "rsi", [](const IndicatorsConfig& c) { return c.rsi(); },
            [](const Indicator& i) {
                return static_cast<const RSIIndicator&>(i).copyWith(
                    { RsiParam{ .count = 7, .tips = TipsConfig{ .label = "X7: " } } });
            },
            "calcParams", periods },
    };
}

// Compares the whole JSON of the copy with that of the source after one key is overwritten. A
// field that the copy drops or resets shows up without being listed here.
TEST(IndicatorCopyTest, ParameterCopyReplacesOnlyTheParameter)
{
    FakePaintController chart;
    TestKlineHost host;
    const IndicatorsConfig config = host.genIndicatorsConfig(host.theme());
    for (const CopyCase& c : copyCases()) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Indicator> source = c.source(config);
        // A layout change after construction travels with the copy.
        source->updateLayout({ .height = 77, .padding = EdgeInsets{ 1, 2, 3, 4 } });
        // The source needs a paint object before it is copied; otherwise the null check on the
        // copy would hold even if the pointer were copied along.
        source->ensurePaintObject(chart);
        // Taken after the layout change, so the expected JSON already carries the new layout, and
        // taken before the copy, so it also shows later that copying left the source alone.
        const Json before = source->toJson();

        const std::shared_ptr<Indicator> copy = c.copy(*source);

        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(copy->paintObject(), nullptr);
        EXPECT_NE(source->paintObject(), nullptr);
        // Holds although the calculation parameter differs: equals does not tell records apart by
        // their parameters, and this is what lets a changed copy stand for the original.
        EXPECT_TRUE(copy->equals(*source));
        EXPECT_EQ(copy->paintMode(), PaintMode::combine);
        EXPECT_EQ(copy->height(), 77);
        EXPECT_EQ(source->toJson(), before);

        Json expected = before;
        expected[c.changedKey] = c.changedValue;
        EXPECT_EQ(copy->toJson(), expected);
    }
}

TEST(IndicatorCopyTest, MaCopyKeepsTheOfferedPeriods)
{
    TestKlineHost host;
    const std::shared_ptr<MAIndicator> ma = host.genMaIndicator(host.theme());
    // The copy is given one period. If just one were offered, keeping the offered list and
    // replacing it with the new one could not be told apart by length.
    ASSERT_GT(ma->allCalcParams().size(), 1u);

    const std::shared_ptr<MAIndicator> copy = ma->copyWith(copyTestPeriods());

    EXPECT_EQ(copy->calcParams(), copyTestPeriods());
    EXPECT_EQ(copy->allCalcParams(), ma->allCalcParams());
    // The calculation follows the new periods.
    EXPECT_EQ(std::get<std::vector<MaParam>>(copy->getCalcParam()), copyTestPeriods());
}

TEST(IndicatorCopyTest, KdjCopyKeepsItsTipsLabels)
{
    TestKlineHost host;
    const std::shared_ptr<KDJIndicator> kdj = host.genKdjIndicator(host.theme());
    const std::shared_ptr<KDJIndicator> copy = kdj->copyWith(KDJParam{ 20, 6, 6 });
    // The extra parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(copy->calcParam(), (KDJParam{ 20, 6, 6 }));
    EXPECT_EQ(copy->ktips().toJson(), kdj->ktips().toJson());
    EXPECT_EQ(copy->dtips().toJson(), kdj->dtips().toJson());
    EXPECT_EQ(copy->jtips().toJson(), kdj->jtips().toJson());
}

TEST(IndicatorCopyTest, CandleCopyReplacesTheGivenFields)
{
    FakePaintController chart;
    TestKlineHost host;
    // Starts from a record with a previous close of 12.5. With an empty one, the case that clears
    // it would pass even if the change were ignored.
    const std::shared_ptr<CandleIndicator> source = [&] {
        CandleIndicator::Fields f = host.genCandleIndicator(host.theme())->fields();
        f.preClose = BagNum::fromNum(12.5);
        return std::make_shared<CandleIndicator>(f);
    }();
    source->ensurePaintObject(chart);
    const Json before = source->toJson();
    const MarkConfig hiddenLatest = source->latest().copyWith({ .show = false });

    struct CandleCase {
        std::string name;
        CandleIndicator::Changes changes;
        // The source's fields as the copy must have them.
        std::function<void(CandleIndicator::Fields&)> expect;
    };
    // A previous close left out of the changes keeps 12.5, an explicitly empty optional clears it,
    // and a number replaces it. The last case captures hiddenLatest by reference, so that value
    // has to outlive the loop below.
    const std::vector<CandleCase> cases = {
        { "nothing", {}, [](CandleIndicator::Fields&) {} },
        { "preClose cleared", { .preClose = std::optional<BagNum>() },
            [](CandleIndicator::Fields& f) { f.preClose.reset(); } },
        { "preClose replaced", { .preClose = BagNum::fromNum(9.75) },
            [](CandleIndicator::Fields& f) { f.preClose = BagNum::fromNum(9.75); } },
        { "time sharing with preClose", { .isTimeSharing = true, .preClose = BagNum::fromNum(3.0) },
            [](CandleIndicator::Fields& f) {
                f.isTimeSharing = true;
                f.preClose = BagNum::fromNum(3.0);
            } },
        { "style", { .candleStyle = CandleStyle::hollow },
            [](CandleIndicator::Fields& f) { f.candleStyle = CandleStyle::hollow; } },
        { "latest", { .latest = hiddenLatest }, [&](CandleIndicator::Fields& f) { f.latest = hiddenLatest; } },
    };
    for (const CandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CandleIndicator> copy = source->copyWith(c.changes);
        EXPECT_EQ(copy->paintObject(), nullptr);
        EXPECT_TRUE(copy->equals(*source));
        // The expectation starts from the source's own fields and applies just the case's edit, so
        // each field the case does not name must come through unchanged.
        CandleIndicator::Fields expected = source->fields();
        c.expect(expected);
        EXPECT_EQ(copy->toJson(), CandleIndicator(expected).toJson());
        EXPECT_EQ(copy->preClose(), expected.preClose);
        EXPECT_EQ(source->toJson(), before);
    }

    const std::shared_ptr<CandleIndicator> plain = source->copyWith();
    EXPECT_EQ(plain->toJson(), before);
    EXPECT_EQ(plain->preClose(), source->preClose());
    EXPECT_EQ(plain->paintObject(), nullptr);
    // Clearing the previous close keeps the time-sharing flag.
    const std::shared_ptr<CandleIndicator> sharing = source->copyWith({ .isTimeSharing = true });
    // Done in two copies, so the flag comes from the record being copied and not from the same set
    // of changes.
    const std::shared_ptr<CandleIndicator> cleared = sharing->copyWith({ .preClose = std::optional<BagNum>() });
    EXPECT_TRUE(cleared->isTimeSharing());
    EXPECT_FALSE(cleared->preClose().has_value());
}

TEST(IndicatorCopyTest, InstalledCopyDisposesTheReplacedPaintObject)
{
    FakePaintController chart;
    TestKlineHost host;
    const IndicatorsConfig old = host.genIndicatorsConfig(host.theme());
    // Both records get paint objects first, so that finding null after the merge means the merge
    // disposed of them.
    old.macd()->ensurePaintObject(chart);
    old.candle()->ensurePaintObject(chart);

    const IndicatorsConfig changed = old.copyWith({
        .candle = old.candle()->copyWith({ .candleStyle = CandleStyle::hollow }),
        .macd = old.macd()->copyWith(MACDParam{ 6, 13, 5 }),
    });
    // Called on the new configuration with the old one as argument. The result holds the keys of
    // replaced records, and the old records lose their paint objects while the new ones keep their
    // parameters.
    const IndicatorKeySet replaced = changed.mergeAndDisposeOldIndicator(old);

    EXPECT_TRUE(replaced.contains(IndicatorKey(IndicatorType::candle)));
    EXPECT_TRUE(replaced.contains(IndicatorKey(IndicatorType::macd)));
    EXPECT_EQ(old.macd()->paintObject(), nullptr);
    EXPECT_EQ(old.candle()->paintObject(), nullptr);
    EXPECT_EQ(changed.macd()->calcParam(), (MACDParam{ 6, 13, 5 }));
    // The new records attach their own paint objects when first needed.
    changed.macd()->ensurePaintObject(chart);
    EXPECT_NE(changed.macd()->paintObject(), nullptr);
}

} // namespace
} // namespace lumo_kline
