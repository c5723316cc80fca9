/*
 * Drives the chart display-settings notifier against a real, started controller and checks both
 * what each call writes into the controller's configuration and how often listeners hear of it.
 * The fixture builds host, controller and watch in that order, and the watch callback raises one
 * counter that tests compare around each call. Results are read back from the controller as well
 * as through the notifier, so a setter that merely remembered its own value would fail. A test has
 * to call start() before it uses the fixture's chart or notifier; the address-reuse test builds
 * its own controllers instead.
 */
#include "veldrun_client/src/provider/kline_state_notifier.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/indicators/avl_indicator.h"
#include "veldrun_client/tests/support/kline_host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace veldrun {
namespace {

using lumo_kline::CandleStyle;
using lumo_kline::IndicatorKey;
using lumo_kline::IndicatorType;

// A started chart on the app's host with a main chart 960 wide, and the
// display-settings notifier of it watched by a counting view.
class KlineStateNotifierTest : public testing::KlineHostFixture {
protected:
    // The order is fixed by construction: the controller is built from the host, and the provider
    // key is built from the controller. Each watched notification raises `notified` by one.
    void start()
    {
        host = std::make_unique<DefaultLumoKlineConfiguration>(ref());
        chart = std::make_unique<lumo_kline::LumoKlineController>(*host);
        chart->initState();
        chart->setMainSize({960, 300});
        watch = root_->watch(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(*chart))), nullptr,
                             [this](const std::uint64_t&) { ++notified; });
    }
    void TearDown() override
    {
        // The watch is released before the controller its notifier belongs to is disposed. The
        // null check below covers a test that never called start().
        watch.reset();
        if (chart) {
            chart->dispose();
        }
        KlineHostFixture::TearDown();
    }

    // Dereferences the watch, so it is valid only between start() and the watch's reset.
    KlineStateNotifier& notifier() { return *watch.notifier(); }
    // The reference points into the current candle record. Some setters replace that record, so
    // call this again after a change instead of keeping the result.
    const lumo_kline::CandleIndicator& candle() const { return *chart->indicatorsConfig().candle(); }

    // Members are destroyed in reverse order: the watch first, then the chart, then the host it
    // was built from.
    std::unique_ptr<DefaultLumoKlineConfiguration> host;
    std::unique_ptr<lumo_kline::LumoKlineController> chart;
    toolkit::Watch<KlineStateNotifier> watch;
    int notified = 0;
};

TEST_F(KlineStateNotifierTest, OneNotifierPerController)
{
    start();
    // The key is built a second time from the same chart, so finding the same notifier shows that
    // keys compare by controller and not by key object.
    EXPECT_EQ(root_->notifier(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(*chart)))),
              watch.notifier());
    EXPECT_EQ(notifier().chart(), lumo_kline::KlineChart(*chart));
}

TEST_F(KlineStateNotifierTest, ALaterControllerAtTheSameAddressGetsAFreshNotifier)
{
    DefaultLumoKlineConfiguration sharedHost(ref());
    // Raw, suitably aligned storage lets two controllers live one after the other at exactly the
    // same address, which ordinary allocation could not promise.
    alignas(lumo_kline::LumoKlineController) unsigned char storage[sizeof(lumo_kline::LumoKlineController)];
    auto* first = new (storage) lumo_kline::LumoKlineController(sharedHost);
    // Stays watched until the pointers are compared, so the second notifier cannot simply be
    // placed in memory freed by the first.
    auto held = root_->watch(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(*first))));
    KlineStateNotifier* stale = held.notifier();
    first->dispose();
    first->~LumoKlineController();

    auto* second = new (storage) lumo_kline::LumoKlineController(sharedHost);
    // Without equal addresses the rest would pass without testing anything, hence a fatal check.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    KlineStateNotifier* fresh =
        root_->notifier(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(*second))));
    EXPECT_NE(fresh, stale);
    EXPECT_EQ(fresh->chart(), lumo_kline::KlineChart(*second));
    held.reset();
    second->dispose();
    second->~LumoKlineController();
}

TEST_F(KlineStateNotifierTest, PagesCanNotifyAfterChangingTheControllerThemselves)
{
    start();
    const int before = notified;
    notifier().notifyListeners();
    EXPECT_EQ(notified, before + 1);
}

TEST_F(KlineStateNotifierTest, SupportedMainKeysHoldTheAvlLineButNeverTheCandles)
{
    start();
    const auto keys = notifier().supportMainIndicatorKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), AVLIndicator::avlKey()), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), IndicatorKey(IndicatorType::candle)), keys.end());
    const auto sub = notifier().supportSubIndicatorKeys();
    EXPECT_EQ(std::find(sub.begin(), sub.end(), IndicatorKey(IndicatorType::time)), sub.end());
    // An empty list would satisfy the absence check above by itself.
    EXPECT_FALSE(sub.empty());
}

