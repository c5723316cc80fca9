// The chart configuration aggregate, the indicators block, the theme
// defaults and the host's fallback.

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/src/utils/json/json_read_error.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/test_kline_host.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::TestKlineHost;
using testing::TestKlineTheme;

// The set keeps the order of insertion, and the tests depend on that: the order of the sub keys
// decides which charts are dropped when there are too many.
IndicatorKeySet cfgKeys(std::initializer_list<std::string> names)
{
    IndicatorKeySet keys;
    for (const auto& name : names) {
        keys.insert(parseValueKey(name));
    }
    return keys;
}

// Lists the keys in the set's own order, so a comparison with a vector checks the order as well as
// the membership.
std::vector<std::string> cfgNames(const IndicatorKeySet& keys)
{
    std::vector<std::string> out;
    for (const auto& key : keys) {
        out.push_back(key.toString());
    }
    return out;
}

// Reads the indicator objects held by the main indicator rather than the keys in config.main(), so
// a test can tell the configured layout from the one that was built.
std::vector<std::string> cfgMainChildren(const LumoKlineConfig& config)
{
    std::vector<std::string> out;
    for (const auto& child : config.mainIndicator()->children()) {
        out.push_back(child->key().toString());
    }
    return out;
}

// Lists the queue from front to back. The front is the oldest sub chart, the one that goes first
// when the limit is exceeded.
std::vector<std::string> cfgQueue(const LumoKlineConfig& config)
{
    std::vector<std::string> out;
    for (const auto& indicator : config.subRectIndicatorQueue()) {
        out.push_back(indicator->key().toString());
    }
    return out;
}

// Keeps only the keys, in order. A parameter set listed twice would show up as an extra entry,
// which is how the test for repeats would notice it.
std::vector<std::string> cfgParamKeys(const PrecomputeParams& params)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : params) {
        out.push_back(key.toString());
    }
    return out;
}

// Replaces the whole setting with a copy that differs in one field. Call it before init(), where
// the queue is cut to the limit.
void cfgSetSubChartMaxCount(LumoKlineConfig& config, int count)
{
    SettingConfig::Fields f = config.setting().fields();
    f.subChartMaxCount = count;
    config.setSetting(SettingConfig(f));
}

// Every leaf of a document by its JSON pointer.
void cfgFlatten(const Json& json, const std::string& path, std::map<std::string, Json>& out)
{
    // Recurses into containers and stores only what lies at the ends: {"a": [1, {"b": 2}]} gives
    // "/a/0" = 1 and "/a/1/b" = 2. An empty object or array leaves no entry at all.
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            cfgFlatten(value, path + "/" + key, out);
        }
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) {
            cfgFlatten(json[i], path + "/" + std::to_string(i), out);
        }
    } else {
        // Numbers, strings, booleans and null all end up here as leaves.
        out[path] = json;
    }
}

// Starting from the empty path makes the top-level members come out as "/key", the form the tests
// look up.
std::map<std::string, Json> cfgLeaves(const Json& json)
{
    std::map<std::string, Json> out;
    cfgFlatten(json, "", out);
    return out;
}

// Runs init() before writing, so the document holds the opened layout with "candle" in its main
// list, not the empty one a new configuration starts with.
Json cfgDefaultsJson(const TestKlineTheme& theme)
{
    TestKlineHost host(std::make_shared<TestKlineTheme>(theme));
    LumoKlineConfig config = host.genLumoKlineConfig(host.theme());
    config.init();
    return config.toJson();
}

// GoogleTest builds a new fixture for each test, so no host state carries over. defaults() returns
// a configuration that has not been initialised, which leaves room to set main, sub and the limits
// before init() builds the layout from them.
class KlineConfigInitTest : public ::testing::Test {
protected:
    LumoKlineConfig defaults() { return host.genLumoKlineConfig(host.theme()); }

    TestKlineHost host;
};

// An empty main list is filled with the candles by init(), while an empty sub list stays empty.
TEST_F(KlineConfigInitTest, EmptyMainOpensTheCandlesOnly)
{
    LumoKlineConfig config = defaults();
    EXPECT_TRUE(config.main().isEmpty());
    EXPECT_TRUE(config.sub().isEmpty());
    EXPECT_FALSE(config.isInitialized());

    config.init();
    EXPECT_EQ(cfgNames(config.main()), (std::vector<std::string>{ "candle" }));
    EXPECT_EQ(cfgMainChildren(config), (std::vector<std::string>{ "candle" }));
    EXPECT_TRUE(config.subRectIndicatorQueue().isEmpty());
    // Compares addresses: the main indicator must hold the configured candle record itself, not an
    // equal copy.
    EXPECT_EQ(config.mainIndicator()->children().sorted()[0].get(), config.indicators().candle().get());

    const auto& main = config.mainIndicator();
    EXPECT_EQ(main->key(), IndicatorKey(IndicatorType::main));
    EXPECT_EQ(main->name(), "MAIN");
    EXPECT_EQ(main->height(), 0); // the main rectangle is still empty
    EXPECT_EQ(main->padding(), (EdgeInsets{ 0, 5, 0, 5 }));
    EXPECT_TRUE(main->drawBelowTipsArea());
}

