// Every page of the route table as a user sees it with long names of
// stocks, strategies and players and the user's own long name and address,
// in English and Chinese, in the narrow design window and the default one:
// no text is cut, painted or in a widget, unless its design cuts it on one
// line with an ellipsis, and the names rows show whole are there whole.
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/pages/search/stock_search_delegate.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/unframed_fields.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace veldrun {
namespace {
namespace painted_rows {

// What a long name becomes: the code's stock, renamed.
const QString kLongSuffix = QStringLiteral(" Advanced Materials and Precision Engineering Holdings Group");
const QString kLongChinese = QStringLiteral("蓝岭新能源科技集团股份有限公司控股子公司");
const QString kLongStrategy = QStringLiteral("Momentum Breakout with Volume Confirmation and Trailing Exit");
// Every player's nickname, but the one in Chinese.
const QString kLongNickname = QStringLiteral("Grandmaster of the Midnight Candlestick Breakout Society");
const QString kLongChineseNickname = QStringLiteral("午夜蜡烛图突破研究协会终身荣誉大师兼首席交易员");
// A nickname of one word as long as the app allows (20 letters): it can
// only break inside itself.
const QString kOneWordNickname = QStringLiteral("Candlestickwhisperer");
// The demo trader's profile: a full name of one word as long as the service
// allows (50 letters), and an address of neither spaces nor hyphens.
const QString kOneWordFullName = QStringLiteral("Grandmasterofthemidnightcandlestickbreakoutsociety");
const QString kLongEmail = QStringLiteral("grandmaster.of.the.midnight.candlestick.breakout@quorvane.example");

class PaintedRowsTest;

struct ListPage {
    const char* name;
    // The route table's pattern of the page it shows.
    QString route;
    // Opens the page as a user does and waits until its rows are in.
    std::function<void(PaintedRowsTest&)> open;
    // Its rows show the stock name whole (else cut on one line by design,
    // or no stock names at all).
    bool namesWhole = false;
    // Brings its rows into view after a resize; none: they are at the top.
    std::function<void(PaintedRowsTest&)> reveal = {};
    // Its rows show the players' long nicknames whole, of many words and
    // of one.
    bool nicknamesWhole = false;
    bool signedOut = false;
};

void PrintTo(const ListPage& page, std::ostream* out)
{
    *out << page.name;
}

class PaintedRowsTest : public testing::SearchPageFixture, public ::testing::WithParamInterface<ListPage> {
public:
    using SearchPageFixture::advance;
    using SearchPageFixture::app;
    using SearchPageFixture::click;
    using SearchPageFixture::clickAt;
    using SearchPageFixture::openTraining;
    using SearchPageFixture::context;
    using SearchPageFixture::find;
    using SearchPageFixture::go;
    using SearchPageFixture::push;
    using SearchPageFixture::settleLayout;
    using SearchPageFixture::waitUntil;
    [[nodiscard]] service_double::ServiceState& service() { return double_.state(); }

    Account account() const override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test != nullptr && test->value_param() != nullptr && GetParam().signedOut ? Account::signedOut
                                                                                          : Account::demoTrader;
    }

    void SetUp() override
    {
        // Made-up picture addresses of the double do not resolve.
        QLoggingCategory::setFilterRules(QStringLiteral("veldrun.networkimage.warning=false"));
        SearchPageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const QString& code : double_.state().stockCodes()) {
            const bool chinese = code == QStringLiteral("688111.VX");
            ASSERT_TRUE(double_.state().renameStock(code, chinese ? kLongChinese : longName(code)));
        }
        renameStrategies();
        // The first arena player (the first row of the leaderboard and an
        // opponent of the past battles) in Chinese; the demo trader (the
        // leaderboard's own card, beside its badge) and the third player (a
        // medal row and another past opponent) one long word.
        const QString chinesePlayer = QStringLiteral("player-001");
        const QStringList oneWordPlayers = {
            double_.state().userId(service_double::ServiceState::traderEmail()).value_or(QString()),
            QStringLiteral("player-003")};
        for (const QString& id : double_.state().playerIds()) {
            const QString nickname = id == chinesePlayer        ? kLongChineseNickname
                : oneWordPlayers.contains(id) ? kOneWordNickname
                                              : kLongNickname;
            ASSERT_TRUE(double_.state().renamePlayer(id, nickname));
        }
        ASSERT_TRUE(double_.state().setProfile(service_double::ServiceState::traderEmail(), kOneWordFullName,
                                               kLongEmail));
    }
    void TearDown() override
    {
        switchTo("en");
        SearchPageFixture::TearDown();
        QLoggingCategory::setFilterRules(QString());
    }

    void renameStrategies()
    {
        for (const QString& id : double_.state().strategyIds()) {
            ASSERT_TRUE(double_.state().renameStrategy(id, kLongStrategy));
        }
    }
    // Scrolls the page to the first visible widget named `name`.
    void reveal(const QString& name)
    {
        QWidget* item = find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        QScrollArea* area = nullptr;
        for (QWidget* up = item->parentWidget(); area == nullptr && up != nullptr; up = up->parentWidget()) {
            area = qobject_cast<QScrollArea*>(up);
        }
        ASSERT_NE(area, nullptr);
        area->ensureWidgetVisible(item, 0, 0);
        settleLayout(app.get());
    }
    void waitFor(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return find(name) != nullptr; })) << name.toStdString();
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        settleLayout(app.get());
    }

    static QString longName(const QString& code)
    {
        return QStringLiteral("Stock %1%2").arg(code.left(6), kLongSuffix);
    }

    // Every reply asked for is in, and a list on the page shows its rows.
    void waitForRows()
    {
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        ASSERT_TRUE(waitUntil([&] {
            for (const ListStateView* list : app->findChildren<ListStateView*>()) {
                if (list->isVisible() && list->shown() == ListStateView::Shown::list) {
                    return true;
                }
            }
            return false;
        })) << "no list shows rows";
        QApplication::processEvents();
    }
    // Every text the window shows, spaces left out: painted ones (the
    // lines of a wrapped one come as pieces) and those of visible labels.
    [[nodiscard]] QString shownText() const
    {
        QString shown = testing::paintedTexts(app.get()).join(QString());
        for (const QLabel* label : app->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                shown += label->text();
            }
        }
        return withoutSpaces(shown);
    }
    static QString withoutSpaces(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    void pressNamed(const QString& name)
    {
        ASSERT_TRUE(waitUntil([&] { return find(name) != nullptr; })) << name.toStdString();
        ASSERT_TRUE(click(name));
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        settleLayout(app.get());
    }
    // A random match against the double's opponent, joining at once.
    void openBattle()
    {
        service().setBotJoinDelay(0);
        go(AppLocations::pk);
        pressNamed(QStringLiteral("pkStartMatchButton"));
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleFrame")) != nullptr; }, 8000));
        waitFor(QStringLiteral("pkBattleFrame"));
    }
    // The stock page once its candles and matches are in: it shows them
    // after a pause on the page clock.
    void openStock()
    {
        push(AppLocations::stockDetail(QStringLiteral("600103.VX")));
        ASSERT_TRUE(waitUntil([&] {
            advance(50);
            return find(QStringLiteral("stockTabs")) != nullptr;
        }));
        waitFor(QStringLiteral("stockTabs"));
    }
    void showStockTab(int tab)
    {
        auto* tabs = find<TabStrip>(QStringLiteral("stockTabs"));
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(clickTab(tabs, tab));
        ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
        settleLayout(app.get());
    }
    void searchIn(const QString& field, int pauseMs)
    {
        const int before = searchCount();
        typeText(find<QLineEdit>(field), QStringLiteral("VX"));
        advance(pauseMs);
        ASSERT_TRUE(waitForRequest(kSearch, before + 1));
        waitForRows();
    }
    void switchTo(const char* language)
    {
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
        QApplication::processEvents();
    }
};

