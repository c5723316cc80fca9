// A chart page's own look (no MA on a minute session, its session's "Last
// price", its kind of volume row) never takes back what the user chose on
// that page, in its indicator dialog or on its parameter pages; shown again,
// the page puts it back only where a choice made on another page broke it.
// The sub rows of a page shown again are those of a page newly opened.
#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/pages/trial/try_kline_page.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/theme_mode.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/support/chart_page_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace veldrun {
namespace {
namespace own_look {

using lumo_kline::IndicatorKey;
using lumo_kline::IndicatorType;
using lumo_kline::LumoKlineController;
using namespace std::chrono_literals;

enum class Page { minuteSession, dailySession, guestTrial, battle, stockPage };
enum class Choice { ma, lastPrice, volume };
enum class Where { dialog, parameterPage, pageAbove };

struct LookCase {
    Page page;
    Choice choice;
    bool on;
    Where where;
};

std::string lookCaseName(const LookCase& c)
{
    static const char* const pages[] = {"MinuteSession", "DailySession", "GuestTrial", "Battle", "StockPage"};
    static const char* const choices[] = {"Ma", "LastPrice", "VolumeRow"};
    static const char* const wheres[] = {"InTheDialog", "OnItsParameterPage", "OnAPageAbove"};
    return std::string(pages[static_cast<int>(c.page)]) + choices[static_cast<int>(c.choice)] + (c.on ? "On" : "Off")
        + wheres[static_cast<int>(c.where)];
}

void PrintTo(const LookCase& c, std::ostream* out)
{
    *out << lookCaseName(c);
}

class OwnLookFixture : public testing::ChartPageFixtureOf<testing::PkPageFixture> {
public:
    // The guest trial is for visitors.
    bool signedOut = false;
    // The battle's clock starts at the double's time; the stock page's
    // training starts a month before the page clock's day.
    bool battle = false;
    Account account() const override { return signedOut ? Account::signedOut : Account::demoTrader; }

    void SetUp() override
    {
        if (battle) {
            PkPageFixture::SetUp();
        } else {
            PageFixture::SetUp();
        }
    }

    // A store as an earlier choice left it: MA, "Last price" and the plain
    // volume row as given, with the sub rows `sub` after it.
    void store(bool ma, bool latest, bool volume, const std::vector<IndicatorType>& sub = {})
    {
        DefaultLumoKlineConfiguration host(toolkit::Ref(root_.get(), nullptr), DefaultLumoKlineConfiguration::FirstRun{});
        lumo_kline::Json doc = host.firstRunDocument(*host.theme());
        lumo_kline::IndicatorKeySet main{IndicatorKey(IndicatorType::candle)};
        if (ma) {
            main.insert(IndicatorKey(IndicatorType::ma));
        }
        lumo_kline::IndicatorKeySet rows;
        if (volume) {
            rows.insert(IndicatorKey(IndicatorType::subVol));
        }
        for (IndicatorType type : sub) {
            rows.insert(IndicatorKey(type));
        }
        doc["main"] = lumo_kline::SetValueKeyConverter::toJson(main);
        doc["sub"] = lumo_kline::SetValueKeyConverter::toJson(rows);
        doc["indicators"]["candle"]["latest"]["show"] = latest;
        (void)CacheUtil::instance().setString(host.theme()->key(), QString::fromStdString(doc.dump()));
    }

    bool open(Page page)
    {
        switch (page) {
        case Page::minuteSession:
            return openSession(TrainType::minRandom);
        case Page::dailySession:
            return openSession(TrainType::random);
        case Page::guestTrial:
            return openGuestTrial();
        case Page::battle:
            return openBattle() != nullptr && waitUntil([&] { return chartShowsCandles(); });
        case Page::stockPage:
            return openStockDetail();
        }
        return false;
    }
    // A page without a chart over the page, and back.
    bool coverAndUncover()
    {
        const QPointer<QWidget> page(currentPage());
        push(AppLocations::about);
        return waitUntil([&] { return currentPage() != page; }) && router().pop()
            && waitUntil([&] { return currentPage() == page && chartShowsCandles(); });
    }

    bool switchLastPrice() { return clickSetting(&KlineSettingDialog::lastPriceBox); }
    // MA20 switched on MA's parameter page, opened from the indicator
    // dialog's gear, and back.
    bool switchMa20OnItsPage() { return switchMaPeriod(2); }