// Six keys go in and the time row is taken out first, leaving five. With a limit of 4 the oldest,
// macd, is dropped; with 6 all five stay; with 1 only the newest, maVol, is left; with 0 the queue
// is empty.
TEST_F(KlineConfigInitTest, SubDropsTheTimeRowThenTheOldestBeyondTheLimit)
{
    struct Case {
        int maxCount;
        std::vector<std::string> queue;
    };
    for (const Case& c : { Case{ 4, { "kdj", "rsi", "subBoll", "maVol" } }, Case{ 6, { "macd", "kdj", "rsi", "subBoll", "maVol" } },
             Case{ 1, { "maVol" } }, Case{ 0, {} } }) {
        LumoKlineConfig config = defaults();
        cfgSetSubChartMaxCount(config, c.maxCount);
        config.setSub(cfgKeys({ "macd", "kdj", "rsi", "time", "subBoll", "maVol" }));
        config.init();
        EXPECT_EQ(cfgQueue(config), c.queue) << c.maxCount;
        // The key set is cut down together with the queue, so dropped charts do not come back
        // through the saved document.
        EXPECT_EQ(cfgNames(config.sub()), c.queue) << c.maxCount;
        EXPECT_EQ(config.toJson()["sub"], Json(c.queue)) << c.maxCount;
    }
}

// Mixes keys that cannot be opened where they stand into both lists: macd belongs to the sub
// charts, candle to the main one, and foo and AVL have no configured indicator.
TEST_F(KlineConfigInitTest, MainIsWrittenInPaintOrderAndUnknownKeysDisappear)
{
    LumoKlineConfig config = defaults();
    config.setMain(cfgKeys({ "ma", "macd", "candle", "volume", "AVL" }));
    config.setSub(cfgKeys({ "foo", "rsi", "candle" }));
    config.init();
    // init() leaves these keys in the set in the order given. They disappear only in the written
    // document, which also puts volume before candle although it was set after it.
    EXPECT_EQ(cfgNames(config.main()), (std::vector<std::string>{ "ma", "macd", "candle", "volume", "AVL" }));
    const Json json = config.toJson();
    EXPECT_EQ(json["main"], Json::parse(R"(["volume", "candle", "ma"])"));
    EXPECT_EQ(json["sub"], Json::parse(R"(["rsi"])"));
}

// Covers both uses of a custom record: ma and kdj take the place of a configured indicator with
// the same key, while AVL has no configured counterpart and can be opened only because it is
// passed in.
TEST_F(KlineConfigInitTest, CustomIndicatorsWinOverConfiguredOnes)
{
    LumoKlineConfig config = defaults();
    config.setMain(cfgKeys({ "ma", "AVL" }));
    config.setSub(cfgKeys({ "kdj" }));
    const auto customMa = host.genMaIndicator(host.theme());
    // The same indicator class under a text key, so it counts as an indicator of its own beside
    // the built-in ma.
    const auto avl = std::make_shared<MAIndicator>(MAIndicator::Fields{ .key = IndicatorKey(std::string("AVL")) });
    const auto customKdj = host.genKdjIndicator(host.theme());
    IndicatorMap<SinglePaintObjectIndicator> customMain;
    customMain.append(IndicatorType::ma, customMa);
    customMain.append(IndicatorKey(std::string("AVL")), avl);
    IndicatorMap<Indicator> customSub;
    customSub.append(IndicatorType::kdj, customKdj);

    config.init(customMain, customSub);

    // The lookup may match a record that is merely equal, so the addresses are compared to prove
    // that the custom object was taken and, on the next line, that the configured one was not.
    EXPECT_EQ(config.mainIndicator()->children().find(customMa)->get(), customMa.get());
    EXPECT_NE(config.mainIndicator()->children().find(customMa)->get(), config.indicators().ma().get());
    EXPECT_TRUE(config.mainIndicator()->children().contains(avl));
    EXPECT_EQ(config.subRectIndicatorQueue().elementAt(0).get(), customKdj.get());
}

