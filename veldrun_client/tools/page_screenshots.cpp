// Renders pages headless against the in-process service double, each in the
// light and the dark theme:
//   veldrun_page_screenshots [--check <docs>] [--part <k>/<n>] <output folder> [name…]
// writes <folder>/<name>-light.png and <name>-dark.png for every page of the
// list below (or only the named ones, or the k-th of n shares of the list).
// Every run draws the same pixels: the service double's clock stands at a
// fixed time and its world is seeded afresh for each picture, the pages' clock
// starts there and moves only while the program waits, and the time zone is
// fixed. It names every visible text the page shows cut (a line not elided,
// a wrapped word or line that does not fit); with --check it also names each picture in <docs> that differs
// from its render, is missing, or that no page renders. Any of these fails.
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/render/picture_cache.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/overlay_ui_feedback.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/card_actions.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/cut_shadows.h"
#include "veldrun_client/tests/support/memory_secret_store.h"
#include "veldrun_client/tools/chart_chrome_preview.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScrollArea>
#include <QScrollBar>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The moment of every picture: the double's clock stands here and the pages'
// clock starts here. Late in a quarter, so that the running season holds
// most of the seeded history; before the double's last market day.
const QDateTime kShotTime(QDate(2025, 6, 27), QTime(2, 0), Qt::UTC);
// The share address in the result cards' codes (the double's own address
// has a different port on every run).
const QString kShareAddress = QStringLiteral("https://share.example.invalid");
// Where the spinners stand in their turn.
constexpr qint64 kSpinnerMs = 350;
// How far the pages' clock moves at a time while the program waits.
constexpr int kStepMs = 50;
// Longest wait for the requests in flight to end.
constexpr int kRequestWaitMs = 20000;

// The pages' clock of the picture being rendered.
toolkit::ManualPageClock* pageClock = nullptr;

bool hasReplyInFlight(const QObject& owner)
{
    const auto replies = owner.findChildren<QNetworkReply*>();
    return std::any_of(replies.begin(), replies.end(), [](const QNetworkReply* reply) { return !reply->isFinished(); });
}

// Lets the requests in flight end and their answers reach the pages.
void finishRequests()
{
    const QDeadlineTimer limit(kRequestWaitMs);
    do {
        QTest::qWait(2);
    } while (((veldrun::httpClientInitialized() && hasReplyInFlight(veldrun::httpClient())) ||
              hasReplyInFlight(veldrun::NetworkImageLoader::instance())) &&
             !limit.hasExpired());
}

// Runs the app for `ms`: in steps, real time passes (Qt's own timers and
// animations), the requests started meanwhile end, then the pages' clock
// moves on. So the pages see the same times on every run, however fast the
// service answers.
void pass(int ms)
{
    for (int done = 0; done < ms; done += kStepMs) {
        QTest::qWait(kStepMs);
        finishRequests();
        if (pageClock != nullptr) {
            pageClock->advance(std::chrono::milliseconds(kStepMs));
        }
    }
    finishRequests();
}

// Passes time until `done` holds, at most `timeoutMs`; answers `done()`.
bool passUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    for (int waited = 0; !done() && waited < timeoutMs; waited += kStepMs) {
        pass(kStepMs);
    }
    return done();
}