    // The volume row's kind the chart page on screen shows.
    static IndicatorType volumeOf(Page page)
    {
        return page == Page::stockPage ? IndicatorType::maVol : IndicatorType::subVol;
    }
    static QString keyText(IndicatorType type) { return QString::fromStdString(IndicatorKey(type).toString()); }

    // `choice` switched on the page on screen, whose volume row is `volume`.
    bool make(Choice choice, IndicatorType volume)
    {
        switch (choice) {
        case Choice::ma:
            return switchIndicator(QStringLiteral("ma"));
        case Choice::lastPrice:
            return switchLastPrice();
        case Choice::volume:
            return switchIndicator(keyText(volume));
        }
        return false;
    }
    [[nodiscard]] static bool shows(const LumoKlineController& c, Choice choice, IndicatorType volume)
    {
        switch (choice) {
        case Choice::ma:
            return c.mainIndicatorKeys().contains(IndicatorType::ma);
        case Choice::lastPrice:
            return c.indicatorsConfig().candle()->latest().show();
        case Choice::volume:
            return c.subIndicatorKeys().contains(volume);
        }
        return false;
    }
    [[nodiscard]] static bool holds(const lumo_kline::LumoKlineConfig& s, Choice choice)
    {
        switch (choice) {
        case Choice::ma:
            return s.main().contains(IndicatorType::ma);
        case Choice::lastPrice:
            return s.indicators().candle()->latest().show();
        case Choice::volume:
            return s.sub().contains(IndicatorType::subVol) || s.sub().contains(IndicatorType::maVol);
        }
        return false;
    }
    // The sub rows of the chart on screen, the time row left out.
    [[nodiscard]] std::vector<std::string> subRows() const
    {
        std::vector<std::string> rows;
        for (const IndicatorKey& key : chart()->subIndicatorKeys()) {
            if (key != IndicatorKey(IndicatorType::time)) {
                rows.push_back(key.toString());
            }
        }
        return rows;
    }
};

class ChartPageOwnLookTest : public OwnLookFixture, public ::testing::WithParamInterface<LookCase> {
protected:
    void SetUp() override
    {
        signedOut = GetParam().page == Page::guestTrial;
        battle = GetParam().page == Page::battle;
        OwnLookFixture::SetUp();
    }
};

TEST_P(ChartPageOwnLookTest, APageShownAgainKeepsWhatTheUserChoseOnIt)
{
    const LookCase& c = GetParam();
    const bool minute = c.page == Page::minuteSession;
    const IndicatorType volume = volumeOf(c.page);
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    // The store holds the choice the other way.
    store(c.choice == Choice::ma ? !c.on : true, c.choice == Choice::lastPrice ? !c.on : true,
          c.choice == Choice::volume ? !c.on : true);
    ASSERT_TRUE(open(c.page));
    LumoKlineController* page = chart();
    ASSERT_NE(page, nullptr);
    if (!c.on && minute && c.choice != Choice::volume) {
        // Shown by the user's choice on this page, over its own look.
        ASSERT_TRUE(make(c.choice, volume));
    }
    ASSERT_EQ(shows(*page, c.choice, volume), !c.on) << "not chosen yet";

    bool ownLook = false;
    switch (c.where) {
    case Where::dialog:
        ASSERT_TRUE(make(c.choice, volume));
        ASSERT_TRUE(coverAndUncover());
        break;
    case Where::parameterPage:
        ASSERT_TRUE(switchMa20OnItsPage());
        break;
    case Where::pageAbove:
        if (c.page == Page::stockPage) {
            ASSERT_TRUE(trainFromStockPage());
            ASSERT_TRUE(make(c.choice, IndicatorType::subVol));
            ASSERT_TRUE(leaveTraining());
        } else {
            ASSERT_TRUE(openStockDetail(1));
            ASSERT_TRUE(make(c.choice, IndicatorType::maVol));
            ASSERT_TRUE(back());
        }
        // Another page's choice breaks a minute session's look.
        ownLook = c.on && minute && c.choice != Choice::volume;
        break;
    }
    ASSERT_EQ(chart(), page) << "the page is shown again";
    EXPECT_EQ(shows(*page, c.choice, volume), c.on && !ownLook) << "the page";
    EXPECT_EQ(holds(*stored(), c.choice), c.on) << "the store";
    if (c.choice == Choice::volume) {
        const IndicatorType other = volume == IndicatorType::maVol ? IndicatorType::subVol : IndicatorType::maVol;
        EXPECT_FALSE(page->subIndicatorKeys().contains(other)) << "one volume row, of the page's kind";
    }
    if (c.where == Where::parameterPage) {
        const auto& drawn = page->indicatorsConfig().ma()->calcParams();
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const lumo_kline::MaParam& p) { return p.count == 20; }));
    }
}

