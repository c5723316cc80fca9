// Renders pages headless against the in-process service double, each in the
// light and the dark theme:
//   QT_QPA_PLATFORM=offscreen veldrun_page_screenshots <output folder> [name…]
// writes <folder>/<name>-light.png and <name>-dark.png for every page of the
// list below (or only the named ones). Each page issue adds its pages.
#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/stock/stock_info_model.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tools/chart_chrome_preview.h"
#include "veldrun_client/tests/support/memory_secret_store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Clicks the visible widget of that name, if any, and lets the page settle.
void clickNamed(QWidget& window, const char* name)
{
    for (QWidget* widget : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (widget->isVisible()) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
            QTest::qWait(150);
            return;
        }
    }
}

struct PageShot {
    const char* name;
    const char* location;
    bool signedIn; // as the demo trader
    QSize size;
    const char* language;
    // Texts typed into the named inputs before the shot.
    std::vector<std::pair<const char*, const char*>> typed = {};
    // Acts on the settled page (press buttons, open a dialog, seed the
    // double's state) before the shot; the page settles again afterwards.
    std::function<void(veldrun::MyApp& window, service_double::ServiceDouble& service)> prepare = {};
};

// A daily training session opened as the entry routine opens it, two steps
// on and with 100 shares bought.
void playTraining(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    const veldrun::PageContext& context = window.pageContext();
    QCoro::waitFor(context.scope().notifier(veldrun::learnCandleProvider)->startTraining(veldrun::TrainType::random));
    context.router().push(veldrun::AppLocations::training(veldrun::TrainType::random, std::nullopt, 1));
    QTest::qWait(300);
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The trade's toast is gone.
    QTest::qWait(2100);
}

// A minute session opened as the entry routine opens it, played for a few
// seconds, then paused.
void playMinuteTraining(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    const veldrun::PageContext& context = window.pageContext();
    QCoro::waitFor(context.scope().notifier(veldrun::learnCandleProvider)->startTraining(veldrun::TrainType::minRandom));
    context.router().push(veldrun::AppLocations::training(veldrun::TrainType::minRandom, std::nullopt, 1));
    QTest::qWait(4000);
    clickNamed(window, "stepButton");
}

// The review of a minute session, started for it.
void reviewMinuteSession(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    const veldrun::PageContext& context = window.pageContext();
    auto* sessions = context.scope().notifier(veldrun::learnCandleProvider);
    QCoro::waitFor(sessions->startTraining(veldrun::TrainType::minThreeDayRandom));
    const QString id = context.scope().read(veldrun::learnCandleProvider).sessionId;
    window.router()->push(veldrun::AppLocations::trainingReview(id));
    QTest::qWait(600);
}

// A random match from the lobby against the double's opponent, joining at
// once; two days on, half the cash in the stock and one more day.
void playBattle(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    service.state().setBotJoinDelay(0);
    clickNamed(window, "pkStartMatchButton");
    (void)QTest::qWaitFor(
        [&] {
            auto* frame = window.findChild<QWidget*>(QStringLiteral("pkBattleFrame"));
            return frame != nullptr && frame->isVisible();
        },
        8000);
    QTest::qWait(300);
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "halfButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The toasts are gone.
    QTest::qWait(2100);
}

// Finished sessions, some on the watchlist's stocks, then the list again.
void trainOnWatchlist(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    const QString trader = service_double::ServiceState::traderEmail();
    // Once: both themes are shot against the same double.
    if (service.state().sessionsOf(trader).size() < 40) {
        service.state().addFinishedSessions(trader, 40);
    }
    window.router()->go(QStringLiteral("/training-center"));
    QTest::qWait(100);
    window.router()->go(QStringLiteral("/watchlist"));
}

