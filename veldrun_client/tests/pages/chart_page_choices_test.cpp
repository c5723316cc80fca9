// What the user chooses on a chart page (a sub chart, the price scale, the
// latest price, an indicator's periods, the chart's height) is what the next
// chart page shows and what the store holds, however the pages come and go;
// and a session's own look stays with its session.
#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "lumo_kline/src/session/indicator_settings.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_page.h"
#include "veldrun_client/src/pages/indicator/indicator_setting_views.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/default_lumo_kline_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/theme/theme_mode.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/tests/support/chart_page_fixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QPointer>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace veldrun {
namespace {

using lumo_kline::IndicatorType;
using lumo_kline::LumoKlineController;
using namespace std::chrono_literals;

class ChartChoicesFixture : public testing::ChartPageFixture {
public:
    [[nodiscard]] QWidget* shownPage() const { return currentPage(); }
    bool openDailyTraining() { return openSession(TrainType::random); }
    bool playAgain()
    {
        const QPointer<QWidget> old(currentPage());
        if (!click(QStringLiteral("chartPageBack")) || !click(QStringLiteral("settleConfirmButton"))
            || !waitUntil([&] { return find(QStringLiteral("resultPlayAgainButton")) != nullptr; })
            || !click(QStringLiteral("resultPlayAgainButton"))) {
            return false;
        }
        return waitUntil([&] {
            auto* page = qobject_cast<LearnKlinePage*>(currentPage());
            return page != nullptr && page != old && chartShowsCandles();
        });
    }
    // One drag of the height slider to step 80; keeps the height it set.
    bool dragHeight()
    {
        KlineSettingDialog* dialog = openSettings();
        if (dialog == nullptr) {
            return false;
        }
        QSlider* slider = dialog->heightSlider()->slider();
        slider->setSliderDown(true);
        slider->setSliderPosition(80);
        slider->setSliderDown(false);
        chosenHeight = chart()->mainRect().height();
        context().overlay().dismissDialog(LumoKlineSettingBar::settingDialogTag);
        return chosenHeight > 0;
    }
    // MACD's short period one up, saved on its parameter page.
    bool saveMacdPeriod()
    {
        if (bar() == nullptr || !click(bar()->indicatorsButton())
            || !click(QStringLiteral("indicatorSetting_macd"))) {
            return false;
        }
        auto* page = qobject_cast<IndicatorSettingPage*>(currentPage());
        auto* view = page != nullptr ? qobject_cast<MACDIndicatorSetting*>(page->view()) : nullptr;
        const bool saved = view != nullptr && click(view->plusButton(0)) && click(view->saveButton());
        context().overlay().dismissDialog(IndicatorSelectDialog::tag);
        return saved && waitUntil([&] { return qobject_cast<IndicatorSettingPage*>(currentPage()) == nullptr; });
    }

    // RSI's first line one period up, saved.
    bool changeRsiLine()
    {
        auto* view = openParameters<RSIIndicatorSetting>(QStringLiteral("rsi"));
        return view != nullptr && click(view->plusButton(0)) && click(view->saveButton())
            && waitUntil([&] { return qobject_cast<IndicatorSettingPage*>(currentPage()) == nullptr; });
    }
    // Personal Center's theme switch, with no chart page open.
    bool switchThemeInPersonalCenter()
    {
        router().go(AppLocations::profile);
        if (!waitUntil([&] { return find(QStringLiteral("themeSwitch")) != nullptr; })) {
            return false;
        }
        const ThemeMode was = root_->read(themeModeProvider);
        return click(QStringLiteral("themeSwitch")) && root_->read(themeModeProvider) != was
            && app->findChildren<lumo_kline::LumoKlineWidget*>().isEmpty();
    }

    // The system's mode, on a light platform.
    void followSystemAppearance()
    {
        platformWindow(QColor(0xF0, 0xF0, 0xF0));
        root_->notifier(themeModeProvider)->set(ThemeMode::system);
        QCoreApplication::processEvents();
    }
    // The system's appearance: the platform palette's window colour.
    static void platformWindow(const QColor& window)
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, window);
        QGuiApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

