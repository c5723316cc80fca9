/*
 * Tests how the controller's settings shape the chart: which indicators are open, where their rows
 * lie, how large the main chart is and what gets stored. Many tests start from the fixture's chart
 * with a 400 by 300 main rectangle, change a setting and compare rectangles, key order and
 * notifier counts. Tests that need other host defaults set the host's hooks first and then build
 * their own controller, because the fixture's chart already has its configuration. The storage
 * tests parse the JSON that the host holds under a theme's key.
 */
#include "lumo_kline/tests/support/controller_fixture.h"

#include "lumo_kline/src/framework/chart/paint_object.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;

std::vector<IndicatorKey> keysOf(const LinkedHashSet<IndicatorKey>& set)
{
    return set.toVector();
}

// The indicators configuration with the time row at `position`.
IndicatorsConfig withTimeAt(const IndicatorsConfig& config, DrawPosition position)
{
    // Only the time record is rebuilt. The other indicators keep their shared pointers, which
    // matters because a replaced record opens its indicator (see
    // ReplacingAnIndicatorRecordOpensIt).
    IndicatorsConfig::Fields fields = config.fields();
    TimeIndicator::Fields time = fields.time->fields();
    time.position = position;
    fields.time = std::make_shared<TimeIndicator>(time);
    return IndicatorsConfig(fields);
}

TEST(SettingBindingTest, SubRowsStackUnderTheMainChartWithTheTimeRowInTheMiddleOrAtTheBottom)
{
    ControllerFixture f;
    f.chart->addIndicatorInSub(IndicatorType::macd);
    f.chart->addIndicatorInSub(IndicatorType::kdj);
    const double time = f.chart->indicatorsConfig().time()->height();
    const double macd = f.chart->indicatorsConfig().macd()->height();
    const double kdj = f.chart->indicatorsConfig().kdj()->height();
    const double subHeight = time + macd + kdj;

    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()),
        (std::vector<IndicatorKey>{ IndicatorType::time, IndicatorType::macd, IndicatorType::kdj }));
    EXPECT_DOUBLE_EQ(f.chart->subRectHeight(), subHeight);
    EXPECT_EQ(f.chart->subRect(), QRectF(0, 300, 400, subHeight));
    EXPECT_EQ(f.chart->canvasRect(), QRectF(0, 0, 400, 300 + subHeight));
    EXPECT_EQ(f.chart->canvasRectNotifier().value(), f.chart->canvasRect());
    EXPECT_EQ(f.chart->timeRect(), QRectF(0, 300, 400, time));
    // Expected tops for slots -1 to 3, stored at slot + 1 and measured from the top of the sub
    // area. With the time row first, slot 0 is time at 0, slot 1 is macd at time, and slot 2 is
    // kdj at time + macd; the slots outside the three rows give 0.
    const std::vector<double> middleTops = { 0, 0, time, time + macd, 0 };
    for (int slot = -1; slot <= 3; ++slot) {
        EXPECT_DOUBLE_EQ(f.chart->calculateIndicatorTop(slot), middleTops[static_cast<std::size_t>(slot + 1)]) << slot;
    }

    f.chart->setIndicatorsConfig(withTimeAt(f.chart->indicatorsConfig(), DrawPosition::bottom));
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()),
        (std::vector<IndicatorKey>{ IndicatorType::macd, IndicatorType::kdj, IndicatorType::time }));
    EXPECT_EQ(f.chart->timeRect(), QRectF(0, 300 + macd + kdj, 400, time));
    const std::vector<double> bottomTops = { 0, 0, macd, macd + kdj, 0 };
    for (int slot = -1; slot <= 3; ++slot) {
        EXPECT_DOUBLE_EQ(f.chart->calculateIndicatorTop(slot), bottomTops[static_cast<std::size_t>(slot + 1)]) << slot;
    }
}