// Clicks the visible widget of that name, if any, and lets the page settle.
void clickNamed(QWidget& window, const char* name)
{
    for (QWidget* widget : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (widget->isVisible()) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
            pass(150);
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
    const veldrun::SessionHandle session = veldrun::SessionHandle::create(context.scope());
    QCoro::waitFor(session.notifier()->startTraining(veldrun::TrainType::random));
    context.router().push(veldrun::AppLocations::training(veldrun::TrainType::random, std::nullopt, 1), session);
    pass(300);
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The trade's toast is gone.
    pass(2100);
}

// A minute session opened as the entry routine opens it, played for a few
// seconds, then paused.
void playMinuteTraining(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    const veldrun::PageContext& context = window.pageContext();
    const veldrun::SessionHandle session = veldrun::SessionHandle::create(context.scope());
    QCoro::waitFor(session.notifier()->startTraining(veldrun::TrainType::minRandom));
    context.router().push(veldrun::AppLocations::training(veldrun::TrainType::minRandom, std::nullopt, 1), session);
    pass(4000);
    clickNamed(window, "stepButton");
}

// The review of a minute session, started for it.
void reviewMinuteSession(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    const veldrun::PageContext& context = window.pageContext();
    const veldrun::SessionHandle session = veldrun::SessionHandle::create(context.scope());
    QCoro::waitFor(session.notifier()->startTraining(veldrun::TrainType::minThreeDayRandom));
    const QString id = session.notifier()->state().sessionId;
    window.router()->push(veldrun::AppLocations::trainingReview(id));
    pass(600);
}

// A random match from the lobby against the double's opponent, joining at
// once; two days on, half the cash in the stock and one more day.
void playBattle(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    service.state().setBotJoinDelay(0);
    clickNamed(window, "pkStartMatchButton");
    (void)passUntil(
        [&] {
            auto* frame = window.findChild<QWidget*>(QStringLiteral("pkBattleFrame"));
            return frame != nullptr && frame->isVisible();
        },
        8000);
    pass(300);
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "halfButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The toasts are gone.
    pass(2100);
}

// Finished sessions, some on the watchlist's stocks, then the list again.
void trainOnWatchlist(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    service.state().addFinishedSessions(service_double::ServiceState::traderEmail(), 40);
    window.router()->go(QStringLiteral("/training-center"));
    pass(100);
    window.router()->go(QStringLiteral("/watchlist"));
}

// A visitor's daily trial, started from the trial introduction, once its
// introduction dialog shows; with `play` the dialog is closed and 100 shares
// are bought two steps on.
void openTrial(veldrun::MyApp& window, bool play)
{
    clickNamed(window, "trialStartButton");
    (void)passUntil([&] { return window.findChild<QWidget*>(QStringLiteral("trialIntro")) != nullptr; }, 5000);
    pass(300);
    if (!play) {
        return;
    }
    clickNamed(window, "trialUnderstandButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "stepButton");
    clickNamed(window, "confirmTradeButton");
    clickNamed(window, "stepButton");
    // The trade's toast is gone.
    pass(2100);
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
    pass(300);
    auto* reply = window.findChild<QPlainTextEdit*>(QStringLiteral("replyInput"));
    auto* send = window.findChild<QAbstractButton*>(QStringLiteral("sendReply"));
    if (reply != nullptr && send != nullptr) {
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
    pass(300);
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
    pass(600);
    clickNamed(window, "viewRecords");
    pass(300);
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
    pass(900);
}

// Shows a tab of the stock page, scrolled so that the tab bar is at the top.
void showStockTab(veldrun::MyApp& window, int tab)
{
    for (auto* strip : window.findChildren<veldrun::TabStrip*>(QStringLiteral("stockTabs"))) {
        if (strip->isVisible()) {
            QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
            pass(150);
            break;
        }
    }
    pass(600);
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("stockScroll"));
    auto* bar = window.findChild<QWidget*>(QStringLiteral("stockTabBar"));
    if (scroll != nullptr && bar != nullptr) {
        scroll->verticalScrollBar()->setValue(bar->y());
    }
}

// Clicks the first card button (a close, say) of the first list's first row.
void clickFirstCardAction(veldrun::MyApp& window)
{
    for (auto* list : window.findChildren<QListView*>()) {
        auto* cards = list->isVisible() ? qobject_cast<veldrun::CardListDelegate*>(list->itemDelegate()) : nullptr;
        if (cards == nullptr || list->model() == nullptr || list->model()->rowCount() == 0) {
            continue;
        }
        const auto buttons = veldrun::testing::cardActions(list, *cards, 0);
        if (!buttons.empty()) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, buttons.front().rect.center());
            pass(150);
            return;
        }
    }
}

// The question a battle asks when the player goes back.
void askToDesert(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    playBattle(window, service);
    clickNamed(window, "pkBackButton");
}

// A random match still searching for an opponent.
void searchMatch(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    service.state().setBotJoinDelay(600000);
    clickNamed(window, "pkStartMatchButton");
    (void)passUntil([&] { return window.findChild<QWidget*>(QStringLiteral("pkSearchingDialog")) != nullptr; });
}