    // The look of a minute session in the store, as versions that stored a
    // chart's whole copy left it.
    void storeMinuteLook()
    {
        DefaultLumoKlineConfiguration host(toolkit::Ref(root_.get(), nullptr));
        auto config = host.getLumoKlineConfig();
        config->init();
        const lumo_kline::IndicatorsConfig& indicators = config->indicators();
        config->setIndicators(indicators.copyWith({.candle = indicators.candle()->copyWith({
                                                       .candleStyle = lumo_kline::CandleStyle::closeLine,
                                                       .isTimeSharing = true,
                                                       .preClose = std::optional<lumo_kline::BagNum>(lumo_kline::BagNum::fromNum(38.0)),
                                                   })}));
        host.saveLumoKlineConfig(*config);
    }

    double chosenHeight = -1;
};

// One choice: made on the page on screen, then read on a chart and in the store.
struct Choice {
    const char* name;
    std::function<bool(ChartChoicesFixture&)> make;
    std::function<bool(const ChartChoicesFixture&, const LumoKlineController&)> shown;
    std::function<bool(const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig&)> stored;
};

const lumo_kline::MACDParam kSavedMacd{13, 26, 9};
// The places of MA5 and MA60 among MA's offered periods.
constexpr int kMa5 = 0;
constexpr int kMa60 = 4;
const std::vector<int> kChangedRsi{7, 12, 24};

bool drawsPeriod(const std::vector<lumo_kline::MaParam>& drawn, int period)
{
    return std::any_of(drawn.begin(), drawn.end(), [&](const lumo_kline::MaParam& p) { return p.count == period; });
}
std::vector<int> rsiPeriods(const std::vector<lumo_kline::RsiParam>& lines)
{
    std::vector<int> periods;
    for (const lumo_kline::RsiParam& line : lines) {
        periods.push_back(line.count);
    }
    return periods;
}

const std::vector<Choice>& choices()
{
    static const std::vector<Choice> all{
        {"SubChartOn", [](ChartChoicesFixture& t) { return t.switchIndicator(QStringLiteral("kdj")); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return c.subIndicatorKeys().contains(IndicatorType::kdj); },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return s.sub().contains(IndicatorType::kdj); }},
        {"EmaOn", [](ChartChoicesFixture& t) { return t.switchIndicator(QStringLiteral("ema")); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return c.mainIndicatorKeys().contains(IndicatorType::ema); },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return s.main().contains(IndicatorType::ema); }},
        {"PriceScaleOff", [](ChartChoicesFixture& t) { return t.clickSetting(&KlineSettingDialog::yAxisBox); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return !c.settingConfig().showYAxisTick(); },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return !s.setting().showYAxisTick(); }},
        {"LastPriceOff", [](ChartChoicesFixture& t) { return t.clickSetting(&KlineSettingDialog::lastPriceBox); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return !c.indicatorsConfig().candle()->latest().show(); },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return !s.indicators().candle()->latest().show(); }},
        {"MacdPeriodSaved", [](ChartChoicesFixture& t) { return t.saveMacdPeriod(); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return c.indicatorsConfig().macd()->calcParam() == kSavedMacd; },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return s.indicators().macd()->calcParam() == kSavedMacd; }},
        {"MaPeriodOn", [](ChartChoicesFixture& t) { return t.switchMaPeriod(kMa60); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return drawsPeriod(c.indicatorsConfig().ma()->calcParams(), 60); },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return drawsPeriod(s.indicators().ma()->calcParams(), 60); }},
        {"RsiLineChanged", [](ChartChoicesFixture& t) { return t.changeRsiLine(); },
         [](const ChartChoicesFixture&, const LumoKlineController& c) { return rsiPeriods(c.indicatorsConfig().rsi()->calcParams()) == kChangedRsi; },
         [](const ChartChoicesFixture&, const lumo_kline::LumoKlineConfig& s) { return rsiPeriods(s.indicators().rsi()->calcParams()) == kChangedRsi; }},
        {"ChartHeight", [](ChartChoicesFixture& t) { return t.dragHeight(); },
         [](const ChartChoicesFixture& t, const LumoKlineController& c) {
             return c.mainRect().height() == t.chosenHeight;
         },
         [](const ChartChoicesFixture& t, const lumo_kline::LumoKlineConfig& s) {
             return s.setting().mainRect().height() == t.chosenHeight;
         }},
    };
    return all;
}