std::vector<ListPage> listPages()
{
    return {
        {"training_history",
         AppLocations::trainingHistory,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::trainingHistory);
             t.waitForRows();
         },
         true},
        // The filters show a kind and a range: the range keeps one line in
        // its half, cut with an ellipsis where narrow.
        {"training_history_filtered",
         AppLocations::trainingHistory,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::trainingHistory);
             t.waitForRows();
             auto* kind = t.find<QComboBox>(QStringLiteral("historyKind"));
             ASSERT_NE(kind, nullptr);
             kind->setCurrentIndex(kind->count() - 1);
             emit kind->activated(kind->count() - 1);
             ASSERT_TRUE(t.click(QStringLiteral("historyRange")));
             DateRangePickerDialog* picker = nullptr;
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 picker = t.find<DateRangePickerDialog>(DateRangePickerDialog::tag);
                 return picker != nullptr;
             }));
             // The latest two months the picker offers.
             const QDate last = picker->calendar()->maximumDate();
             for (const QDate day : {std::max(picker->calendar()->minimumDate(), last.addMonths(-2)), last}) {
                 picker->calendar()->setCurrentPage(day.year(), day.month());
                 emit picker->calendar()->clicked(day);
             }
             ASSERT_TRUE(picker->confirmButton()->isEnabled()) << last.toString(Qt::ISODate).toStdString();
             ASSERT_TRUE(t.click(picker->confirmButton()));
             // The picker's exit runs on the page clock.
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 t.advance(100);
                 return t.find<DateRangePickerDialog>(DateRangePickerDialog::tag) == nullptr;
             }));
             ASSERT_TRUE(PaintedRowsTest::waitUntil([] { return httpClient().awaitedReplies() == 0; }));
             t.settleLayout(t.app.get());
         }},
        {"training_centre",
         AppLocations::trainingCenter,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trainingCenter);
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] { return t.find(QStringLiteral("trainingHistoryItem")) != nullptr; }));
             ASSERT_TRUE(PaintedRowsTest::waitUntil([] { return httpClient().awaitedReplies() == 0; }));
         },
         true,
         // The recent sessions are at the page's end.
         [](PaintedRowsTest& t) { t.reveal(QStringLiteral("trainingHistoryItem")); }},
        {"search_results",
         AppLocations::search,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::search);
             t.searchIn(QStringLiteral("searchInput"), 500);
         },
         true},
        {"stock_picker",
         QStringLiteral("/target-train-config/:type"),
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trainingCenter);
             t.push(QStringLiteral("/target-train-config/custom"));
             ASSERT_TRUE(t.click(QStringLiteral("stockTile")));
             // Painted whole once it has come in.
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 const toolkit::OverlayDialog* dialog = t.context().overlay().dialog(StockSearchDelegate::tag);
                 return dialog != nullptr && !dialog->isEntering();
             }));
             t.searchIn(QStringLiteral("pickerInput"), 300);
         },
         true},
        {"watchlist",
         AppLocations::watchlist,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::watchlist);
             t.waitForRows();
         }},
        {"all_signals",
         AppLocations::allSignals,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::allSignals);
             t.waitForRows();
         }},
        {"all_strategies",
         AppLocations::allStrategies,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::allStrategies);
             t.waitForRows();
         }},
        {"tickets",
         AppLocations::tickets,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::tickets);
             t.waitForRows();
         }},
        {"pk_history",
         AppLocations::pkHistory,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::pkHistory);
             t.waitForRows();
         },
         false,
         {},
         true},
        // Pages with painted pieces besides rows: the lab's grid and
        // signal cards, the profile's rows, the lobby's tiles.
        {"strategy_lab",
         AppLocations::home,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::home);
             t.waitFor(QStringLiteral("signalCard"));
             t.waitFor(QStringLiteral("strategyCard"));
         }},
        {"strategy_lab_signals",
         AppLocations::home,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::home);
             t.waitFor(QStringLiteral("signalCard"));
         },
         false,
         // The recent signals are under the grid.
         [](PaintedRowsTest& t) { t.reveal(QStringLiteral("signalCard")); }},
        {"strategy_config_dialog",
         AppLocations::strategyDetailPath,
         [](PaintedRowsTest& t) {
             const QString id = t.service().strategyIds().value(0);
             t.push(AppLocations::strategyDetail(id, kLongStrategy));
             t.waitFor(QStringLiteral("backtestConfigButton"));
             ASSERT_TRUE(t.click(QStringLiteral("backtestConfigButton")));
             t.waitFor(QStringLiteral("backtestConfigDialog"));
         }},
        // The header's name and address, each one long word.
        {"profile",
         AppLocations::profile,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::profile);
             t.waitFor(QStringLiteral("languageRow"));
             ASSERT_TRUE(PaintedRowsTest::waitUntil([&] {
                 const auto* email = t.find<QLabel>(QStringLiteral("profileEmail"));
                 return email != nullptr && email->text() == kLongEmail;
             }));
             t.settleLayout(t.app.get());
         }},
        {"pk_lobby",
         AppLocations::pk,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::pk);
             t.waitFor(QStringLiteral("pkStake_100"));
         }},
        {"invited_users",
         AppLocations::invitedUsers,
         [](PaintedRowsTest& t) {
             // The seeded invitees carry the long nickname, those added one word.
             for (const QString& email : t.service().addInvitedUsers(kLongEmail, 3)) {
                 ASSERT_TRUE(t.service().renamePlayer(t.service().userId(email).value_or(QString()), kOneWordNickname));
             }
             t.push(AppLocations::invitedUsers);
             t.waitForRows();
         },
         false,
         {},
         true},
        // Every other page of the route table, as a user reaches it.
        {"login",
         AppLocations::login,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::login);
             t.waitFor(QStringLiteral("loginPage"));
         },
         false, {}, false, true},
        {"register",
         AppLocations::register_,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::register_);
             t.waitFor(QStringLiteral("registerPage"));
         },
         false, {}, false, true},
        {"forgot_password",
         AppLocations::forgotPassword,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::forgotPassword);
             t.waitFor(QStringLiteral("forgotPasswordPage"));
         },
         false, {}, false, true},
        {"trial_play",
         AppLocations::trialPlay,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trialPlay);
             t.waitFor(QStringLiteral("trialStartButton"));
         },
         false, {}, false, true},
        {"guest_trial",
         AppLocations::tryKlineTrainPath,
         [](PaintedRowsTest& t) {
             t.go(AppLocations::trialPlay);
             t.pressNamed(QStringLiteral("trialStartButton"));
             t.waitFor(QStringLiteral("trialUnderstandButton"));
             t.pressNamed(QStringLiteral("trialUnderstandButton"));
         },
         false, {}, false, true},
        {"about", AppLocations::about, [](PaintedRowsTest& t) {
             t.push(AppLocations::about);
             t.waitFor(QStringLiteral("aboutPage"));
         }},
        {"share_referral", AppLocations::shareReferral, [](PaintedRowsTest& t) {
             t.push(AppLocations::shareReferral);
             t.waitFor(QStringLiteral("shareReferralPage"));
         }},
        {"pk_waiting_room", QStringLiteral("/pk-waiting/:roomCode"), [](PaintedRowsTest& t) {
             t.go(AppLocations::pk);
             t.pressNamed(QStringLiteral("pkRoomButton"));
             t.waitFor(QStringLiteral("pkWaitingRoomPage"));
         }},
        {"pk_battle", AppLocations::pkBattle, [](PaintedRowsTest& t) { t.openBattle(); }},
        {"pk_result",
         AppLocations::pkResult,
         [](PaintedRowsTest& t) {
             t.openBattle();
             t.pressNamed(QStringLiteral("pkBackButton"));
             t.pressNamed(QStringLiteral("pkCowardlyExitButton"));
             t.waitFor(QStringLiteral("pkResultCards"));
         }},
        {"pk_leaderboard",
         AppLocations::pkLeaderboard,
         [](PaintedRowsTest& t) {
             t.push(AppLocations::pkLeaderboard);
             t.waitFor(QStringLiteral("pkRankRow"));
         },
         false, {}, true},
        {"training_statistics", AppLocations::trainingStatistics, [](PaintedRowsTest& t) {
             t.push(AppLocations::trainingStatistics);
             t.waitFor(QStringLiteral("trainingStatisticsPage"));
         }},
        {"training", QStringLiteral("/kline-train/:type"), [](PaintedRowsTest& t) {
             t.openTraining(TrainType::random);
             t.waitFor(QStringLiteral("stepButton"));
         }},
        {"indicator_setting", AppLocations::indicatorSettingPath, [](PaintedRowsTest& t) {
             t.openTraining(TrainType::random);
             t.pressNamed(QStringLiteral("settingBarIndicators"));
             t.pressNamed(QStringLiteral("indicatorSetting_macd"));
             t.waitFor(QStringLiteral("indicatorSettingPage"));
         }},
        {"shared_result", AppLocations::shareResultPath, [](PaintedRowsTest& t) {
             const QString data = QString::fromLatin1(
                 QJsonDocument(QJsonObject{{QStringLiteral("r"), QStringLiteral("12.50")},
                                           {QStringLiteral("a"), QStringLiteral("112500.00")},
                                           {QStringLiteral("c"), 3},
                                           {QStringLiteral("s"), PaintedRowsTest::longName(QStringLiteral("600103.VX"))}})
                     .toJson(QJsonDocument::Compact)
                     .toBase64());
             t.push(AppLocations::shareResult(data));
             t.waitFor(QStringLiteral("publicResultPage"));
         }},
        {"submit_ticket", AppLocations::submitTicket, [](PaintedRowsTest& t) {
             t.push(AppLocations::submitTicket);
             t.waitFor(QStringLiteral("submitTicket"));
         }},
        {"ticket_detail", AppLocations::ticketDetail, [](PaintedRowsTest& t) {
             t.push(AppLocations::tickets);
             t.waitForRows();
             auto* list = t.find<QListView>(QStringLiteral("ticketList"));
             if (list == nullptr) {
                 QWidget* body = t.find(QStringLiteral("ticketList"));
                 list = body != nullptr ? body->findChild<QListView*>() : nullptr;
             }
             ASSERT_NE(list, nullptr);
             ASSERT_TRUE(t.clickAt(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()));
             t.waitFor(QStringLiteral("ticketDetailPage"));
         }},
        {"strategy_detail", AppLocations::strategyDetailPath, [](PaintedRowsTest& t) {
             const QString id = t.service().strategyIds().value(0);
             t.push(AppLocations::strategyDetail(id, kLongStrategy));
             t.waitFor(QStringLiteral("backtestConfigButton"));
         }},
        {"training_review", AppLocations::trainingReviewPath, [](PaintedRowsTest& t) {
             const QStringList ids =
                 t.service().addFinishedSessions(kLongEmail, 1);
             t.push(AppLocations::trainingReview(ids.value(0)));
             t.waitFor(QStringLiteral("viewRecords"));
             t.pressNamed(QStringLiteral("viewRecords"));
         }},
        {"stock_detail", AppLocations::stockDetailPath, [](PaintedRowsTest& t) {
             t.openStock();
             t.showStockTab(StockDetailPage::similarTab);
         }},
        {"stock_detail_radar",
         AppLocations::stockDetailPath,
         [](PaintedRowsTest& t) {
             t.openStock();
             t.showStockTab(StockDetailPage::radarTab);
             t.waitFor(QStringLiteral("signalCard"));
         },
         false,
         // The cards are under the chart.
         [](PaintedRowsTest& t) { t.reveal(QStringLiteral("signalCard")); }},
    };
}