// The waiting room of a new private room.
void openWaitingRoom(veldrun::MyApp& window)
{
    clickNamed(window, "pkRoomButton");
    (void)passUntil([&] { return window.findChild<QWidget*>(QStringLiteral("pkWaitingRoomPage")) != nullptr; });
    pass(300);
}

// The question before a training session is left and settled.
void askToSettle(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    playTraining(window, service);
    clickNamed(window, "chartPageBack");
}

// The first ticket's close question, on its detail page.
void askToCloseTicket(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    openFirstTicket(window, service);
    pass(300);
    clickNamed(window, "closeTicket");
}

// Logout's question when the user's own room waiting could not be
// dissolved: a room opened from the arena, then Logout on Personal Center
// while the service refuses the dissolve.
void askToSignOutAnyway(veldrun::MyApp& window, service_double::ServiceDouble& service)
{
    clickNamed(window, "pkRoomButton");
    (void)passUntil([&] { return window.findChild<QWidget*>(QStringLiteral("pkWaitingRoomPage")) != nullptr; });
    pass(300);
    window.router()->go(QStringLiteral("/profile"));
    pass(300);
    service.addFault("POST", QStringLiteral("/api/v1/pk/room/dissolve/*"),
                     service_double::Fault::withStatus(503, QStringLiteral("The arena is under maintenance")), -1);
    clickNamed(window, "logoutButton");
    (void)passUntil([&] { return window.findChild<QWidget*>(QStringLiteral("signOutAnywayDialog")) != nullptr; });
}

// The update dialog the start-up check shows.
void offerUpdate(veldrun::MyApp& window, service_double::ServiceDouble&)
{
    static veldrun::OverlayUiFeedback feedback;
    QCoro::connect(feedback.showUpdateDialog(), &window, [](bool) {});
}