// How the pages come and go around the choice; each ends on the next chart
// page, a daily training page.
struct Route {
    const char* name;
    std::function<bool(ChartChoicesFixture&)> before;
    std::function<bool(ChartChoicesFixture&)> after;
};

const std::vector<Route>& routes()
{
    static const std::vector<Route> all{
        {"PlayAgain", [](ChartChoicesFixture& t) { return t.openDailyTraining(); },
         [](ChartChoicesFixture& t) { return t.playAgain(); }},
        {"StockPageTrainingBackBack",
         [](ChartChoicesFixture& t) { return t.openStockDetail() && t.trainFromStockPage(); },
         [](ChartChoicesFixture& t) {
             return t.leaveTraining() && qobject_cast<StockDetailPage*>(t.shownPage()) != nullptr && t.back()
                 && t.openDailyTraining();
         }},
        {"StockPageThenTraining", [](ChartChoicesFixture& t) { return t.openStockDetail(); },
         [](ChartChoicesFixture& t) { return t.trainFromStockPage(); }},
    };
    return all;
}

class ChartPageChoicesTest : public ChartChoicesFixture,
                             public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ChartPageChoicesTest, TheNextChartPageAndTheStoreShowTheChoice)
{
    const Route& route = routes().at(std::get<0>(GetParam()));
    const Choice& choice = choices().at(std::get<1>(GetParam()));
    ASSERT_TRUE(route.before(*this));
    ASSERT_NE(chart(), nullptr);
    ASSERT_FALSE(choice.shown(*this, *chart())) << "not chosen yet";

    ASSERT_TRUE(choice.make(*this));
    ASSERT_TRUE(choice.shown(*this, *chart())) << "the chart on screen shows it";
    EXPECT_TRUE(choice.stored(*this, *stored())) << "stored as it is made";

    ASSERT_TRUE(route.after(*this));
    ASSERT_NE(chart(), nullptr);
    EXPECT_TRUE(choice.shown(*this, *chart())) << "the next chart page shows it";
    EXPECT_TRUE(choice.stored(*this, *stored())) << "the store keeps it";
    // Every chart page gone: no older copy is written over it.
    router().go(AppLocations::home);
    ASSERT_TRUE(waitUntil([&] { return app->findChildren<lumo_kline::LumoKlineWidget*>().isEmpty(); }));
    EXPECT_TRUE(choice.stored(*this, *stored())) << "the store keeps it once the pages are gone";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ChartPageChoicesTest,
    ::testing::Combine(::testing::Range<std::size_t>(0, 3), ::testing::Range<std::size_t>(0, 8)),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return std::string(routes().at(std::get<0>(info.param)).name) + "_"
            + choices().at(std::get<1>(info.param)).name;
    });

// A choice made on one chart page shows on the chart page shown next: the
// page under it shown again, or a page after a theme switch made with no
// chart open. A change then made there merges with the store as it is now:
// the first choice stays in the store and on the next page.
struct Return {
    const char* name;
    // Ends on the page the choice is made on.
    std::function<bool(ChartChoicesFixture&)> up;
    // Ends on the page that shows it.
    std::function<bool(ChartChoicesFixture&)> down;
};