TEST_P(PaintedRowsTest, NoTextIsCutUnlessItsDesignCutsIt)
{
    const ListPage& page = GetParam();
    page.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QSize windows[] = {{393, 852}, {1200, 852}};
    for (const char* language : {"en", "zh"}) {
        switchTo(language);
        for (const QSize& window : windows) {
            // A resize or a language lays the lists out again over a few turns.
            app->resize(window);
            settleLayout(app.get());
            if (page.reveal) {
                page.reveal(*this);
            }
            const std::string where = std::string(language) + " at " + std::to_string(window.width());
            std::vector<testing::ClippedText> cut = testing::clippedTexts(*app);
            for (testing::ClippedText& painted : testing::cutPaintedTexts(*app)) {
                cut.push_back(std::move(painted));
            }
            EXPECT_TRUE(cut.empty()) << where << ":\n" << testing::describe(cut).toStdString();
            // Every text field in the kit's one frame.
            const QStringList unframed = testing::unframedTextFields(*app);
            EXPECT_TRUE(unframed.isEmpty()) << where << ": outside the kit's frame: "
                                            << unframed.join(QStringLiteral(", ")).toStdString();
            if (page.namesWhole) {
                // Lines of a wrapped name come as pieces.
                const QString painted = withoutSpaces(testing::paintedTexts(app.get()).join(QString()));
                const QStringList codes = service().stockCodes();
                EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [&](const QString& code) {
                    return painted.contains(withoutSpaces(longName(code)));
                }))
                    << where << ": no long name shows whole in\n" << painted.toStdString();
            }
            if (page.nicknamesWhole) {
                const QString shown = shownText();
                for (const QString& nickname : {kLongNickname, kOneWordNickname}) {
                    EXPECT_TRUE(shown.contains(withoutSpaces(nickname)))
                        << where << ": " << nickname.toStdString() << " does not show whole in\n"
                        << shown.toStdString();
                }
            }
        }
    }
}