const PageShot kPages[] = {
    {"shell-narrow", "/home", true, {393, 852}, "en"},
    {"shell-wide", "/home", true, {1200, 852}, "en"},
    {"login",
     "/login",
     false,
     {393, 852},
     "en",
     {{"accountInput", "trader@example.com"}, {"passwordInput", "Passw0rd!"}}},
    // The card stays at most 400 wide in the default window.
    {"login-wide",
     "/login",
     false,
     {1200, 852},
     "en",
     {{"accountInput", "trader@example.com"}, {"passwordInput", "Passw0rd!"}}},
    {"register",
     "/register",
     false,
     {393, 852},
     "en",
     {{"emailInput", "newcomer@example.com"}, {"passwordInput", "Newc0mer!"}}},
    {"forgot-password",
     "/forgot-password",
     false,
     {393, 852},
     "en",
     {{"emailInput", "trader@example.com"}, {"passwordInput", "N3w-Passw0rd"}}},
    {"training", "/training-center", true, {393, 852}, "en", {}, playTraining},
    {"training-result",
     "/training-center",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "chartPageBack");
         clickNamed(window, "settleConfirmButton");
         pass(300);
     }},
    {"training-wide", "/training-center", true, {1200, 852}, "en", {}, playTraining},
    {"training-minute", "/training-center", true, {393, 852}, "en", {}, playMinuteTraining},
    // The indicator dialog over the training page, then the MACD parameter page.
    {"indicator-select",
     "/training-center",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarIndicators");
         pass(300);
     }},
    {"indicator-setting",
     "/training-center",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarIndicators");
         pass(300);
         clickNamed(window, "indicatorSetting_macd");
     }},
    {"trial-public-result",
     "/share-result?d=eyJyIjoiMTIuNTAiLCJhIjoiMTEyNTAwLjAwIiwiYyI6MywicyI6IkJyaWdodHdhdmUgTWVkaWEifQ==",
     false,
     {393, 852},
     "en"},
    {"trial-play", "/trial-play", false, {393, 852}, "en"},
    {"trial-guest",
     "/trial-play",
     false,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { openTrial(window, false); }},
    {"trial-guest-playing",
     "/trial-play",
     false,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { openTrial(window, true); }},
    {"trial-guest-tutorial",
     "/trial-play",
     false,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openTrial(window, false);
         clickNamed(window, "trialStartGuideButton");
     }},
    {"trial-guest-result",
     "/trial-play",
     false,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openTrial(window, true);
         clickNamed(window, "chartPageBack");
         clickNamed(window, "settleConfirmButton");
         pass(300);
     }},
    // The chart chrome around a chart of generated candles, on a stand-in page.
    {"chart-chrome",
     "/home",
     true,
     {960, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         veldrun::showChartChromePreview(window, window.pageContext().clock());
     }},
    // The same while the chart's height slider is dragged.
    {"chart-settings-drag",
     "/home",
     true,
     {960, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         veldrun::showChartChromePreview(window, window.pageContext().clock(), true);
     }},
    {"profile-narrow", "/profile", true, {393, 852}, "en"},
    {"profile-wide", "/profile", true, {1200, 852}, "en"},
    {"profile-signed-out",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         // A sign-out while the page shows.
         QCoro::waitFor(window.pageContext().scope().notifier(veldrun::authProvider)->signOut());
     }},
    {"profile-edit",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "editProfileRow"); }},
    {"profile-contact",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "contactRow"); }},
    {"profile-language",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "languageRow"); }},
    {"profile-about",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { window.router()->push(QStringLiteral("/about")); }},
    {"profile-sign-out-anyway", "/pk", true, {393, 852}, "en", {}, askToSignOutAnyway},
    {"profile-sign-out-anyway-wide", "/pk", true, {1200, 852}, "en", {}, askToSignOutAnyway},
    {"profile-invitation",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/share_referral"));
     }},
    {"pk-leaderboard",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/pk-leaderboard"));
     }},
    {"pk-history",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/pk-history"));
     }},
    {"profile-invited-users",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         service.state().addInvitedUsers(service_double::ServiceState::traderEmail(), 4);
         window.router()->push(QStringLiteral("/invited_users"));
     }},
    {"pk-lobby",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         // The 100 stake and the 5 minutes chosen.
         for (const char* name : {"pkStake_100", "pkDuration_5"}) {
             if (auto* tile = window.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                 tile->click();
             }
         }
     }},
    {"pk-waiting",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         if (auto* create = window.findChild<QAbstractButton*>(QStringLiteral("pkRoomButton"))) {
             create->click();
             (void)passUntil(
                 [&] { return window.findChild<QWidget*>(QStringLiteral("pkWaitingRoomPage")) != nullptr; });
         }
     }},
    {"pk-battle", "/pk", true, {393, 852}, "en", {}, playBattle},
    {"pk-result",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playBattle(window, service);
         // Leaving settles the match against the double's opponent.
         clickNamed(window, "pkBackButton");
         clickNamed(window, "pkCowardlyExitButton");
         (void)passUntil(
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
    {"training-statistics-radar",
     "/training-statistics",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         if (auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("statisticsScroll"))) {
             scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
         }
     }},
    {"search",
     "/search",
     true,
     {393, 852},
     "en",
     {},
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
    {"search-results",
     "/search",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         if (auto* input = window.findChild<QLineEdit*>(QStringLiteral("searchInput"))) {
             input->setText(QStringLiteral("60"));
         }
         pass(900);
     }},
    {"target-train-config", "/target-train-config/custom", true, {393, 852}, "en"},
    {"stock-picker",
     "/target-train-config/min_target",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         if (auto* tile = window.findChild<QAbstractButton*>(QStringLiteral("stockTile"))) {
             tile->click();
         }
         pass(100);
         if (auto* input = window.findChild<QLineEdit*>(QStringLiteral("pickerInput"))) {
             input->setText(QStringLiteral("00"));
         }
         pass(900);
     }},
    {"tickets-list", "/tickets", true, {393, 852}, "en"},
    {"tickets-list-wide", "/tickets", true, {1200, 852}, "en"},
    {"tickets-detail", "/tickets", true, {393, 852}, "en", {}, openFirstTicket},
    // The list's first load fails: its text and Retry, where a pull works too.
    {"tickets-list-failed",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         service.addFault("GET", QStringLiteral("/api/v1/tickets/my-tickets"), service_double::Fault::dropped(), -1);
         window.router()->push(QStringLiteral("/tickets"));
     }},
    {"tickets-form",
     "/submit-ticket",
     true,
     {393, 852},
     "en",
     {{"ticketTitle", "Volume bars missing in the dark theme"}}},
    {"tickets-form-wide", "/submit-ticket", true, {1200, 852}, "en"},
    {"all-strategies", "/all-strategies", true, {393, 852}, "en"},
    {"all-signals", "/all-signals", true, {393, 852}, "en"},
    {"watchlist", "/watchlist", true, {393, 852}, "en", {}, trainOnWatchlist},
    {"watchlist-wide", "/watchlist", true, {1200, 852}, "en", {}, trainOnWatchlist},
    {"watchlist-empty",
     "/watchlist",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         // The next load answers an empty list.
         service.addFault("GET", QStringLiteral("/api/v1/watchlist/list"), service_double::Fault::rawBody("[]"));
         window.router()->go(QStringLiteral("/training-center"));
         pass(100);
         window.router()->go(QStringLiteral("/watchlist"));
     }},
    {"watchlist-remove",
     "/watchlist",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& /*service*/) {
         auto* page = window.findChild<QWidget*>(QStringLiteral("favoriteListPage"));
         auto* list = page != nullptr ? page->findChild<QListView*>() : nullptr;
         if (list != nullptr && list->model() != nullptr && list->model()->rowCount() > 0) {
             const QRect card = list->visualRect(list->model()->index(0, 0));
             QTest::mouseClick(list->viewport(), Qt::RightButton, {}, card.topLeft() + QPoint(40, 40));
         }
     }},
    {"history", "/training-history", true, {393, 852}, "en", {}, filterHistoryByKind},
    {"history-wide", "/training-history", true, {1200, 852}, "en", {}, filterHistoryByKind},
    {"review", "/training-center", true, {393, 852}, "en", {}, reviewWithTrades},
    {"review-minute", "/training-center", true, {393, 852}, "en", {}, reviewMinuteSession},
    {"strategy-lab", "/home", true, {393, 852}, "en", {}, seedHotStocks},
    {"strategy-lab-wide", "/home", true, {1200, 852}, "en", {}, seedHotStocks},
    {"strategy-detail", "/strategy-detail?id=st-breakout&name=Volume%20Breakout", true, {393, 852}, "en"},
    // The strategy's load fails with the service's own words.
    {"strategy-detail-failed",
     "/profile",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         service.addFault("GET", QStringLiteral("/api/v1/strategy/*"),
                          service_double::Fault::withStatus(
                              503, QStringLiteral("Strategy data is being rebuilt, back in a few minutes")),
                          -1);
         window.router()->push(QStringLiteral("/strategy-detail?id=st-breakout&name=Volume%20Breakout"));
     }},
    {"stock-detail", "/stock-detail?code=600103.VX", true, {393, 852}, "en", {}, settleStock},
    {"stock-detail-matches",
     "/stock-detail?code=600103.VX",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, veldrun::StockDetailPage::similarTab);
     }},
    {"stock-detail-radar",
     "/stock-detail?code=600103.VX",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, veldrun::StockDetailPage::radarTab);
     }},
    {"stock-detail-ai",
     "/stock-detail?code=600103.VX",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, veldrun::StockDetailPage::aiTab);
     }},
    {"stock-detail-wide", "/stock-detail?code=600103.VX", true, {1200, 852}, "en", {}, settleStock},
    {"ai-report",
     "/stock-detail?code=600103.VX",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         settleStock(window, service);
         showStockTab(window, veldrun::StockDetailPage::aiTab);
         clickNamed(window, "aiItem_perspective");
         // The whole report streamed in.
         pass(2500);
     }},
    // The dialogs, sheets and pickers, each over the page that opens it.
    {"pk-searching", "/pk", true, {393, 852}, "en", {}, searchMatch},
    {"pk-searching-wide", "/pk", true, {1200, 852}, "en", {}, searchMatch},
    {"pk-join",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "pkJoinButton"); }},
    {"pk-join-wide",
     "/pk",
     true,
     {1200, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "pkJoinButton"); }},
    {"pk-deserter", "/pk", true, {393, 852}, "en", {}, askToDesert},
    {"pk-deserter-wide", "/pk", true, {1200, 852}, "en", {}, askToDesert},
    {"pk-dissolve",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openWaitingRoom(window);
         clickNamed(window, "pkDissolveButton");
     }},
    {"pk-dissolve-wide",
     "/pk",
     true,
     {1200, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openWaitingRoom(window);
         clickNamed(window, "pkDissolveButton");
     }},
    {"pk-share-sheet",
     "/pk",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         openWaitingRoom(window);
         clickNamed(window, "pkShareInviteButton");
         // The copy's toast is gone.
         pass(2100);
     }},
    {"tickets-close",
     "/tickets",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickFirstCardAction(window); }},
    {"tickets-close-wide",
     "/tickets",
     true,
     {1200, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickFirstCardAction(window); }},
    {"tickets-detail-close", "/tickets", true, {393, 852}, "en", {}, askToCloseTicket},
    {"training-leave", "/training-center", true, {393, 852}, "en", {}, askToSettle},
    {"training-leave-wide", "/training-center", true, {1200, 852}, "en", {}, askToSettle},
    {"training-center-visitor-wide", "/training-center", false, {1200, 852}, "en"},
    {"update-dialog", "/training-center", true, {393, 852}, "en", {}, offerUpdate},
    {"indicator-help",
     "/training-center",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarIndicators");
         pass(300);
         clickNamed(window, "indicatorHelp_ma");
     }},
    {"chart-settings",
     "/training-center",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarSettings");
     }},
    {"chart-settings-wide",
     "/training-center",
     true,
     {1200, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         playTraining(window, service);
         clickNamed(window, "settingBarSettings");
     }},
    {"date-picker",
     "/target-train-config/custom",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "dateTile"); }},
    {"date-range-picker",
     "/training-history",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "historyRange"); }},
    {"strategy-lab-principle",
     "/home",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         seedHotStocks(window, service);
         clickNamed(window, "ruleButton");
     }},
    {"strategy-detail-backtest",
     "/strategy-detail?id=st-breakout&name=Volume%20Breakout",
     true,
     {393, 852},
     "en",
     {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "backtestConfigButton"); }},
};