const std::vector<Return>& returns()
{
    static const std::vector<Return> all{
        {"StockPageTrainingBack", [](ChartChoicesFixture& t) { return t.openStockDetail() && t.trainFromStockPage(); },
         [](ChartChoicesFixture& t) {
             return t.leaveTraining() && qobject_cast<StockDetailPage*>(t.shownPage()) != nullptr;
         }},
        {"StockPageStockPageBack",
         [](ChartChoicesFixture& t) { return t.openStockDetail() && t.openStockDetail(1); },
         [](ChartChoicesFixture& t) { return t.back() && qobject_cast<StockDetailPage*>(t.shownPage()) != nullptr; }},
        {"ThemeSwitchInPersonalCenter", [](ChartChoicesFixture& t) { return t.openStockDetail(); },
         [](ChartChoicesFixture& t) {
             return t.back() && t.switchThemeInPersonalCenter() && t.openStockDetail();
         }},
        {"SystemAppearanceSwitch",
         [](ChartChoicesFixture& t) {
             t.followSystemAppearance();
             return t.openStockDetail();
         },
         [](ChartChoicesFixture& t) {
             if (!t.back() || t.chart() != nullptr) {
                 return false;
             }
             ChartChoicesFixture::platformWindow(QColor(0x20, 0x20, 0x20));
             return t.stored()->key() == QStringLiteral("lumo_kline_config_key-dark") && t.openStockDetail();
         }},
        // The page under covered while the system's appearance switches.
        {"SystemAppearanceSwitchOverACoveredPage",
         [](ChartChoicesFixture& t) {
             t.followSystemAppearance();
             return t.openStockDetail() && t.openStockDetail(1);
         },
         [](ChartChoicesFixture& t) {
             ChartChoicesFixture::platformWindow(QColor(0x20, 0x20, 0x20));
             return t.stored()->key() == QStringLiteral("lumo_kline_config_key-dark") && t.back()
                 && qobject_cast<StockDetailPage*>(t.shownPage()) != nullptr;
         }},
    };
    return all;
}

class ChartPageShownAgainTest : public ChartChoicesFixture,
                                public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ChartPageShownAgainTest, TheNextPageShowsTheChoiceAndALaterChangeKeepsIt)
{
    const Return& route = returns().at(std::get<0>(GetParam()));
    const Choice& choice = choices().at(std::get<1>(GetParam()));
    const QPalette platform = QGuiApplication::palette();
    const auto restore = qScopeGuard([&] { QGuiApplication::setPalette(platform); });
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    ASSERT_TRUE(route.up(*this));
    ASSERT_FALSE(choice.shown(*this, *chart())) << "not chosen yet";
    ASSERT_TRUE(choice.make(*this));
    ASSERT_TRUE(choice.shown(*this, *chart()));

    ASSERT_TRUE(route.down(*this));
    ASSERT_NE(chart(), nullptr);
    EXPECT_TRUE(choice.shown(*this, *chart())) << "shown on the page shown next";
    EXPECT_TRUE(choice.stored(*this, *stored())) << "in the store of the theme shown";

    // MA5 off there: the list changes in that entry only.
    ASSERT_TRUE(drawsPeriod(chart()->indicatorsConfig().ma()->calcParams(), 5));
    ASSERT_TRUE(switchMaPeriod(kMa5));
    const auto keepsBoth = [&](const LumoKlineController& shown) {
        return choice.shown(*this, shown) && !drawsPeriod(shown.indicatorsConfig().ma()->calcParams(), 5);
    };
    EXPECT_TRUE(keepsBoth(*chart()));
    const std::unique_ptr<lumo_kline::LumoKlineConfig> kept = stored();
    EXPECT_TRUE(choice.stored(*this, *kept)) << "the first choice stays in the store";
    EXPECT_FALSE(drawsPeriod(kept->indicators().ma()->calcParams(), 5));

    ASSERT_TRUE(openDailyTraining());
    EXPECT_TRUE(keepsBoth(*chart())) << "the next page shows both";
}

INSTANTIATE_TEST_SUITE_P(
    Returns, ChartPageShownAgainTest,
    ::testing::Combine(::testing::Range<std::size_t>(0, 5), ::testing::Values<std::size_t>(0, 1, 3, 5, 6, 7)),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return std::string(returns().at(std::get<0>(info.param)).name) + "_"
            + choices().at(std::get<1>(info.param)).name;
    });