// Gives two records a paint object before init(), as if they had served an earlier chart. Both are
// part of the layout opened here, candle by default and macd through the sub list, and both must
// come out without one.
TEST_F(KlineConfigInitTest, InitDropsPaintObjectsLeftFromAnEarlierUse)
{
    testing::FakePaintController chart;
    LumoKlineConfig config = defaults();
    config.setSub(cfgKeys({ "macd" }));
    config.indicators().candle()->ensurePaintObject(chart);
    config.indicators().macd()->ensurePaintObject(chart);
    config.init();
    EXPECT_EQ(config.indicators().candle()->paintObject(), nullptr);
    EXPECT_EQ(config.indicators().macd()->paintObject(), nullptr);
}

#ifdef QT_NO_DEBUG
// Compiled only when QT_NO_DEBUG is defined. The main list changed between the two calls must have
// no effect on the children, so a layout has to be set before the first init().
TEST_F(KlineConfigInitTest, ASecondInitChangesNothing)
{
    LumoKlineConfig config = defaults();
    config.init();
    const auto main = config.mainIndicator();
    config.setMain(cfgKeys({ "ma" }));
    config.init();
    EXPECT_EQ(config.mainIndicator(), main);
    EXPECT_EQ(cfgMainChildren(config), (std::vector<std::string>{ "candle" }));
}
#endif

// dispose() must reach further than the opened charts: ema is in neither list but gets a paint
// object by hand, and maVol holds a nested volume indicator with a paint object of its own.
TEST_F(KlineConfigInitTest, DisposeReleasesEveryPaintObjectAndKeepsTheLayout)
{
    testing::FakePaintController chart;
    LumoKlineConfig config = defaults();
    config.setMain(cfgKeys({ "ma" }));
    config.setSub(cfgKeys({ "maVol", "rsi" }));
    config.init();
    // Ensuring the main paint object also creates those of its children, as the last check of this
    // test shows for ma, so candle and ma need no calls of their own.
    config.mainIndicator()->ensurePaintObject(chart);
    for (const auto& indicator : config.subRectIndicatorQueue()) {
        indicator->ensurePaintObject(chart);
    }
    config.indicators().ema()->ensurePaintObject(chart);

    config.dispose();

    EXPECT_EQ(config.mainIndicator()->paintObject(), nullptr);
    EXPECT_EQ(config.indicators().ma()->paintObject(), nullptr);
    EXPECT_EQ(config.indicators().ema()->paintObject(), nullptr);
    EXPECT_EQ(config.indicators().mavol()->paintObject(), nullptr);
    // The nested volume indicator is not an entry of the sub queue; it is reached through its
    // owner.
    EXPECT_EQ(config.indicators().mavol()->volumeIndicator()->paintObject(), nullptr);
    EXPECT_EQ(config.indicators().rsi()->paintObject(), nullptr);
    EXPECT_EQ(cfgMainChildren(config), (std::vector<std::string>{ "candle", "ma" }));
    // The children stayed attached after dispose(), so ensuring the main paint object again brings
    // back that of ma. The configuration can thus be shown once more without another init().
    config.mainIndicator()->ensurePaintObject(chart);
    EXPECT_NE(config.indicators().ma()->paintObject(), nullptr);
}

// Main parameters come first, then those of the sub charts. Candle, volume and time contribute
// nothing, and maVol appears under the key volMa.
TEST_F(KlineConfigInitTest, OpenedCalcParamsInOrderWithoutRepeatedBollOrSar)
{
    LumoKlineConfig config = defaults();
    config.setMain(cfgKeys({ "boll", "ma", "sar", "candle", "volume" }));
    config.setSub(cfgKeys({ "subBoll", "maVol", "subSar", "macd", "time" }));
    config.init();
    // subBoll and subSar are missing because their parameters equal those of boll and sar, which
    // are already in the list.
    EXPECT_EQ(cfgParamKeys(config.getOpenedIndicatorCalcParams()),
        (std::vector<std::string>{ "boll", "ma", "sar", "volMa", "macd" }));

    // Sub parameters that differ from the main ones are kept.
    IndicatorsConfig::Fields f = config.indicators().fields();
    // Works on copies of the fields and builds new records from them, so the indicators of the
    // first configuration keep their parameters and the earlier result stays valid for comparison.
    BOLLIndicator::Fields subBoll = f.subBoll->fields();
    subBoll.calcParam = { 26, 2 };
    f.subBoll = std::make_shared<BOLLIndicator>(subBoll);
    SARIndicator::Fields subSar = f.subSar->fields();
    subSar.calcParam.maxAf = 0.3;
    f.subSar = std::make_shared<SARIndicator>(subSar);
    LumoKlineConfig changed = defaults();
    changed.setIndicators(IndicatorsConfig(f));
    // Takes over the same opened keys, so the indicator parameters are the only difference between
    // the two runs.
    changed.setMain(config.main());
    changed.setSub(config.sub());
    changed.init();
    const PrecomputeParams params = changed.getOpenedIndicatorCalcParams();
    EXPECT_EQ(cfgParamKeys(params), (std::vector<std::string>{ "boll", "ma", "sar", "subBoll", "volMa", "subSar", "macd" }));
    // Entries 0 to 2 are boll, ma and sar, which puts subBoll at 3. std::get throws if that entry
    // holds another parameter type, so a shifted order fails here too.
    EXPECT_EQ(std::get<BOLLParam>(params[3].second), (BOLLParam{ 26, 2 }));
}