// A visitor's daily trial, started from the trial introduction, once its
// introduction dialog shows; with `play` the dialog is closed and 100 shares
// are bought two steps on.
void openTrial(veldrun::MyApp& window, bool play)
{
    clickNamed(window, "trialStartButton");
    (void)QTest::qWaitFor([&] { return window.findChild<QWidget*>(QStringLiteral("trialIntro")) != nullptr; }, 5000);
    QTest::qWait(300);
    if (!play) {
        return;
    }
    clickNamed(window, "trialUnderstandButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The trade's toast is gone.
    QTest::qWait(2100);
}

// Opens the first card of the tickets list and adds a reply of the user.
void openFirstTicket(veldrun::MyApp& window, service_double::ServiceDouble& /*service*/)
{
    auto* list = window.findChild<QListView*>();
    if (list == nullptr || list->model() == nullptr || list->model()->rowCount() == 0) {
        return;
    }
    const QRect card = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.center());
    QTest::qWait(300);
    auto* reply = window.findChild<QPlainTextEdit*>(QStringLiteral("replyInput"));
    auto* send = window.findChild<QAbstractButton*>(QStringLiteral("sendReply"));
    // Once: both themes are shot against the same double.
    if (reply != nullptr && send != nullptr && window.findChildren<QWidget*>(QStringLiteral("replyRow")).size() < 2) {
        reply->setPlainText(QStringLiteral("It happens after every restart of the app, on both monitors."));
        send->click();
    }
}

// The history filtered by the first training kind.
void filterHistoryByKind(veldrun::MyApp& window, service_double::ServiceDouble& /*service*/)
{
    if (auto* kind = window.findChild<QComboBox*>(QStringLiteral("historyKind"))) {
        kind->setCurrentIndex(0);
        emit kind->activated(0);
    }
    QTest::qWait(300);
}

// The review of the trader's newest finished session with its trades open.
void reviewWithTrades(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    QString id;
    for (const auto& session : service.state().sessionsOf(service_double::ServiceState::traderEmail())) {
        if (session.status == QStringLiteral("finished") && session.tradeCount > 0) {
            id = session.id;
        }
    }
    window.router()->push(veldrun::AppLocations::trainingReview(id));
    QTest::qWait(600);
    clickNamed(window, "viewRecords");
    QTest::qWait(300);
}

// Hot stocks in the configuration, shown once the lab reads it again.
void seedHotStocks(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    service.state().setConfig(QStringLiteral("general_data"),
                              QStringLiteral(R"({"hot_stock": [{"namne": "Kweichow Moutai", "code": "600519.SH"},
                                  {"namne": "Ping An", "code": "601318.SH"}, {"namne": "CATL", "code": "300750.SZ"},
                                  {"namne": "BYD", "code": "002594.SZ"}]})"));
    const veldrun::PageContext& context = window.pageContext();
    QCoro::waitFor(context.scope().notifier(veldrun::systemConfigProvider)->initConfigs());
    QCoro::waitFor(context.scope().notifier(veldrun::strategyProvider)->getStrategyList());
}

// The stock page once its candles, matches and first frame are in.
void settleStock(veldrun::MyApp&, service_double::ServiceDouble&)
{
    QTest::qWait(900);
}

// Shows a tab of the stock page, scrolled so that the tab bar is at the top.
void showStockTab(veldrun::MyApp& window, const char* tab)
{
    clickNamed(window, tab);
    QTest::qWait(600);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("stockScroll"));
    auto* bar = window.findChild<QWidget*>(QStringLiteral("stockTabBar"));
    if (scroll != nullptr && bar != nullptr) {
        scroll->verticalScrollBar()->setValue(bar->y());
    }
}