// MA closed in Indicators stays closed: a page's own set-up opens it only
// while nothing is stored.
TEST_F(ChartChoicesFixture, MaClosedStaysClosedAfterPlayAgainAndOnAStockPage)
{
    ASSERT_TRUE(openDailyTraining());
    ASSERT_TRUE(chart()->mainIndicatorKeys().contains(IndicatorType::ma)) << "opened by the page while nothing is stored";
    ASSERT_TRUE(switchIndicator(QStringLiteral("ma")));
    ASSERT_FALSE(chart()->mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_FALSE(stored()->main().contains(IndicatorType::ma));

    ASSERT_TRUE(playAgain());
    EXPECT_FALSE(chart()->mainIndicatorKeys().contains(IndicatorType::ma)) << "Play Again";
    EXPECT_TRUE(chart()->subIndicatorKeys().contains(IndicatorType::subVol)) << "the volume row the page opened stays";
    ASSERT_TRUE(leaveTraining());
    ASSERT_TRUE(openStockDetail());
    EXPECT_FALSE(chart()->mainIndicatorKeys().contains(IndicatorType::ma)) << "a stock page";
    EXPECT_FALSE(stored()->main().contains(IndicatorType::ma));
}

// The stock page shows its volume row with moving averages in place of the
// plain one stored: closing it closes the volume row everywhere.
TEST_F(ChartChoicesFixture, AVolumeRowClosedOnAStockPageStaysClosed)
{
    ASSERT_TRUE(openDailyTraining());
    ASSERT_TRUE(switchIndicator(QStringLiteral("kdj"))) << "a store holding the plain volume row";
    ASSERT_TRUE(stored()->sub().contains(IndicatorType::subVol));
    ASSERT_TRUE(leaveTraining());
    ASSERT_TRUE(openStockDetail());
    ASSERT_TRUE(chart()->subIndicatorKeys().contains(IndicatorType::maVol));
    ASSERT_TRUE(switchIndicator(QStringLiteral("maVol")));
    EXPECT_FALSE(chart()->subIndicatorKeys().contains(IndicatorType::maVol));
    EXPECT_FALSE(stored()->sub().contains(IndicatorType::subVol));
    EXPECT_TRUE(stored()->sub().contains(IndicatorType::kdj));

    ASSERT_TRUE(back());
    ASSERT_TRUE(openStockDetail());
    EXPECT_FALSE(chart()->subIndicatorKeys().contains(IndicatorType::maVol)) << "the next stock page";
    ASSERT_TRUE(back());
    ASSERT_TRUE(openDailyTraining());
    EXPECT_FALSE(chart()->subIndicatorKeys().contains(IndicatorType::subVol)) << "the next training page";
    EXPECT_TRUE(chart()->subIndicatorKeys().contains(IndicatorType::kdj));
}

// A change on a page whose copy is older than the store (choices stored
// meanwhile by another page) changes only what the user changed there: a
// period switched off leaves the stored list, a changed line changes only
// that line.
TEST_F(ChartChoicesFixture, AListChangeMergesEntryByEntryWithTheStoreAsItIsNow)
{
    ASSERT_TRUE(openDailyTraining());
    lumo_kline::KlineChart kline(*chart());
    {
        // Another page's choices: MA60 drawn, RSI's third line 25.
        DefaultLumoKlineConfiguration host(toolkit::Ref(root_.get(), nullptr));
        auto config = host.getLumoKlineConfig();
        config->init();
        const lumo_kline::IndicatorsConfig& indicators = config->indicators();
        std::vector<lumo_kline::MaParam> ma = indicators.ma()->calcParams();
        ma.push_back(indicators.ma()->allCalcParams().at(kMa60));
        std::vector<lumo_kline::RsiParam> rsi = indicators.rsi()->calcParams();
        rsi.at(2).count = 25;
        config->setIndicators(indicators.copyWith({.ma = indicators.ma()->copyWith(ma), .rsi = indicators.rsi()->copyWith(rsi)}));
        host.saveLumoKlineConfig(*config);
    }
    ASSERT_FALSE(drawsPeriod(kline.indicatorsConfig().ma()->calcParams(), 60)) << "this page's older copy";

    const toolkit::Ref ref(root_.get(), nullptr);
    lumo_kline::IndicatorSettings settings(kline);
    ChartChoice::make(ref, kline, [&] {
        std::vector<lumo_kline::MaParam> ma = settings.ma();
        ma.erase(ma.begin());
        settings.setMa(ma);
    });
    ChartChoice::make(ref, kline, [&] {
        std::vector<lumo_kline::RsiParam> rsi = settings.rsi();
        rsi.at(0).count = 7;
        settings.setRsi(rsi);
    });
    const std::unique_ptr<lumo_kline::LumoKlineConfig> kept = stored();
    std::vector<int> ma;
    for (const lumo_kline::MaParam& p : kept->indicators().ma()->calcParams()) {
        ma.push_back(p.count);
    }
    EXPECT_EQ(ma, (std::vector<int>{10, 60}));
    EXPECT_EQ(rsiPeriods(kept->indicators().rsi()->calcParams()), (std::vector<int>{7, 12, 25}));
}

// Each choice goes to the other theme's store as it is made, so the app
// started again in the other theme (the system's appearance switched while
// it was closed) shows it too.
TEST_F(ChartChoicesFixture, TheOtherThemesStoreTakesEachChoiceAsItIsMade)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    ASSERT_TRUE(openStockDetail());
    const DefaultLumoKlineTheme dark(lkThemeFor(Brightness::dark));
    for (const std::size_t i : {0, 1, 3, 5, 6, 7}) {
        const Choice& choice = choices().at(i);
        SCOPED_TRACE(choice.name);
        ASSERT_TRUE(choice.make(*this));
        const std::unique_ptr<lumo_kline::LumoKlineConfig> other =
            DefaultLumoKlineConfiguration(toolkit::Ref(root_.get(), nullptr)).getLumoKlineConfig(&dark);
        ASSERT_EQ(other->key(), QStringLiteral("lumo_kline_config_key-dark"));
        EXPECT_TRUE(choice.stored(*this, *other));
    }
}