// The opened charts, main size and candle width come from the old configuration, while the text
// colour and the key stay those of the new theme. Switching themes therefore keeps the user's
// arrangement without dragging the old colours along.
TEST_F(KlineConfigInitTest, UpdateTakesTheUsersLayoutOnly)
{
    LumoKlineConfig old = defaults();
    old.setMain(cfgKeys({ "ma" }));
    old.setSub(cfgKeys({ "kdj" }));
    old.setting().setMainRect(QSizeF(500, 320));
    old.setting().setCandleWidth(13);
    TestKlineHost darkHost(std::make_shared<TestKlineTheme>(true));
    LumoKlineConfig fresh = darkHost.genLumoKlineConfig(darkHost.theme());

    fresh.update(old);

    EXPECT_EQ(cfgNames(fresh.main()), (std::vector<std::string>{ "ma" }));
    EXPECT_EQ(cfgNames(fresh.sub()), (std::vector<std::string>{ "kdj" }));
    // Only a size was set, so the rectangle starts at the origin.
    EXPECT_EQ(fresh.setting().mainRect(), QRectF(0, 0, 500, 320));
    EXPECT_EQ(fresh.setting().candleWidth(), 13);
    EXPECT_EQ(fresh.setting().textColor(), QColor(Qt::white));
    EXPECT_EQ(fresh.key(), "lumo_kline_config_key-dark");
}

// The result names the keys whose record is another object than before, and the old records under
// those keys lose their paint objects. Records shared by both configurations must keep theirs,
// since the new one goes on using them.
TEST(IndicatorsConfigTest, MergeComparesByIdentityAndDisposesTheReplaced)
{
    testing::FakePaintController chart;
    TestKlineHost host;
    const IndicatorsConfig old = host.genIndicatorsConfig(host.theme());
    // Every old record gets a paint object first, so a null one later on can only mean that the
    // merge disposed it.
    for (const auto& [key, indicator] : old.mainIndicators()) {
        indicator->ensurePaintObject(chart);
    }
    for (const auto& [key, indicator] : old.subIndicators()) {
        indicator->ensurePaintObject(chart);
    }

    // Merging a configuration with itself replaces nothing, so nothing may be disposed.
    EXPECT_TRUE(old.mergeAndDisposeOldIndicator(old).isEmpty());
    EXPECT_NE(old.boll()->paintObject(), nullptr);

    // An equal record (same class and key) that is another object counts as replaced.
    const IndicatorsConfig changed = old.copyWith({ .boll = host.genBollIndicator(host.theme()),
        .rsi = host.genSubRsiIndicator(host.theme()) });
    // Records not named in copyWith are shared by address, which is what lets the merge recognise
    // them as unchanged.
    EXPECT_EQ(changed.candle().get(), old.candle().get());
    EXPECT_EQ(changed.subBoll().get(), old.subBoll().get());
    EXPECT_NE(changed.boll().get(), old.boll().get());

    const IndicatorKeySet replaced = changed.mergeAndDisposeOldIndicator(old);
    EXPECT_EQ(cfgNames(replaced), (std::vector<std::string>{ "boll", "rsi" }));
    EXPECT_EQ(old.boll()->paintObject(), nullptr);
    EXPECT_EQ(old.rsi()->paintObject(), nullptr);
    EXPECT_NE(old.ma()->paintObject(), nullptr);
    // Replacing boll does not touch subBoll: the two are separate records under separate keys.
    EXPECT_NE(old.subBoll()->paintObject(), nullptr);

    // A null pointer given for a record is refused, while a record left out keeps the old one, as
    // the next line shows. The two cases must stay distinguishable.
    EXPECT_THROW(old.copyWith({ .ma = std::shared_ptr<MAIndicator>() }), std::invalid_argument);
    EXPECT_EQ(old.copyWith({}).ma().get(), old.ma().get());
}