TEST(SettingBindingTest, AFullSubQueueDropsTheOldestAndAnOpenKeyKeepsItsRow)
{
    ControllerFixture f;
    ASSERT_EQ(f.chart->settingConfig().subChartMaxCount(), 4);
    // Five additions against a limit of four: macd, the first in, is pushed out. The time row does
    // not count towards the limit, so five keys remain.
    for (IndicatorType type : { IndicatorType::macd, IndicatorType::kdj, IndicatorType::rsi, IndicatorType::subBoll,
             IndicatorType::subSar }) {
        f.chart->addIndicatorInSub(type);
    }
    const std::vector<IndicatorKey> expected
        = { IndicatorType::time, IndicatorType::kdj, IndicatorType::rsi, IndicatorType::subBoll, IndicatorType::subSar };
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()), expected);

    // Adding an open key again must neither move it to the end nor push out another row.
    f.chart->addIndicatorInSub(IndicatorType::rsi);
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()), expected);

    f.chart->delIndicatorInSub(IndicatorType::rsi);
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()),
        (std::vector<IndicatorKey>{ IndicatorType::time, IndicatorType::kdj, IndicatorType::subBoll, IndicatorType::subSar }));
}

TEST(SettingBindingTest, UnsupportedOrMisplacedKeysAreIgnored)
{
    ControllerFixture f;
    const int chartCount = f.chart->repaintChartNotifier().value();
    // The keys are refused for their place: macd is a sub indicator, candle belongs to the main
    // chart, and the time row is already there by itself. The unchanged repaint count shows that
    // the calls return without marking the chart.
    f.chart->addIndicatorInMain(IndicatorType::macd);
    f.chart->addIndicatorInSub(IndicatorType::candle);
    f.chart->addIndicatorInSub(IndicatorType::time);
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount);
    EXPECT_EQ(keysOf(f.chart->mainIndicatorKeys()), (std::vector<IndicatorKey>{ IndicatorType::candle }));
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()), (std::vector<IndicatorKey>{ IndicatorType::time }));
}

TEST(SettingBindingTest, WithoutRoomForSubChartsOnlyTheTimeRowIsShown)
{
    ControllerFixture f;
    // Has to be set before the controller below is built; the fixture's own chart was created
    // without it and is not used.
    f.host.adjustConfig = [](LumoKlineConfig& config) {
        SettingConfig::Fields s = config.setting().fields();
        s.subChartMaxCount = 0;
        config.setSetting(SettingConfig(s));
    };
    LumoKlineController chart(f.host);
    chart.initState();
    chart.addIndicatorInSub(IndicatorType::macd);
    EXPECT_EQ(keysOf(chart.subIndicatorKeys()), (std::vector<IndicatorKey>{ IndicatorType::time }));
}

TEST(SettingBindingTest, CanvasOfAnEmptyMainChartIsTheSubRowsOnly)
{
    testing::RecordingKlineHost host;
    host.mainSize = QSizeF(0, 0); // below the smallest main size: ignored
    LumoKlineController chart(host);
    chart.initState();
    chart.addIndicatorInSub(IndicatorType::maVol);
    // With an empty main rectangle the canvas is as high as the maVol and time rows together and
    // has no width.
    const double expected = chart.indicatorsConfig().mavol()->height() + chart.indicatorsConfig().time()->height();
    EXPECT_DOUBLE_EQ(chart.canvasRect().height(), expected);
    EXPECT_DOUBLE_EQ(chart.canvasRect().width(), 0);
    EXPECT_TRUE(chart.mainRect().isEmpty());
}

TEST(SettingBindingTest, LayoutFollowsTheViewWidthOnly)
{
    ControllerFixture f;
    int published = 0;
    f.chart->canvasRectNotifier().addListener([&] { ++published; });
    // Clears the reset left over from start-up, so the flag checked below can only come from the
    // layout changes.
    f.chart->takePendingReset();

    // Same width, other height: nothing changes, as the main height is not taken from the view.
    f.chart->adaptLayoutChange(QSizeF(400, 500));
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(published, 0);

    f.chart->adaptLayoutChange(QSizeF(500, 500));
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 500, 300));
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(f.chart->pendingReset());

    f.chart->setMainSize(QSizeF(5, 5));
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 500, 300));
    EXPECT_EQ(published, 1);
}