// A choice made while the shown theme's store can't be read starts from the
// choices the other theme's store holds: that store keeps every one of them,
// and the shown theme's store takes them with the new choice.
TEST_F(ChartChoicesFixture, AChoiceOverAnUnreadableStoreKeepsTheOtherThemesChoices)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    ASSERT_TRUE(openStockDetail());
    ASSERT_TRUE(switchIndicator(QStringLiteral("kdj")));
    ASSERT_TRUE(switchMaPeriod(kMa60));
    const DefaultLumoKlineTheme dark(lkThemeFor(Brightness::dark));
    const auto darkStore = [&] {
        return DefaultLumoKlineConfiguration(toolkit::Ref(root_.get(), nullptr)).getLumoKlineConfig(&dark);
    };
    ASSERT_TRUE(darkStore()->sub().contains(IndicatorType::kdj));

    (void)CacheUtil::instance().setString(stored()->key(), QStringLiteral("{not a configuration"));
    ASSERT_TRUE(switchIndicator(QStringLiteral("ema")));
    for (const auto& [name, store] : {std::pair{"dark", darkStore()}, std::pair{"light", stored()}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(store->sub().contains(IndicatorType::kdj));
        EXPECT_TRUE(drawsPeriod(store->indicators().ma()->calcParams(), 60));
        EXPECT_TRUE(store->main().contains(IndicatorType::ema)) << "the new choice";
        EXPECT_TRUE(store->sub().contains(IndicatorType::subVol)) << "the volume row the page opened";
    }
}