// The order of the keys is checked along with their presence, so adding or moving an indicator in
// either map means changing these lists.
TEST(IndicatorsConfigTest, MapsHoldEachRecordUnderItsOwnKey)
{
    TestKlineHost host;
    const IndicatorsConfig config = host.genIndicatorsConfig(host.theme());
    EXPECT_EQ(config.mainIndicators().keys(),
        (std::vector<IndicatorKey>{ IndicatorType::candle, IndicatorType::volume, IndicatorType::ma, IndicatorType::ema,
            IndicatorType::boll, IndicatorType::sar }));
    EXPECT_EQ(config.subIndicators().keys(),
        (std::vector<IndicatorKey>{ IndicatorType::time, IndicatorType::macd, IndicatorType::kdj, IndicatorType::maVol,
            IndicatorType::subBoll, IndicatorType::subSar, IndicatorType::rsi, IndicatorType::subVol }));

    // A record stored with another key is found under that key.
    Json json = config.toJson();
    // Changes the key inside the record but not the name of the member that holds it: the map must
    // follow the record's own key.
    json["kdj"]["key"] = "KDJ2";
    const IndicatorsConfig read = IndicatorsConfig::fromJson(json);
    EXPECT_NE(read.subIndicators().find(IndicatorKey(std::string("KDJ2"))), nullptr);
    EXPECT_EQ(read.subIndicators().find(IndicatorType::kdj), nullptr);

    // Every key is required.
    const Json whole = config.toJson();
    // Loops over the untouched document and erases from a fresh copy, so exactly one key is
    // missing each time and the iteration is not disturbed.
    for (const auto& [key, value] : whole.items()) {
        Json missing = whole;
        missing.erase(key);
        EXPECT_THROW(IndicatorsConfig::fromJson(missing), JsonReadError) << key;
    }
}

// Pins the defaults of the test theme as plain numbers. The scale test below compares two
// documents only with each other, so it would not notice if both were wrong by the same factor.
TEST(ThemeDefaultsTest, ScaleOneValues)
{
    TestKlineHost host;
    const LumoKlineConfig config = host.genLumoKlineConfig(host.theme());
    const SettingConfig& setting = config.setting();
    EXPECT_EQ(setting.candleWidth(), 9);
    EXPECT_EQ(setting.candleMaxWidth(), 40);
    EXPECT_EQ(setting.candleFixedSpacing(), 1.0);
    EXPECT_EQ(setting.mainPadding(), (EdgeInsets{ 0, 5, 0, 5 }));
    EXPECT_EQ(setting.pixel(), 0.5);
    EXPECT_EQ(config.grid().fields().horizontal.width(), 0.5);
    const auto& indicators = config.indicators();
    EXPECT_EQ(indicators.candle()->height(), 300);
    EXPECT_EQ(indicators.macd()->height(), 60);
    EXPECT_EQ(indicators.macd()->padding(), (EdgeInsets{ 0, 12, 0, 0 }));
    EXPECT_EQ(indicators.time()->height(), 15);
    EXPECT_EQ(indicators.ma()->calcParams()[0].tips.style.fontSize, 10.0);
    EXPECT_EQ(indicators.kdj()->ktips().label, "K: ");
    EXPECT_EQ(indicators.kdj()->dtips().label, "D: ");
    EXPECT_EQ(indicators.kdj()->jtips().label, "J: ");
    const auto& fib = config.draw().drawParams();
    // The fan colours are the Fibonacci colours in reverse order, so changing one list means
    // changing the other.
    EXPECT_EQ(fib.fibFansColors(), std::vector<QColor>(fib.fibColors().rbegin(), fib.fibColors().rend()));
    // QColor::rgba() puts alpha in the top byte: 0x1A is 26 of 255, a fill of about 10% opacity.
    EXPECT_EQ(indicators.boll()->fillColor().rgba(), 0x1AFFAB40U);
}

TEST(ThemeDefaultsTest, MainAndSubVolumeDifferOnlyInKeyAndPaintMode)
{
    TestKlineHost host;
    Json main = host.genMainVolumeIndicator(host.theme())->toJson();
    Json sub = host.genSubVolumeIndicator(host.theme())->toJson();
    EXPECT_EQ(main["key"], "volume");
    EXPECT_EQ(sub["key"], "subVol");
    EXPECT_EQ(main["paintMode"], "alone");
    EXPECT_EQ(sub["paintMode"], "combine");
    // Loops over pointers so that the keys are erased from the two documents themselves, not from
    // copies.
    for (Json* j : { &main, &sub }) {
        j->erase("key");
        j->erase("paintMode");
    }
    EXPECT_EQ(main, sub);
}