// Network replies and timers after the last request settle the page.
constexpr int kSettleMs = 300;

// The double as a fresh one at the fixed time, with a fixed share address.
void resetService(service_double::ServiceDouble& service)
{
    service.clearFaults();
    service.clearRequests();
    service.state().reset();
    service.state().setConfig(
        QStringLiteral("website_url"),
        QStringLiteral(R"({"official_website_url": "{base}/site", "share_url": "%1", )"
                       R"("custom_contact_url": "{base}/site/contact", )"
                       R"("whatsapp_url": "https://wa.example.invalid/veldrun", )"
                       R"("wechat_url": "https://wechat.example.invalid/veldrun", )"
                       R"("terms_url": "{base}/site/terms", "privacy_url": "{base}/site/privacy"})")
            .arg(kShareAddress));
}

// Every chart draws its last frame afresh. A chart replays drawings of its
// earlier frames as images, a hair off from painting them, and how many
// frames a page drew depends on when the service answered.
void redrawCharts(QWidget& window)
{
    lumo_kline::PictureCache::ofThisThread().clear();
    for (lumo_kline::LumoKlineWidget* chart : window.findChildren<lumo_kline::LumoKlineWidget*>()) {
        chart->controller().markRepaintChart(false);
        chart->controller().markRepaintCross();
        chart->controller().markRepaintDraw();
    }
}