// A chart page set up while its theme's store holds nothing usable shows
// what a choice made there starts from: the defaults with the other theme's
// choices, in its own theme's colours, under its own look (no MA on a
// minute session).
TEST_F(ChartChoicesFixture, APageOverAnUnusableStoreShowsTheOtherThemesChoices)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    ASSERT_TRUE(openStockDetail());
    ASSERT_TRUE(switchIndicator(QStringLiteral("kdj")));
    ASSERT_TRUE(switchMaPeriod(kMa60));
    ASSERT_TRUE(saveMacdPeriod());
    ASSERT_TRUE(back());
    const QString key = stored()->key();
    ASSERT_EQ(key, QStringLiteral("lumo_kline_config_key-light"));
    const toolkit::Ref ref(root_.get(), nullptr);
    // MA5, drawn by default, has a colour of each theme's.
    const auto ma5 = [](const lumo_kline::IndicatorsConfig& c) -> std::optional<QColor> {
        for (const lumo_kline::MaParam& period : c.ma()->calcParams()) {
            if (period.count == 5) {
                return period.tips.style.color;
            }
        }
        return std::nullopt;
    };
    const auto offered5 = [&](Brightness brightness) {
        const DefaultLumoKlineTheme theme(lkThemeFor(brightness));
        return DefaultLumoKlineConfiguration(ref).genLumoKlineConfig(theme).indicators().ma()->allCalcParams().at(kMa5).tips.style.color;
    };
    ASSERT_NE(offered5(Brightness::light), offered5(Brightness::dark));

    const struct {
        const char* name;
        std::optional<QString> stored; // none: nothing stored
        bool logged = false;
    } stores[] = {{"not JSON", QStringLiteral("{not a configuration"), true},
                  {"no object", QStringLiteral("[]")},
                  {"nothing stored", std::nullopt}};
    for (const bool minute : {false, true}) {
        for (const auto& store : stores) {
            SCOPED_TRACE(std::string(minute ? "minute session, " : "stock page, ") + store.name);
            if (store.stored) {
                (void)CacheUtil::instance().setString(key, *store.stored);
            } else {
                (void)CacheUtil::instance().remove(key);
            }
            {
                // The chart host says so of a text that is no JSON.
                std::optional<testing::ExpectQtWarning> logged;
                if (store.logged) {
                    logged.emplace(QStringLiteral("getLumoKlineConfig error:"));
                }
                ASSERT_TRUE(minute ? openSession(TrainType::minRandom) : openStockDetail());
            }
            const LumoKlineController& shown = *chart();
            EXPECT_TRUE(shown.subIndicatorKeys().contains(IndicatorType::kdj));
            EXPECT_TRUE(drawsPeriod(shown.indicatorsConfig().ma()->calcParams(), 60));
            EXPECT_EQ(ma5(shown.indicatorsConfig()), offered5(Brightness::light)) << "in the light theme's colour";
            EXPECT_EQ(shown.indicatorsConfig().macd()->calcParam(), kSavedMacd);
            EXPECT_EQ(shown.mainIndicatorKeys().contains(IndicatorType::ma), !minute);
            ASSERT_TRUE(minute ? leaveTraining() : back());
        }
    }
}

// A parameter page open across a switch of the system's appearance saves
// with the theme shown when it saves: MA5 takes the dark theme's colour, on
// the chart, in the store and on the next page.
TEST_F(ChartChoicesFixture, AParameterPageSavesWithTheThemeShownWhenItSaves)
{
    const QPalette platform = QGuiApplication::palette();
    const auto restore = qScopeGuard([&] { QGuiApplication::setPalette(platform); });
    const auto ma5 = [](const lumo_kline::IndicatorsConfig& c) { return c.ma()->calcParams().at(kMa5).tips.style.color; };
    followSystemAppearance();
    ASSERT_TRUE(openStockDetail());
    const std::optional<QColor> light = ma5(chart()->indicatorsConfig());
    const DefaultLumoKlineTheme darkTheme(lkThemeFor(Brightness::dark));
    const lumo_kline::LumoKlineConfig defaults =
        DefaultLumoKlineConfiguration(toolkit::Ref(root_.get(), nullptr)).genLumoKlineConfig(darkTheme);
    const std::optional<QColor> dark = ma5(defaults.indicators());
    ASSERT_NE(light, dark);

    auto* view = openParameters<MAIndicatorSetting>(QStringLiteral("ma"));
    ASSERT_NE(view, nullptr);
    platformWindow(QColor(0x20, 0x20, 0x20));
    ASSERT_TRUE(click(view->periodSwitch(kMa60)));
    ASSERT_TRUE(leaveParameters());
    EXPECT_EQ(ma5(chart()->indicatorsConfig()), dark) << "the chart";
    const std::unique_ptr<lumo_kline::LumoKlineConfig> kept = stored();
    ASSERT_EQ(kept->key(), QStringLiteral("lumo_kline_config_key-dark"));
    EXPECT_EQ(ma5(kept->indicators()), dark) << "the store";
    EXPECT_TRUE(drawsPeriod(kept->indicators().ma()->calcParams(), 60));
    ASSERT_TRUE(back());
    ASSERT_TRUE(openStockDetail());
    EXPECT_EQ(ma5(chart()->indicatorsConfig()), dark) << "the next page";
}