const PageShot kPages[] = {
    {"shell-narrow", "/home", true, {393, 852}, "en"},
    {"shell-wide", "/home", true, {1200, 852}, "en"},
    {"login", "/login", false, {393, 852}, "en",
     {{"accountInput", "trader@example.com"}, {"passwordInput", "Passw0rd!"}}},
    {"register", "/register", false, {393, 852}, "en",
     {{"emailInput", "newcomer@example.com"}, {"passwordInput", "Newc0mer!"}}},
    {"forgot-password", "/forgot-password", false, {393, 852}, "en",
     {{"emailInput", "trader@example.com"}, {"passwordInput", "N3w-Passw0rd"}}},
    {"training", "/training-center", true, {393, 852}, "en", {}, playTraining},
    {"training-result", "/training-center", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "chartPageBack");
         clickNamed(window, "settleConfirmButton");
         QTest::qWait(300);
     }},
    {"training-wide", "/training-center", true, {1200, 852}, "en", {}, playTraining},
    {"training-minute", "/training-center", true, {393, 852}, "en", {}, playMinuteTraining},
    // The indicator dialog over the training page, then the MACD parameter page.
    {"indicator-select", "/training-center", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarIndicators");
         QTest::qWait(300);
     }},
    {"indicator-setting", "/training-center", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarIndicators");
         QTest::qWait(300);
         clickNamed(window, "indicatorSetting_macd");
     }},
    {"trial-public-result", "/share-result?d=eyJyIjoiMTIuNTAiLCJhIjoiMTEyNTAwLjAwIiwiYyI6MywicyI6IkJyaWdodHdhdmUgTWVkaWEifQ==", false, {393, 852}, "en"},
    {"trial-play", "/trial-play", false, {393, 852}, "en"},
    {"trial-guest", "/trial-play", false, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { openTrial(window, false); }},
    {"trial-guest-playing", "/trial-play", false, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { openTrial(window, true); }},
    {"trial-guest-tutorial", "/trial-play", false, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openTrial(window, false);
         clickNamed(window, "trialStartGuideButton");
     }},
    {"trial-guest-result", "/trial-play", false, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openTrial(window, true);
         clickNamed(window, "chartPageBack");
         clickNamed(window, "settleConfirmButton");
         QTest::qWait(300);
     }},
    // The chart chrome around a chart of generated candles, on a stand-in page.
    {"chart-chrome", "/home", true, {960, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { veldrun::showChartChromePreview(window); }},
    // The same while the chart's height slider is dragged.
    {"chart-settings-drag", "/home", true, {960, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { veldrun::showChartChromePreview(window, true); }},
    {"profile-narrow", "/profile", true, {393, 852}, "en"},
    {"profile-wide", "/profile", true, {1200, 852}, "en"},
    {"profile-signed-out", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         // A sign-out while the page shows.
         QCoro::waitFor(window.pageContext().scope().notifier(veldrun::authProvider)->logout());
     }},
    {"profile-edit", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "editProfileRow"); }},
    {"profile-contact", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "contactRow"); }},
    {"profile-language", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "languageRow"); }},
    {"profile-about", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { window.router()->push(QStringLiteral("/about")); }},
    {"profile-invitation", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/share_referral"));
     }},
    {"pk-leaderboard", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/pk-leaderboard"));
     }},
    {"pk-history", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { window.router()->push(QStringLiteral("/pk-history")); }},
    {"profile-invited-users", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         service.state().addInvitedUsers(service_double::ServiceState::traderEmail(), 4);
         window.router()->push(QStringLiteral("/invited_users"));
     }},
    {"pk-lobby", "/pk", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         // The 100 stake and the 5 minutes chosen.
         for (const char* name : {"pkStake_100", "pkDuration_5"}) {
             if (auto* tile = window.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                 tile->click();
             }
         }
     }},
    {"pk-waiting", "/pk", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         if (auto* create = window.findChild<QAbstractButton*>(QStringLiteral("pkRoomButton"))) {
             create->click();
             (void)QTest::qWaitFor(
                 [&] { return window.findChild<QWidget*>(QStringLiteral("pkWaitingRoomPage")) != nullptr; });
         }
     }},
    {"pk-battle", "/pk", true, {393, 852}, "en", {}, playBattle},
    {"pk-result", "/pk", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playBattle(window, service);
         // Leaving settles the match against the double's opponent.
         clickNamed(window, "pkBackButton");
         clickNamed(window, "pkCowardlyExitButton");
         (void)QTest::qWaitFor(
             [&] {
                 auto* cards = window.findChild<QWidget*>(QStringLiteral("pkResultCards"));
                 return cards != nullptr && cards->isVisible();
             },
             5000);
     }},
    {"training-center", "/training-center", true, {393, 852}, "en"},
    {"training-center-wide", "/training-center", true, {1200, 852}, "en"},
    // A visitor's first view: the welcome dialog over the centre.
    {"training-center-visitor", "/training-center", false, {393, 852}, "en"},
    {"training-statistics", "/training-statistics", true, {393, 852}, "en"},
    // The same, scrolled to the radar.
    {"training-statistics-radar", "/training-statistics", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         if (auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("statisticsScroll"))) {
             scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
         }
     }},
    {"search", "/search", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         // Recent searches are read when the page opens: store some, then open it again.
         std::vector<veldrun::StockInfoModel> history;
         for (const auto& [name, code] : {std::pair{"Hexa Motors", "600103.VX"}, std::pair{"Mingtai Bank", "600104.VX"},
                                          std::pair{"Orbitline Software", "000106.VX"},
                                          std::pair{"Lanfeng Technology", "600101.VX"},
                                          std::pair{"Brightwave Media", "300109.VX"}}) {
             history.push_back(veldrun::StockInfoModel(
                 {.name = name, .code = code, .symbol = std::string(code).substr(0, 6), .market = "Main Board"}));
         }
         QCoro::waitFor(veldrun::CacheUtil::instance().set(
             QString::fromLatin1(veldrun::cache_keys::searchHistoryStocks), history));
         window.router()->push(QStringLiteral("/search"));
     }},
    {"search-results", "/search", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         if (auto* input = window.findChild<QLineEdit*>(QStringLiteral("searchInput"))) {
             input->setText(QStringLiteral("60"));
         }
         QTest::qWait(900);
     }},
    {"target-train-config", "/target-train-config/custom", true, {393, 852}, "en"},
    {"stock-picker", "/target-train-config/min_target", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         if (auto* tile = window.findChild<QAbstractButton*>(QStringLiteral("stockTile"))) {
             tile->click();
         }
         QTest::qWait(100);
         if (auto* input = window.findChild<QLineEdit*>(QStringLiteral("pickerInput"))) {
             input->setText(QStringLiteral("00"));
         }
         QTest::qWait(900);
     }},
    {"tickets-list", "/tickets", true, {393, 852}, "en"},
    {"tickets-list-wide", "/tickets", true, {1200, 852}, "en"},
    {"tickets-detail", "/tickets", true, {393, 852}, "en", {}, openFirstTicket},
    {"tickets-form", "/submit-ticket", true, {393, 852}, "en",
     {{"ticketTitle", "Volume bars missing in the dark theme"}}},
    {"tickets-form-wide", "/submit-ticket", true, {1200, 852}, "en"},
    {"all-strategies", "/all-strategies", true, {393, 852}, "en"},
    {"all-signals", "/all-signals", true, {393, 852}, "en"},
    {"watchlist", "/watchlist", true, {393, 852}, "en", {}, trainOnWatchlist},
    {"watchlist-wide", "/watchlist", true, {1200, 852}, "en", {}, trainOnWatchlist},
    {"watchlist-empty", "/watchlist", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         // The next load answers an empty list.
         service.addFault("GET", QStringLiteral("/api/v1/watchlist/list"), service_double::Fault::rawBody("[]"));
         window.router()->go(QStringLiteral("/training-center"));
         QTest::qWait(100);
         window.router()->go(QStringLiteral("/watchlist"));
     }},
    {"watchlist-remove", "/watchlist", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         auto* page = window.findChild<QWidget*>(QStringLiteral("favoriteListPage"));
         auto* list = page != nullptr ? page->findChild<QListView*>() : nullptr;
         if (list != nullptr && list->model() != nullptr && list->model()->rowCount() > 0) {
             const QRect card = list->visualRect(list->model()->index(0, 0));
             QTest::mouseClick(list->viewport(), Qt::RightButton, {}, card.topLeft() + QPoint(40, 40));
         }
     }},
    {"history", "/training-history", true, {393, 852}, "en", {}, filterHistoryByKind},
    {"review", "/training-center", true, {393, 852}, "en", {}, reviewWithTrades},
    {"review-minute", "/training-center", true, {393, 852}, "en", {}, reviewMinuteSession},
    {"strategy-lab", "/home", true, {393, 852}, "en", {}, seedHotStocks},
    {"strategy-lab-wide", "/home", true, {1200, 852}, "en", {}, seedHotStocks},
    {"strategy-detail", "/strategy-detail?id=st-breakout&name=Volume%20Breakout", true, {393, 852}, "en"},
    {"stock-detail", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {}, settleStock},
    {"stock-detail-matches", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, "similarTab");
     }},
    {"stock-detail-radar", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, "radarTab");
     }},
    {"stock-detail-ai", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, "aiTab");
     }},
    {"stock-detail-wide", "/stock-detail?code=600103.VX", true, {1200, 852}, "en", {}, settleStock},
    {"ai-report", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, "aiTab");
         clickNamed(window, "aiItem_perspective");
         // The whole report streamed in.
         QTest::qWait(2500);
     }},
};