// Animations that a late answer started run to their end: every picture
// shows its pieces at rest, however fast the service answered.
void finishAnimations(QWidget& window)
{
    bool finished = false;
    for (QAbstractAnimation* animation : window.findChildren<QAbstractAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() > 0) {
            animation->setCurrentTime(animation->totalDuration());
            finished = true;
        }
    }
    if (finished) {
        QCoreApplication::processEvents();
    }
}

struct Render {
    QImage picture;
    std::vector<veldrun::testing::ClippedText> clipped;
    std::vector<veldrun::testing::CutShadow> cutShadows;
};

std::optional<Render> render(const PageShot& shot, veldrun::ThemeMode mode, service_double::ServiceDouble& service)
{
    resetService(service);
    veldrun::NetworkImageLoader::instance().clear();
    // The charts replay drawings they made before as images, a hair off from
    // painting them afresh: each picture starts with none.
    lumo_kline::PictureCache::ofThisThread().clear();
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
    auto clock = std::make_shared<toolkit::ManualPageClock>(kShotTime.toLocalTime());
    pageClock = clock.get();
    veldrun::AppWiring wiring = veldrun::AppWiring::defaults();
    wiring.apiBaseUrl = service.baseUrl();
    wiring.startRoute = QString::fromLatin1(shot.location);
    wiring.clock = clock;
    std::optional<Render> result;
    {
        veldrun::MyApp window(scope, wiring);
        window.resize(shot.size);
        QSignalSpy started(&window, &veldrun::MyApp::startupCallsStarted);
        // The pointer rests off the window (the headless one starts over its
        // corner), so no piece shows a hover.
        QCursor::setPos(-10000, -10000);
        window.show();
        const auto signedIn = [&] {
            return scope.read(veldrun::authProvider).status == veldrun::AuthStatus::authenticated;
        };
        const bool ready = QTest::qWaitForWindowExposed(&window) && passUntil([&] { return started.count() > 0; }) &&
                           (!shot.signedIn || passUntil(signedIn));
        if (ready) {
            for (const auto& [name, text] : shot.typed) {
                if (auto* input = window.findChild<QLineEdit*>(QString::fromLatin1(name))) {
                    input->setText(QString::fromUtf8(text));
                }
            }
            pass(kSettleMs);
            if (shot.prepare) {
                shot.prepare(window, service);
                pass(kSettleMs);
            }
            finishAnimations(window);
            redrawCharts(window);
            std::vector<veldrun::testing::CutShadow> cutShadows;
            QImage picture;
            {
                const veldrun::testing::ShadowCutWatch shadows;
                picture = window.grab().toImage();
                cutShadows = shadows.cuts();
            }
            result = Render{std::move(picture), veldrun::testing::clippedTexts(window), std::move(cutShadows)};
            // Texts painted cut, rows' texts included.
            for (veldrun::testing::ClippedText& cut : veldrun::testing::cutPaintedTexts(window)) {
                result->clipped.push_back(std::move(cut));
            }
        } else {
            std::fprintf(stderr, "%s did not start%s\n", shot.name, shot.signedIn ? " signed in" : "");
        }
    }
    veldrun::disposeHttpClient();
    pageClock = nullptr;
    return result;
}