TEST_F(KlineStateNotifierTest, TappingAnIndicatorTwiceRestoresTheChartAndNotifiesTwice)
{
    start();
    struct Case {
        const char* name;
        IndicatorKey key;
        bool main;
    };
    const Case cases[] = {
        {"avl", AVLIndicator::avlKey(), true},
        {"ma", IndicatorKey(IndicatorType::ma), true},
        {"macd", IndicatorKey(IndicatorType::macd), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda returns by value, so `before` is a snapshot that the later taps cannot
        // change.
        const auto keys = [&] { return c.main ? notifier().mainIndicatorKeys() : notifier().subIndicatorKeys(); };
        const auto tap = [&] { c.main ? notifier().onTapMainIndicator(c.key) : notifier().onTapSubIndicator(c.key); };
        const auto before = keys();
        const int count = notified;
        tap();
        // Checks that membership flipped, not which way, so the case holds whether or not the
        // indicator is shown at the start.
        EXPECT_NE(keys().contains(c.key), before.contains(c.key));
        tap();
        EXPECT_EQ(keys(), before);
        EXPECT_EQ(notified, count + 2);
    }
    // An unsupported key is never shown, but the tap still notifies.
    const int count = notified;
    notifier().onTapMainIndicator(IndicatorKey(std::string("nope")));
    EXPECT_FALSE(notifier().mainIndicatorKeys().contains(IndicatorKey(std::string("nope"))));
    EXPECT_EQ(notified, count + 1);
}

TEST_F(KlineStateNotifierTest, LatestPriceAndYAxisTicksChangeOnlyWhenDifferent)
{
    start();
    const bool latest = notifier().isShowLatestPrice();
    // The record's address serves as a change detector: setting the value it already has must
    // leave the same record in place and notify nobody.
    const auto* record = chart->indicatorsConfig().candle().get();
    notifier().setShowLatestPrice(latest);
    EXPECT_EQ(chart->indicatorsConfig().candle().get(), record);
    EXPECT_EQ(notified, 0);
    notifier().setShowLatestPrice(!latest);
    EXPECT_EQ(notifier().isShowLatestPrice(), !latest);
    EXPECT_EQ(candle().latest().show(), !latest);
    EXPECT_EQ(notified, 1);

    const bool ticks = notifier().isShowYAxisTick();
    notifier().setShowYAxisTick(ticks);
    EXPECT_EQ(notified, 1);
    notifier().setShowYAxisTick(!ticks);
    EXPECT_EQ(chart->settingConfig().showYAxisTick(), !ticks);
    EXPECT_EQ(notified, 2);
}

TEST_F(KlineStateNotifierTest, TimeSharingIsSetEvenWhenUnchanged)
{
    start();
    notifier().setTimeSharing(true, lumo_kline::BagNum::fromNum(9.5));
    EXPECT_TRUE(candle().isTimeSharing());
    EXPECT_EQ(candle().preClose(), lumo_kline::BagNum::fromNum(9.5));
    // Here equal arguments must still produce a new record and a second notification, unlike the
    // setters for latest price and ticks.
    const auto* record = chart->indicatorsConfig().candle().get();
    notifier().setTimeSharing(true, lumo_kline::BagNum::fromNum(9.5));
    EXPECT_NE(chart->indicatorsConfig().candle().get(), record);
    EXPECT_EQ(notified, 2);
    notifier().setTimeSharing(false, std::nullopt);
    EXPECT_FALSE(candle().isTimeSharing());
    EXPECT_FALSE(candle().preClose().has_value());
}

TEST_F(KlineStateNotifierTest, CandleStyleSetsTheCandleGeometry)
{
    struct Case {
        const char* name;
        double scale;
        CandleStyle style;
        std::optional<int> size;
        double width;
        double spacing;
        double firstOffset;
        bool autoScroll;
    };
    // Line styles fit the given count into the main width, 960 / 240 = 4, with no spacing; a
    // missing or zero count falls back to the scale, 1.2. Solid and hollow use 7, 1 and 80 times
    // the scale, so 1.2 gives 8.4, 1.2 and 96.
    const Case cases[] = {
        {"line of 240 candles", 1, CandleStyle::closeLine, 240, 4, 0, 0, false},
        {"mountain without size", 1.2, CandleStyle::mountainLine, std::nullopt, 1.2, 0, 0, false},
        {"line with size 0", 1.2, CandleStyle::closeLine, 0, 1.2, 0, 0, false},
        {"solid", 1.2, CandleStyle::solid, std::nullopt, 8.4, 1.2, 96, true},
        {"hollow ignores size", 1, CandleStyle::hollow, 240, 7, 1, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chart theme keeps the scale of its first use: a fresh scope.
        watch.reset();
        if (chart) {
            chart->dispose();
        }
        chart.reset();
        // The watch and chart of the previous case are already gone, so nothing from them outlives
        // the scope replaced here.
        root_ = std::make_unique<toolkit::Scope>();
        globalNavigatorKey().mount(root_.get());
        setMode(ThemeMode::light);
        // Has to precede start(), since the scale read at the theme's first use is the one that
        // stays.
        useRadiusFactor(c.scale);
        start();
        // Drops the count left by the previous case, so exactly one notification is expected
        // below.
        notified = 0;

        notifier().setCandleStyle(c.style, c.size);
        const lumo_kline::SettingConfig& setting = chart->settingConfig();
        EXPECT_EQ(candle().candleStyle(), c.style);
        EXPECT_DOUBLE_EQ(setting.candleWidth(), c.width);
        ASSERT_TRUE(setting.candleFixedSpacing().has_value());
        EXPECT_DOUBLE_EQ(*setting.candleFixedSpacing(), c.spacing);
        EXPECT_DOUBLE_EQ(setting.firstCandleInitOffset(), c.firstOffset);
        EXPECT_EQ(setting.autoScrollToLatest(), c.autoScroll);
        EXPECT_EQ(notified, 1);
    }
}

} // namespace
} // namespace veldrun