// Sharing a record between two configurations would let disposing one of them clear the paint
// objects of the other.
TEST(ThemeDefaultsTest, EveryCallBuildsNewObjects)
{
    TestKlineHost host;
    const IndicatorsConfig a = host.genIndicatorsConfig(host.theme());
    const IndicatorsConfig b = host.genIndicatorsConfig(host.theme());
    const auto am = a.mainIndicators().values();
    const auto bm = b.mainIndicators().values();
    const auto as = a.subIndicators().values();
    const auto bs = b.subIndicators().values();
    // insert() reports false for an address already present, so a single set finds records shared
    // between the two configurations as well as repeats within one. Both configurations stay alive
    // throughout, so no address can be reused.
    std::set<const Indicator*> seen;
    for (const auto* list : { &am, &bm }) {
        for (const auto& i : *list) {
            EXPECT_TRUE(seen.insert(i.get()).second) << i->key().toString();
        }
    }
    for (const auto* list : { &as, &bs }) {
        for (const auto& i : *list) {
            EXPECT_TRUE(seen.insert(i.get()).second) << i->key().toString();
        }
    }
    // The volume indicator nested in maVol is not an entry of the maps, so the loops above miss it
    // and it needs its own check.
    EXPECT_NE(a.mavol()->volumeIndicator().get(), a.subVolume().get());
}

std::filesystem::path cfgGoldenPath()
{
    // The test build names the library's source directory.
    return std::filesystem::path(QT_TESTCASE_SOURCEDIR) / "tests" / "chart_config" / "default_light_config.json";
}

// A changed default shows up here first. The stored document has to be updated with it, in the
// exact layout that dump(2) writes.
TEST(ThemeDefaultsTest, DefaultLightConfigurationMatchesTheGoldenDocument)
{
    const Json actual = cfgDefaultsJson(TestKlineTheme());
    std::ifstream in(cfgGoldenPath());
    ASSERT_TRUE(in.good()) << cfgGoldenPath();
    std::stringstream text;
    text << in.rdbuf();
    const Json golden = Json::parse(text.str());
    // On a difference the current document goes to the temporary directory, where it can be
    // compared with the stored one; the test still fails below.
    if (actual != golden) {
        std::ofstream(std::filesystem::temp_directory_path() / "default_light_config.actual.json") << actual.dump(2);
    }
    // Compares text, not values, so the two-space indent and the final newline count. It also
    // catches 1 turning into 1.0, which the JSON comparison treats as equal.
    EXPECT_EQ(actual.dump(2) + "\n", text.str());

    // From the second write on, the text stays the same.
    const auto rewrite = [](const Json& json) {
        LumoKlineConfig config = LumoKlineConfig::fromJson(json);
        config.init();
        return config.toJson();
    };
    // The first read may still change the document, so the stability check starts from its result
    // and not from the stored text.
    const Json second = rewrite(golden);
    EXPECT_EQ(rewrite(second).dump(), second.dump());
    // The only change of the first read: unset decoration styles become solid.
    const auto goldenLeaves = cfgLeaves(golden);
    for (const auto& [path, value] : cfgLeaves(second)) {
        const auto before = goldenLeaves.find(path);
        // Reading and writing must not add a path that the stored document lacks.
        ASSERT_NE(before, goldenLeaves.end()) << path;
        if (before->second != value) {
            EXPECT_TRUE(path.ends_with("/decorationStyle")) << path;
            EXPECT_EQ(value, "solid") << path;
        }
    }
}