// Where two pictures differ; empty when they are the same.
QString difference(const QImage& docs, const QImage& rendered)
{
    if (docs.size() != rendered.size()) {
        return QStringLiteral("%1x%2 against %3x%4")
            .arg(docs.width())
            .arg(docs.height())
            .arg(rendered.width())
            .arg(rendered.height());
    }
    const QImage a = docs.convertToFormat(QImage::Format_ARGB32);
    const QImage b = rendered.convertToFormat(QImage::Format_ARGB32);
    QRect where;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x]) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return QStringLiteral("%1 pixels within %2,%3 %4x%5")
        .arg(count)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height());
}

struct Options {
    QDir out;
    std::optional<QDir> docs;
    QStringList names;
    int part = 1;
    int parts = 1;
};

std::optional<Options> readOptions(QStringList args)
{
    Options options;
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            return std::nullopt;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--check")) {
            options.docs = QDir(value);
        } else if (option == QLatin1String("--part")) {
            const QStringList share = value.split(QLatin1Char('/'));
            bool partOk = false;
            bool partsOk = false;
            options.part = share.size() == 2 ? share[0].toInt(&partOk) : 0;
            options.parts = share.size() == 2 ? share[1].toInt(&partsOk) : 0;
            if (!partOk || !partsOk || options.part < 1 || options.part > options.parts) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (args.isEmpty()) {
        return std::nullopt;
    }
    options.out = QDir(args.takeFirst());
    options.names = args;
    return options;
}