TEST(SettingBindingTest, MainHeightChangeReLaysOutTheMainContainer)
{
    ControllerFixture f;
    f.chart->setMainSize(QSizeF(400, 250));
    EXPECT_DOUBLE_EQ(f.chart->mainIndicator().height(), 250);
    EXPECT_EQ(f.chart->canvasRectNotifier().value().height(), f.chart->canvasRect().height());
}

std::unique_ptr<LumoKlineConfig> darkDefaults(const testing::TestKlineHost& host)
{
    return std::make_unique<LumoKlineConfig>(host.genLumoKlineConfig(testing::TestKlineTheme(true)));
}

// The main rectangle the host last stored under `key`: (width, height).
QSizeF storedMainSize(const testing::TestKlineHost& host, const QString& key)
{
    const auto text = host.store.find(key);
    if (text == host.store.end()) {
        // A default QSizeF is -1 by -1, so a key that was not stored cannot match an expected
        // size.
        return {};
    }
    // The rectangle is stored as four edges, so the size is their difference. A missing field
    // makes at() throw, which fails the test.
    const Json rect = Json::parse(text->second).at("setting").at("mainRect");
    return { rect.at("right").get<double>() - rect.at("left").get<double>(),
        rect.at("bottom").get<double>() - rect.at("top").get<double>() };
}

// A fitted height shows but is never stored; a chosen one is, and a later
// fit keeps it stored.
TEST(SettingBindingTest, AFittedMainHeightShowsButTheChosenOneIsStored)
{
    const QString light = QStringLiteral("lumo_kline_config_key-light");
    const QString dark = QStringLiteral("lumo_kline_config_key-dark");
    ControllerFixture f;
    // Reads the light key, so it fits only while the light configuration is the active one; after
    // the theme switch the test reads the store directly.
    const auto stored = [&] {
        f.chart->storeLumoKlineConfig();
        return storedMainSize(f.host, light);
    };

    f.chart->fitMainHeight(420);
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 400, 420));
    EXPECT_DOUBLE_EQ(f.chart->mainIndicator().height(), 420);
    EXPECT_EQ(stored(), QSizeF(400, 300));
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 400, 420)) << "storing leaves the fitted height shown";

    // A new width keeps the fit unstored; a refit too.
    f.chart->adaptLayoutChange(QSizeF(500, 420));
    f.chart->fitMainHeight(380);
    // The width follows the view into the store, while the height is still the 300 from before the
    // fits.
    EXPECT_EQ(stored(), QSizeF(500, 300));

    // A height chosen is stored, and stays stored under a later fit.
    f.chart->setMainSize(QSizeF(500, 350));
    EXPECT_EQ(stored(), QSizeF(500, 350));
    f.chart->fitMainHeight(410);
    EXPECT_EQ(f.chart->mainRect().height(), 410);
    EXPECT_EQ(stored(), QSizeF(500, 350));

    // The other theme's configuration takes the shown size, its stored
    // height the chosen one; the chart ending stores no fit either.
    f.chart->updateLumoKlineConfig(darkDefaults(f.host));
    EXPECT_EQ(storedMainSize(f.host, light), QSizeF(500, 350));
    EXPECT_EQ(storedMainSize(f.host, dark), QSizeF(500, 350));
    // The fitted height outlives the switch on screen, though both stored configurations hold the
    // chosen 350.
    EXPECT_EQ(f.chart->mainRect().height(), 410);
    f.chart->fitMainHeight(430);
    f.chart->dispose();
    EXPECT_EQ(storedMainSize(f.host, dark), QSizeF(500, 350));
}