// Network replies and timers after the last request settle the page.
constexpr int kSettleMs = 300;

bool render(const PageShot& shot, veldrun::ThemeMode mode, service_double::ServiceDouble& service, const QString& path)
{
    QTemporaryDir preferences;
    QCoro::waitFor(veldrun::CacheUtil::init(
        {preferences.filePath(QStringLiteral("preferences.ini")), std::make_shared<veldrun::testing::MemorySecretStore>()}));
    if (shot.signedIn) {
        const QString token = service.state().issueToken(service_double::ServiceState::traderEmail());
        QCoro::waitFor(veldrun::CacheUtil::instance().setString(veldrun::cache_keys::authToken, token));
    }

    toolkit::Scope scope;
    scope.overrideValue(veldrun::localProvider,
                        std::optional<toolkit::Locale>(toolkit::Locale(QString::fromLatin1(shot.language))));
    scope.overrideValue(veldrun::themeModeProvider, mode);
    veldrun::AppWiring wiring = veldrun::AppWiring::defaults();
    wiring.apiBaseUrl = service.baseUrl();
    wiring.startRoute = QString::fromLatin1(shot.location);
    bool saved = false;
    {
        veldrun::MyApp window(scope, wiring);
        window.resize(shot.size);
        QSignalSpy started(&window, &veldrun::MyApp::startupCallsStarted);
        window.show();
        const auto signedIn = [&] {
            return scope.read(veldrun::authProvider).status == veldrun::AuthStatus::authenticated;
        };
        const bool ready = QTest::qWaitForWindowExposed(&window) && (started.count() > 0 || started.wait(5000)) &&
                           (!shot.signedIn || QTest::qWaitFor(signedIn, 5000));
        if (ready) {
            for (const auto& [name, text] : shot.typed) {
                if (auto* input = window.findChild<QLineEdit*>(QString::fromLatin1(name))) {
                    input->setText(QString::fromUtf8(text));
                }
            }
            QTest::qWait(kSettleMs);
            if (shot.prepare) {
                shot.prepare(window, service);
                QTest::qWait(kSettleMs);
            }
            saved = window.grab().save(path);
        } else {
            std::fprintf(stderr, "%s did not start%s\n", shot.name, shot.signedIn ? " signed in" : "");
        }
    }
    veldrun::disposeHttpClient();
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A steady text cursor: the same picture on every run.
    QApplication::setCursorFlashTime(0);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QDir out(args.isEmpty() ? QStringLiteral("docs") : args.takeFirst());
    veldrun::AppTheme::installFontSubstitutions();

    service_double::ServiceDouble service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the service double\n");
        return 1;
    }
    int written = 0;
    for (const PageShot& shot : kPages) {
        if (!args.isEmpty() && !args.contains(QString::fromLatin1(shot.name))) {
            continue;
        }
        for (const auto& [mode, theme] : {std::pair{veldrun::ThemeMode::light, "light"},
                                          std::pair{veldrun::ThemeMode::dark, "dark"}}) {
            const QString path = out.filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(shot.name),
                                                                             QString::fromLatin1(theme)));
            if (!render(shot, mode, service, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
            ++written;
        }
    }
    service.stop();
    if (written == 0) {
        std::fprintf(stderr, "no page named %s\n", qPrintable(args.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}