QString fileName(const char* shot, const char* theme)
{
    return QStringLiteral("%1-%2.png").arg(QString::fromLatin1(shot), QString::fromLatin1(theme));
}

constexpr std::pair<veldrun::ThemeMode, const char*> kThemes[] = {{veldrun::ThemeMode::light, "light"},
                                                                   {veldrun::ThemeMode::dark, "dark"}};

} // namespace

int main(int argc, char* argv[])
{
    // The same pictures wherever they are made: times in one zone, no screen.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // A steady text cursor and spinners: the same picture on every run.
    QApplication::setCursorFlashTime(0);
    veldrun::LoadingWidget::holdAt(kSpinnerMs);
    const std::optional<Options> options = readOptions(QCoreApplication::arguments().mid(1));
    if (!options) {
        std::fprintf(stderr, "usage: veldrun_page_screenshots [--check <docs>] [--part <k>/<n>] <folder> [name...]\n");
        return 2;
    }
    if (!options->out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(options->out.path()));
        return 1;
    }
    veldrun::AppTheme::installFontSubstitutions();

    service_double::ServiceDouble service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the service double\n");
        return 1;
    }
    service.state().stopClockAt(kShotTime);
    int written = 0;
    int faults = 0;
    QStringList rendered;
    for (std::size_t index = 0; index < std::size(kPages); ++index) {
        const PageShot& shot = kPages[index];
        for (const auto& [mode, theme] : kThemes) {
            rendered.append(fileName(shot.name, theme));
        }
        if ((!options->names.isEmpty() && !options->names.contains(QString::fromLatin1(shot.name))) ||
            static_cast<int>(index % static_cast<std::size_t>(options->parts)) != options->part - 1) {
            continue;
        }
        for (const auto& [mode, theme] : kThemes) {
            const QString name = fileName(shot.name, theme);
            const QString path = options->out.filePath(name);
            const std::optional<Render> shown = render(shot, mode, service);
            if (!shown || !shown->picture.save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
            std::fflush(stdout);
            ++written;
            for (const veldrun::testing::ClippedText& clipped : shown->clipped) {
                std::fprintf(stderr, "CLIPPED %s-%s: %s\n", shot.name, theme,
                             qPrintable(veldrun::testing::describe({clipped})));
                ++faults;
            }
            for (const veldrun::testing::CutShadow& cut : shown->cutShadows) {
                std::fprintf(stderr, "CUT SHADOW %s-%s: %s\n", shot.name, theme,
                             qPrintable(veldrun::testing::describe({cut})));
                ++faults;
            }
            if (!options->docs) {
                continue;
            }
            const QString docsPath = options->docs->filePath(name);
            const QImage docs(docsPath);
            if (docs.isNull()) {
                std::fprintf(stderr, "MISSING %s: a new picture, see %s\n", qPrintable(docsPath), qPrintable(path));
                ++faults;
            } else if (const QString where = difference(docs, shown->picture); !where.isEmpty()) {
                std::fprintf(stderr, "STALE %s differs from its render %s: %s\n", qPrintable(docsPath),
                             qPrintable(path), qPrintable(where));
                ++faults;
            }
        }
    }
    service.stop();
    if (written == 0) {
        std::fprintf(stderr, "no page named %s\n", qPrintable(options->names.join(QLatin1Char(' '))));
        return 1;
    }
    // Pictures of pages no longer shot, once for the whole list.
    if (options->docs && options->names.isEmpty() && options->part == 1) {
        for (const QString& name : options->docs->entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            if (!rendered.contains(name)) {
                std::fprintf(stderr, "UNRENDERED %s: no page renders it\n", qPrintable(options->docs->filePath(name)));
                ++faults;
            }
        }
    }
    if (faults > 0) {
        std::fprintf(stderr,
                     "%d fault(s). Mend clipped texts and cut shadows; refresh the pictures in docs/ with\n"
                     "  cmake --build build --target update_docs_pictures\n",
                     faults);
        return 1;
    }
    return 0;
}