TEST(SettingBindingTest, ReplacingAnIndicatorRecordOpensIt)
{
    ControllerFixture f;
    f.chart->ensurePaintObjectInstance();
    ASSERT_FALSE(f.chart->mainIndicatorKeys().contains(IndicatorType::ma));
    const auto oldMa = f.chart->indicatorsConfig().ma();

    IndicatorsConfig::Fields fields = f.chart->indicatorsConfig().fields();
    // Same fields in a new object: only the identity of the record differs, and that is enough to
    // open ma.
    fields.ma = std::make_shared<MAIndicator>(oldMa->fields());
    f.chart->setIndicatorsConfig(IndicatorsConfig(fields));

    EXPECT_TRUE(f.chart->mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_EQ(f.chart->indicatorsConfig().ma(), fields.ma);
    EXPECT_EQ(keysOf(f.chart->subIndicatorKeys()), (std::vector<IndicatorKey>{ IndicatorType::time }));
}

TEST(SettingBindingTest, HostIndicatorsJoinAndReplaceTheBuiltInOnes)
{
    ControllerFixture f;
    const IndicatorKey avl(std::string("AVL"));
    // avl is captured by value because the hook lives in the host, which is destroyed after the
    // local key. The second indicator leaves its key at the default, ma, and so replaces the
    // built-in one.
    f.host.customMainFactory = [avl] {
        MAIndicator::Fields own;
        own.key = avl;
        MAIndicator::Fields ma;
        ma.name = QStringLiteral("host MA");
        return std::vector<std::shared_ptr<SinglePaintObjectIndicator>>{ std::make_shared<MAIndicator>(own),
            std::make_shared<MAIndicator>(ma) };
    };
    LumoKlineController chart(f.host);
    const auto keys = chart.supportMainIndicatorKeys();
    // The replacement keeps ma's place in the order, and the new key goes to the end.
    EXPECT_EQ(keys,
        (std::vector<IndicatorKey>{
            IndicatorType::volume, IndicatorType::ma, IndicatorType::ema, IndicatorType::boll, IndicatorType::sar, avl }));
    EXPECT_EQ((*chart.supportMainIndicators().find(IndicatorType::ma))->name(), QStringLiteral("host MA"));

    chart.addIndicatorInMain(avl);
    chart.addIndicatorInMain(IndicatorType::ma);
    EXPECT_TRUE(chart.mainIndicatorKeys().contains(avl));
    chart.delIndicatorInMain(avl);
    EXPECT_FALSE(chart.mainIndicatorKeys().contains(avl));
}

TEST(SettingBindingTest, ThemeSwitchCarriesTheLayoutOverOnlyAcrossKeys)
{
    ControllerFixture f;
    f.chart->addIndicatorInMain(IndicatorType::ma);
    f.chart->addIndicatorInSub(IndicatorType::macd);
    f.chart->setCandleWidth(12);
    f.host.storedKeys.clear();

    // Light to dark: the old configuration is stored first under its own key, then the new one
    // with the layout taken over from the chart.
    f.chart->updateLumoKlineConfig(darkDefaults(f.host));
    EXPECT_EQ(f.host.storedKeys,
        (std::vector<QString>{ QStringLiteral("lumo_kline_config_key-light"), QStringLiteral("lumo_kline_config_key-dark") }));
    EXPECT_TRUE(f.chart->mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_TRUE(f.chart->subIndicatorKeys().contains(IndicatorType::macd));
    EXPECT_DOUBLE_EQ(f.chart->candleWidth(), 12);
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 400, 300));

    f.host.storedKeys.clear();
    // Dark to dark: the key is the same, so the given configuration replaces the current one as it
    // is, with a single store and no indicators carried over.
    f.chart->updateLumoKlineConfig(darkDefaults(f.host));
    EXPECT_EQ(f.host.storedKeys, (std::vector<QString>{ QStringLiteral("lumo_kline_config_key-dark") }));
    EXPECT_FALSE(f.chart->mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_FALSE(f.chart->subIndicatorKeys().contains(IndicatorType::macd));
    // The host's first size replaces the empty main rectangle.
    EXPECT_EQ(f.chart->mainRect(), QRectF(0, 0, 400, 300));
}

} // namespace
} // namespace lumo_kline