std::vector<LookCase> lookCases()
{
    std::vector<LookCase> cases;
    for (Page page : {Page::minuteSession, Page::dailySession, Page::guestTrial, Page::battle, Page::stockPage}) {
        for (Choice choice : {Choice::ma, Choice::lastPrice, Choice::volume}) {
            for (bool on : {true, false}) {
                cases.push_back({page, choice, on, Where::dialog});
                // The guest reaches no other page with a chart, nor a
                // parameter page (both need an account).
                if (page != Page::guestTrial) {
                    cases.push_back({page, choice, on, Where::pageAbove});
                }
            }
        }
        if (page != Page::guestTrial) {
            cases.push_back({page, Choice::ma, true, Where::parameterPage});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartPageOwnLookTest, ::testing::ValuesIn(lookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return lookCaseName(info.param); });

// A theme switch keeps what the page showed: "Last price" switched on in a
// minute session stays on, and stays off where the session's look has it
// off.
TEST_F(OwnLookFixture, AThemeSwitchKeepsTheLastPriceAMinuteSessionShows)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    store(true, true, true);
    ASSERT_TRUE(openSession(TrainType::minRandom));
    LumoKlineController* page = chart();
    ASSERT_FALSE(shows(*page, Choice::lastPrice, IndicatorType::subVol)) << "the session's look";
    root_->notifier(themeModeProvider)->set(ThemeMode::dark);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart(), page);
    EXPECT_FALSE(shows(*page, Choice::lastPrice, IndicatorType::subVol)) << "the session's look";

    ASSERT_TRUE(switchLastPrice());
    ASSERT_TRUE(shows(*page, Choice::lastPrice, IndicatorType::subVol));
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    QCoreApplication::processEvents();
    ASSERT_EQ(chart(), page);
    EXPECT_TRUE(shows(*page, Choice::lastPrice, IndicatorType::subVol)) << "the user's choice";
}

// The sub rows of a stock page shown again after another page changed them
// are a newly opened stock page's, in the same order: its own volume row
// stays where it was among the user's rows.
struct RowsCase {
    const char* name;
    std::vector<IndicatorType> stored;
    // Switched on a training page above, in this order.
    std::vector<IndicatorType> switched;
};

void PrintTo(const RowsCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartPageRowsTest : public OwnLookFixture, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(ChartPageRowsTest, AStockPageShownAgainShowsTheRowsOfAPageNewlyOpened)
{
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    store(true, true, true, GetParam().stored);
    ASSERT_TRUE(openStockDetail());
    ASSERT_FALSE(subRows().empty());
    EXPECT_EQ(subRows().front(), IndicatorKey(IndicatorType::maVol).toString()) << "its own row in the stored row's place";
    LumoKlineController* page = chart();
    ASSERT_TRUE(trainFromStockPage());
    for (IndicatorType type : GetParam().switched) {
        ASSERT_TRUE(switchIndicator(keyText(type)));
    }
    ASSERT_TRUE(leaveTraining());
    ASSERT_EQ(chart(), page);
    const std::vector<std::string> shownAgain = subRows();

    ASSERT_TRUE(openStockDetail(1));
    EXPECT_EQ(shownAgain, subRows());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartPageRowsTest,
    ::testing::Values(RowsCase{"ARowAdded", {IndicatorType::kdj}, {IndicatorType::rsi}},
                      RowsCase{"ARowClosedAndOpenedAgain", {IndicatorType::kdj, IndicatorType::macd}, {IndicatorType::kdj, IndicatorType::kdj}},
                      RowsCase{"FullRowsOneMore", {IndicatorType::kdj, IndicatorType::macd, IndicatorType::rsi}, {IndicatorType::subBoll}},
                      RowsCase{"FullRowsTheVolumeRowAgain",
                               {IndicatorType::kdj, IndicatorType::macd, IndicatorType::rsi},
                               {IndicatorType::subBoll, IndicatorType::subVol}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

} // namespace own_look
} // namespace
} // namespace veldrun