// A theme switch on a minute session: the chart keeps the session's look and
// the user's choice, the new theme's store takes the choice and no look, and
// the next chart page in that theme shows the choice.
TEST_F(ChartChoicesFixture, AThemeSwitchCarriesTheChoiceOverAndKeepsTheSessionsLook)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    ASSERT_TRUE(openSession(TrainType::minRandom));
    ASSERT_TRUE(switchIndicator(QStringLiteral("kdj")));
    LumoKlineController* shown = chart();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->indicatorsConfig().candle()->candleStyle(), lumo_kline::CandleStyle::closeLine);

    root_->notifier(themeModeProvider)->set(ThemeMode::dark);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart(), shown);
    const lumo_kline::CandleIndicator& candle = *shown->indicatorsConfig().candle();
    EXPECT_EQ(candle.candleStyle(), lumo_kline::CandleStyle::closeLine);
    EXPECT_TRUE(candle.isTimeSharing());
    EXPECT_TRUE(candle.preClose().has_value());
    EXPECT_FALSE(candle.latest().show());
    EXPECT_TRUE(shown->subIndicatorKeys().contains(IndicatorType::kdj));

    const std::unique_ptr<lumo_kline::LumoKlineConfig> dark = stored();
    ASSERT_EQ(dark->key(), QStringLiteral("lumo_kline_config_key-dark"));
    EXPECT_TRUE(dark->sub().contains(IndicatorType::kdj));
    EXPECT_EQ(dark->indicators().candle()->candleStyle(), lumo_kline::CandleStyle::solid);
    EXPECT_FALSE(dark->indicators().candle()->isTimeSharing());

    ASSERT_TRUE(leaveTraining());
    ASSERT_TRUE(openDailyTraining());
    EXPECT_TRUE(chart()->subIndicatorKeys().contains(IndicatorType::kdj));
    EXPECT_EQ(chart()->indicatorsConfig().candle()->candleStyle(), lumo_kline::CandleStyle::solid);
}

// The review draws its daily session in the daily look whatever chart ran
// before, and no chart leaves its look in the store.
struct ReviewCase {
    const char* name;
    std::function<bool(ChartChoicesFixture&)> before;
    // False where the case put a look in the store itself.
    bool storeHasNoLook = true;
};

void PrintTo(const ReviewCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartPageReviewLookTest : public ChartChoicesFixture, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ChartPageReviewLookTest, TheReviewDrawsItsSessionAsADailyChart)
{
    ASSERT_TRUE(GetParam().before(*this));
    const QStringList ids = double_.state().addFinishedSessions(service_double::ServiceState::traderEmail(), 1);
    push(AppLocations::trainingReview(ids.value(0)));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("reviewFrame")) != nullptr && chartShowsCandles(); }));

    const lumo_kline::CandleIndicator& candle = *chart()->indicatorsConfig().candle();
    EXPECT_EQ(candle.candleStyle(), lumo_kline::CandleStyle::solid);
    EXPECT_FALSE(candle.isTimeSharing());
    EXPECT_FALSE(candle.preClose().has_value()) << "no other stock's previous close";
    EXPECT_TRUE(chart()->settingConfig().autoScrollToLatest()) << "the candles' own widths";

    if (!GetParam().storeHasNoLook) {
        return;
    }
    const std::unique_ptr<lumo_kline::LumoKlineConfig> store = stored();
    const lumo_kline::CandleIndicator& kept = *store->indicators().candle();
    EXPECT_EQ(kept.candleStyle(), lumo_kline::CandleStyle::solid);
    EXPECT_FALSE(kept.isTimeSharing());
    EXPECT_FALSE(kept.preClose().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    After, ChartPageReviewLookTest,
    ::testing::Values(
        ReviewCase{"DailySession",
                   [](ChartChoicesFixture& t) { return t.openSession(TrainType::random) && t.leaveTraining(); }},
        ReviewCase{"MinuteSession",
                   [](ChartChoicesFixture& t) { return t.openSession(TrainType::minRandom) && t.leaveTraining(); }},
        ReviewCase{"StockPage", [](ChartChoicesFixture& t) { return t.openStockDetail() && t.back(); }},
        ReviewCase{"AMinuteLookStoredByAnEarlierVersion",
                   [](ChartChoicesFixture& t) {
                       t.storeMinuteLook();
                       return true;
                   },
                   false}),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