TEST(ThemeDefaultsTest, ScaleTwoDoublesLengthsOnly)
{
    // Only the scale differs between the two themes; both are light and use the same 0.5 pixel.
    const auto one = cfgLeaves(cfgDefaultsJson(TestKlineTheme(false, 1, 0.5)));
    const auto two = cfgLeaves(cfgDefaultsJson(TestKlineTheme(false, 2, 0.5)));
    ASSERT_EQ(one.size(), two.size());
    struct Case {
        const char* path;
        bool scales;
    };
    // Marks which values are lengths and grow with the scale. Rates, counts, precisions, font
    // sizes and calculation parameters must not, nor the grid width, which follows the pixel.
    const std::vector<Case> cases = {
        { "/setting/candleWidth", true },
        { "/setting/candleMaxWidth", true },
        { "/setting/candleFixedSpacing", true },
        { "/setting/firstCandleInitOffset", true },
        { "/setting/mainMinSize/width", true },
        { "/setting/loading/size", true },
        { "/setting/mainPadding/vertical", true },
        { "/setting/opacity", false },
        { "/setting/minPaintBlankRate", false },
        { "/setting/candleSpacingParts", false },
        { "/setting/pixel", false },
        { "/grid/horizontal/width", false },
        { "/gesture/tolerance/distanceFactor", false },
        { "/gesture/tolerance/maxDuration", false },
        { "/gesture/scaleSpeed", false },
        { "/gesture/loadMoreWhenNoEnoughCandles", false },
        { "/cross/crosshair/paint/strokeWidth", true },
        { "/cross/spacing", true },
        { "/draw/hitTestMinDistance", true },
        { "/draw/magnifier/size/width", true },
        { "/draw/magnifier/magnificationScale", false },
        { "/draw/ticksGapBgOpacity", false },
        { "/draw/drawParams/arrowsLen", true },
        { "/draw/drawParams/arrowsRadians", false },
        { "/draw/drawParams/fibRates/1", false },
        { "/draw/drawParams/fibBgOpacity", false },
        { "/tooltip/margin/right", true },
        { "/tooltip/style/fontSize", false },
        { "/indicators/candle/height", true },
        { "/indicators/candle/high/line/length", true },
        { "/indicators/candle/latest/text/minWidth", true },
        { "/indicators/macd/height", true },
        { "/indicators/macd/tipsPadding/left", true },
        { "/indicators/macd/lineWidth", true },
        { "/indicators/macd/difTips/precision", false },
        { "/indicators/macd/tickCount", false },
        { "/indicators/time/height", true },
        { "/indicators/time/timeTick/textWidth", true },
        { "/indicators/kdj/calcParam/n", false },
        { "/indicators/boll/calcParam/std", false },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(one.contains(c.path)) << c.path;
        const double v1 = one.at(c.path).get<double>();
        const double v2 = two.at(c.path).get<double>();
        // Zero doubled is still zero, so such a value could not tell a scaled entry from an
        // unscaled one.
        ASSERT_NE(v1, 0) << c.path;
        // Doubling a binary floating-point number is exact, so no tolerance is needed: 9 must
        // become exactly 18.
        EXPECT_EQ(v2, c.scales ? 2 * v1 : v1) << c.path;
    }
    // Nothing else changes in another way.
    for (const auto& [path, value] : one) {
        // at() throws for an unknown path. Together with the equal sizes checked above, this
        // proves that both documents have the same set of paths.
        const Json& other = two.at(path);
        if (other != value) {
            ASSERT_TRUE(value.is_number()) << path;
            EXPECT_EQ(other.get<double>(), 2 * value.get<double>()) << path;
        }
    }
}

// Goes through each leaf and allows a difference only in the key and in strings written as
// colours, so a length or a switch that depends on the theme fails the test.
TEST(ThemeDefaultsTest, DarkThemeDiffersInColoursAndKeyOnly)
{
    const auto light = cfgLeaves(cfgDefaultsJson(TestKlineTheme(false)));
    const auto dark = cfgLeaves(cfgDefaultsJson(TestKlineTheme(true)));
    ASSERT_EQ(light.size(), dark.size());
    // Counted so that the test cannot pass when both themes produce the same document.
    int colours = 0;
    for (const auto& [path, value] : light) {
        const Json& other = dark.at(path);
        if (other == value) {
            continue;
        }
        if (path == "/key") {
            EXPECT_EQ(other, "lumo_kline_config_key-dark");
            continue;
        }
        ASSERT_TRUE(value.is_string() && value.get<std::string>().starts_with("0x")) << path;
        ++colours;
    }
    EXPECT_GT(colours, 10);
    EXPECT_EQ(dark.at("/setting/textColor"), "0xffffffff");
    EXPECT_EQ(dark.at("/setting/candleWidth"), 9.0);
}