// Every route of the table has a row above, so that a new page is checked.
TEST_F(PaintedRowsTest, EveryRouteHasARow)
{
    std::set<QString> checked;
    for (const ListPage& page : listPages()) {
        checked.insert(page.route);
    }
    QStringList missing;
    for (const toolkit::Router::Branch& branch : AppRouter::shellBranches(context())) {
        if (checked.count(branch.path) == 0) {
            missing << branch.path;
        }
    }
    for (const toolkit::Router::Route& route : AppRouter::routeList(context())) {
        if (checked.count(route.pattern) == 0) {
            missing << route.pattern;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// The painted pieces in a box narrower than their text: it wraps whole and
// the piece grows, where the pages above leave them room enough.
TEST_F(PaintedRowsTest, NarrowPiecesWrapTheirTextWhole)
{
    struct Piece {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        QString text;
        int width;
    };
    const PageContext& context = this->context();
    const QString range = QStringLiteral("2024-10-20 ~ 2024-12-17");
    const std::vector<Piece> pieces = {
        {"profile row",
         [&](QWidget* parent) { return new MenuRow(context, material_icons::timeline, &S::enableDarkMode, parent); },
         S::current().enableDarkMode(), 150},
        {"drop-down",
         [&](QWidget* parent) {
             auto* box = new FieldComboBox(parent);
             box->addItem(range);
             return box;
         },
         range, 130},
        {"lobby tile",
         [&](QWidget* parent) { return new PkChoiceTile(context, PkChoiceTile::Kind::stake, 1000000, parent); },
         QStringLiteral("1000000 ") + S::current().dia(), 70},
        {"even tabs",
         [&](QWidget* parent) {
             return new TabStrip({QString(QStringLiteral("Bullish Signals")), QString(range)}, parent);
         },
         range, 200},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* widget = piece.make(&window);
        layout->addWidget(widget);
        layout->addStretch(1);
        window.resize(piece.width, 400);
        window.show();
        settleLayout(&window);
        const std::vector<testing::ClippedText> cut = testing::cutPaintedTexts(window);
        EXPECT_TRUE(cut.empty()) << testing::describe(cut).toStdString();
        EXPECT_TRUE(withoutSpaces(testing::paintedTexts(&window).join(QString())).contains(withoutSpaces(piece.text)))
            << testing::paintedTexts(&window).join(QLatin1Char('|')).toStdString();
    }
}

// The history's date range in a button narrower than it: one line, cut
// with an ellipsis by design, which the check accepts.
TEST_F(PaintedRowsTest, ANarrowDateRangeKeepsOneLineWithAnEllipsis)
{
    const QString range = QStringLiteral("2024-10-20 ~ 2024-12-17");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new HistoryRangeButton(context(), &window);
    button->setText(range);
    // Narrower than the range; a window keeps a least width of its own.
    button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(range) * 2 / 3);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    window.resize(400, 400);
    window.show();
    settleLayout(&window);
    const std::vector<testing::ClippedText> cut = testing::cutPaintedTexts(window);
    EXPECT_TRUE(cut.empty()) << testing::describe(cut).toStdString();
    // The range's lines (the icon is a glyph too).
    const QStringList painted = testing::paintedTexts(&window).filter(QStringLiteral("20"));
    ASSERT_EQ(painted.size(), 1) << testing::paintedTexts(&window).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(painted.front().endsWith(QChar(0x2026))) << painted.front().toStdString();
    EXPECT_TRUE(range.startsWith(painted.front().chopped(1))) << painted.front().toStdString();
    EXPECT_EQ(button->height(), button->sizeHint().height());
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PaintedRowsTest, ::testing::ValuesIn(listPages()),
                         [](const ::testing::TestParamInfo<ListPage>& info) { return std::string(info.param.name); });

} // namespace painted_rows
} // namespace
} // namespace veldrun