// Damages one place at a time: a missing block, a missing nested member, a wrong type, an
// unaccepted value or an empty dash list. Reading must throw, and the host must then return
// complete defaults and not a half-read mixture.
TEST(KlineHostTest, AnUnreadableDocumentFallsBackToTheDefaultsAsAWhole)
{
    const Json golden = cfgDefaultsJson(TestKlineTheme());
    struct Case {
        const char* pointer;
        std::optional<Json> value; // none: the key is removed
    };
    const std::vector<Case> cases = {
        { "/key", std::nullopt },
        { "/key", 5 },
        { "/grid", std::nullopt },
        { "/setting", "x" },
        { "/gesture", std::nullopt },
        { "/cross", Json::array() },
        { "/draw", std::nullopt },
        { "/tooltip", 1 },
        { "/indicators", std::nullopt },
        { "/indicators/subSar", std::nullopt },
        { "/indicators/mavol/volMaIndicator/precision", std::nullopt },
        { "/indicators/candle/candleStyle", "Solid" },
        { "/indicators/ma/calcParams", Json::object() },
        { "/setting/candleWidth", "9" },
        { "/main", "candle" },
        { "/sub", Json::parse("[1]") },
        { "/grid/horizontal/dashes", Json::array() },
    };
    for (const auto& c : cases) {
        Json json = golden;
        const Json::json_pointer pointer(c.pointer);
        if (c.value) {
            json[pointer] = *c.value;
        } else {
            // Removing a member needs its parent: for "/indicators/subSar" that is "/indicators",
            // from which "subSar" is erased.
            json[pointer.parent_pointer()].erase(pointer.back());
        }
        EXPECT_THROW(LumoKlineConfig::fromJson(json), JsonReadError) << c.pointer;

        TestKlineHost host;
        // The host looks the document up under the key of its theme, so the damaged text has to be
        // stored there.
        host.store[host.theme().key()] = json.dump();
        const auto owned = host.getLumoKlineConfig();
        LumoKlineConfig& config = *owned;
        // The failure is logged exactly once, and the caller still gets a usable configuration.
        ASSERT_EQ(host.console.size(), 1U) << c.pointer;
        EXPECT_TRUE(host.console[0].startsWith("getLumoKlineConfig error:")) << host.console[0].toStdString();
        // The expected document was written after init(), so the fallback needs the same step
        // before the two can be compared.
        config.init();
        EXPECT_EQ(config.toJson(), golden) << c.pointer;
    }
}

TEST(KlineHostTest, StoredConfigurationIsReadBackAndBadTextFallsBackQuietly)
{
    TestKlineHost host;
    const auto owned = host.getLumoKlineConfig();
    LumoKlineConfig& config = *owned;
    // Asking for a configuration that is not stored gives the defaults without saving them; the
    // store is filled only by the explicit save below.
    EXPECT_TRUE(host.store.empty());
    config.setMain(cfgKeys({ "ma", "volume" }));
    config.setSub(cfgKeys({ "macd" }));
    config.init();
    host.saveLumoKlineConfig(config);
    ASSERT_EQ(host.store.count("lumo_kline_config_key-light"), 1U);

    const auto readOwned = host.getLumoKlineConfig();
    const LumoKlineConfig& read = *readOwned;
    // Saved as ma and volume, read back as three keys: init() added the candles, and writing put
    // the list in paint order.
    EXPECT_EQ(cfgNames(read.main()), (std::vector<std::string>{ "volume", "candle", "ma" }));
    EXPECT_EQ(cfgNames(read.sub()), (std::vector<std::string>{ "macd" }));
    EXPECT_TRUE(host.console.empty());

    // A document without "main" and "sub" opens the candles only.
    Json json = Json::parse(host.store["lumo_kline_config_key-light"]);
    // A missing list and a null one both read as empty, unlike a list of the wrong type, which
    // makes the reading fail.
    json.erase("main");
    json["sub"] = nullptr;
    LumoKlineConfig bare = LumoKlineConfig::fromJson(json);
    EXPECT_TRUE(bare.main().isEmpty());
    EXPECT_TRUE(bare.sub().isEmpty());

    // Empty text and a JSON value that is not an object give the defaults
    // without a console line; text that is not JSON logs.
    for (const std::string text : { "", "[1, 2]", "\"text\"" }) {
        host.store["lumo_kline_config_key-light"] = text;
        // The document saved earlier had three main keys, so an empty list shows that the defaults
        // were returned.
        EXPECT_TRUE(host.getLumoKlineConfig()->main().isEmpty()) << text;
    }
    EXPECT_TRUE(host.console.empty());
    host.store["lumo_kline_config_key-light"] = "{not json";
    host.getLumoKlineConfig();
    // The console was empty just before, so this one line comes from the text that is not JSON.
    EXPECT_EQ(host.console.size(), 1U);

    // The other theme's document is separate.
    const TestKlineTheme dark(true);
    // The theme passed in takes precedence over the host's own, so the broken text stored for the
    // light theme plays no part here.
    EXPECT_EQ(host.getLumoKlineConfig(&dark)->key(), "lumo_kline_config_key-dark");
}

} // namespace
} // namespace lumo_kline
