// Each chart page plays or shows a session of its own: a battle found while
// the user trains or reviews never changes the page under it, and a
// training page that a navigation takes away is settled first.
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/history/training_history_delegate.h"
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/pages/history/training_review_page.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/pages/training/trade_panel_driver.h"

#include "toolkit/src/refreshable_list.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QPointer>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kTradePath = QStringLiteral("/api/v1/training/trade");
const QString kClosePath = QStringLiteral("/api/v1/training/close");
const QString kDetailPath = QStringLiteral("/api/v1/training/detail");

// What the user sees of a session: which one, its account, its trades and
// its candles on the chart.
struct SessionSeen {
    QString id;
    bool running = false;
    TradeInfoModel account;
    std::size_t trades = 0;
    lumo_kline::CandleList candles;
    lumo_kline::CandleList onChart;

    bool operator==(const SessionSeen&) const = default;
};

class ChartPageSessionsTest : public testing::TradePanelDriver<testing::PkPageFixture> {
protected:
    // A public search left running behind its closed dialog, as a user
    // leaves it with Esc.
    void searchInTheBackground()
    {
        ASSERT_NE(openLobby(), nullptr);
        ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) == nullptr; }));
        ASSERT_TRUE(pk().isPolling());
    }

    // A daily session with a step and a buy of 100 on its training page.
    LearnKlinePage* trainAWhile()
    {
        auto* page = qobject_cast<LearnKlinePage*>(openTraining(TrainType::random));
        if (page == nullptr || !waitUntil([&] { return find(QStringLiteral("stepButton")) != nullptr; })) {
            return nullptr;
        }
        const int before = requestCount(kTradePath);
        EXPECT_TRUE(click(QStringLiteral("stepButton")));
        EXPECT_TRUE(waitForRequest(kTradePath, before + 1));
        EXPECT_TRUE(click(QStringLiteral("buySideButton")));
        setAmount(QStringLiteral("100"));
        EXPECT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_TRUE(waitUntil([&] { return page->session().notifier()->state().tradeLoglist.size() == 1; }));
        return page;
    }

    // The opponent joins: the battle opens on top, its session shown; a day
    // on and a trade there.
    PKBattlePage* battleOnTop()
    {
        double_.state().setBotJoinDelay(0);
        if (!waitUntil([&] { return onBattle(); })) {
            return nullptr;
        }
        auto* battle = qobject_cast<PKBattlePage*>(currentPage());
        if (battle == nullptr || !waitUntil([&] { return battle->isReady(); })) {
            return nullptr;
        }
        const int before = requestCount(kTradePath);
        EXPECT_TRUE(click(QStringLiteral("stepButton")));
        EXPECT_TRUE(waitForRequest(kTradePath, before + 1));
        setAmount(QStringLiteral("100"));
        EXPECT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_TRUE(waitForRequest(kTradePath, before + 2));
        return battle;
    }

    // Leaves the battle early; its result replaces it.
    void leaveBattle()
    {
        ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
        ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }, 10000));
    }

    template <class Page>
    static SessionSeen seen(Page* page, lumo_kline::LumoKlineWidget* chart)
    {
        const LearnCandleState& state = page->session().notifier()->state();
        return {state.sessionId,         state.isTrainging, state.tradeInfo, state.tradeLoglist.size(),
                state.curlist,           chart != nullptr ? chart->controller().curKlineData().list()
                                                          : lumo_kline::CandleList()};
    }
    lumo_kline::LumoKlineWidget* chartOf(QWidget* page, const QString& name) const
    {
        return page->findChild<lumo_kline::LumoKlineWidget*>(name);
    }

    // The final total of the history row of `id`, as the history lists it.
    QString historyRate(const QString& id)
    {
        auto* history = qobject_cast<TrainingHistoryPage*>(push(AppLocations::trainingHistory));
        if (history == nullptr) {
            return QStringLiteral("<no history>");
        }
        QAbstractItemModel* model = history->body()->list()->view()->model();
        QString rate = QStringLiteral("<no row>");
        waitUntil([&] {
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data(HistoryIdRole).toString() == id) {
                    rate = index.data(HistoryRateRole).toString();
                    return true;
                }
            }
            return false;
        });
        return rate;
    }
};

TEST_F(ChartPageSessionsTest, ATrainingSessionIsFoundAsItWasLeftAfterABattleAndSettlesOnBack)
{
    searchInTheBackground();
    ASSERT_FALSE(HasFatalFailure());
    LearnKlinePage* training = trainAWhile();
    ASSERT_NE(training, nullptr);
    const SessionSeen before = seen(training, chartOf(training, QStringLiteral("trainingChart")));
    ASSERT_TRUE(before.running);

    PKBattlePage* battle = battleOnTop();
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(seen(battle, nullptr).id, before.id);
    // Under the battle the training page still shows its own session.
    EXPECT_EQ(seen(training, chartOf(training, QStringLiteral("trainingChart"))), before);
    leaveBattle();
    ASSERT_FALSE(HasFatalFailure());

    // Back from the result: the training page as it was left.
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return currentPage() == training; }));
    EXPECT_EQ(seen(training, chartOf(training, QStringLiteral("trainingChart"))), before);
    EXPECT_EQ(label(QStringLiteral("chartPageTitle")), QStringLiteral("*****"));

    // It plays on, and back asks to settle it.
    const int trades = requestCount(kTradePath);
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    ASSERT_TRUE(waitForRequest(kTradePath, trades + 1));
    EXPECT_EQ(training->session().notifier()->state().curlist.size(), before.candles.size() + 1);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    ASSERT_TRUE(double_.state().session(before.id).has_value());
    EXPECT_TRUE(double_.state().session(before.id)->finalTotalAssets.has_value());
    ASSERT_TRUE(click(QStringLiteral("resultFinishButton")));
    EXPECT_NE(historyRate(before.id), QStringLiteral("--"));
}

TEST_F(ChartPageSessionsTest, ReturningToTheArenaSettlesTheTrainingSessionItTakesAway)
{
    searchInTheBackground();
    ASSERT_FALSE(HasFatalFailure());
    LearnKlinePage* training = trainAWhile();
    ASSERT_NE(training, nullptr);
    const QString id = training->session().notifier()->state().sessionId;
    ASSERT_NE(battleOnTop(), nullptr);
    leaveBattle();
    ASSERT_FALSE(HasFatalFailure());

    const QPointer<LearnKlinePage> gone(training);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkReturnToArenaButton")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("pkReturnToArenaButton")));
    ASSERT_TRUE(waitUntil([&] { return router().location() == AppLocations::pk && gone.isNull(); }));
    // Settled on its way out: the history has its final total.
    ASSERT_TRUE(waitUntil([&] {
        const auto session = double_.state().session(id);
        return session.has_value() && session->finalTotalAssets.has_value();
    }));
    const auto close = double_.lastRequestTo(kClosePath);
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->queryValue(QStringLiteral("session_id")), id);
    EXPECT_NE(historyRate(id), QStringLiteral("--"));
}

// The page is gone when its settle fails: a toast tells the user, and the
// session stays open on the service.
TEST_F(ChartPageSessionsTest, ASettleThatFailsAsItsPageIsTakenAwayIsToasted)
{
    struct Case {
        const char* name;
        Fault fault;
        int times;
        QString told;
    };
    // The HTTP stack resends a dropped request once.
    const Case cases[] = {
        {"refused", Fault::withStatus(503, QStringLiteral("Settling is down")), 1, QStringLiteral("Settling is down")},
        {"dropped", Fault::dropped(), 2, S::current().connectionError()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LearnKlinePage* training = trainAWhile();
        ASSERT_NE(training, nullptr);
        const QString id = training->session().notifier()->state().sessionId;
        const QPointer<LearnKlinePage> gone(training);
        const int closes = requestCount(kClosePath);
        double_.addFault("POST", kClosePath, c.fault, c.times);
        go(AppLocations::pk);
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
        ASSERT_TRUE(waitForRequest(kClosePath, closes + 1));
        const QString toast = S::current().trainingResultNotSaved(c.told);
        ASSERT_TRUE(waitUntil([&] { return toasts().contains(toast); }));
        EXPECT_EQ(toasts().count(toast), 1);
        ASSERT_TRUE(double_.state().session(id).has_value());
        EXPECT_FALSE(double_.state().session(id)->finalTotalAssets.has_value());
    }
}

// Also its quote header: a review never steps, so the candle the battle's
// steps put in the header must not stay there once the review is back.
TEST_F(ChartPageSessionsTest, AReviewUnderABattleKeepsItsSessionAndItsQuote)
{
    searchInTheBackground();
    ASSERT_FALSE(HasFatalFailure());
    const QString reviewed = double_.state().addFinishedSessions(ServiceState::traderEmail(), 1).value(0);
    auto* review = qobject_cast<TrainingReviewPage*>(push(AppLocations::trainingReview(reviewed)));
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("reviewFrame")) != nullptr; }));
    const SessionSeen before = seen(review, chartOf(review, QStringLiteral("reviewChart")));
    ASSERT_EQ(before.id, reviewed);
    ASSERT_FALSE(before.onChart.empty());
    auto* reviewQuote = review->findChild<MarketTooltipCustomView*>(QStringLiteral("quoteHeader"));
    ASSERT_NE(reviewQuote, nullptr);
    const lumo_kline::CandlePtr newest = before.candles.front();
    ASSERT_EQ(reviewQuote->shownCandle(), newest);
    const QString close = reviewQuote->closeLabel()->text();

    PKBattlePage* battle = battleOnTop();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(seen(review, chartOf(review, QStringLiteral("reviewChart"))), before);
    // The battle's header quotes the battle's newest candle.
    auto* battleQuote = battle->findChild<MarketTooltipCustomView*>(QStringLiteral("quoteHeader"));
    ASSERT_NE(battleQuote, nullptr);
    const LearnCandleState& battleState = battle->session().notifier()->state();
    ASSERT_TRUE(waitUntil([&] { return battleQuote->shownCandle() == battleState.curlist.front(); }));
    ASSERT_NE(battleQuote->shownCandle(), newest);
    leaveBattle();
    ASSERT_FALSE(HasFatalFailure());
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return currentPage() == review; }));
    EXPECT_EQ(seen(review, chartOf(review, QStringLiteral("reviewChart"))), before);
    EXPECT_EQ(review->chart().curKlineData().req().instId, reviewed.toStdString());
    EXPECT_EQ(label(QStringLiteral("chartPageTitle")).isEmpty(), false);
    // Its header quotes its own newest candle again, without a crosshair move.
    EXPECT_EQ(reviewQuote->shownCandle(), newest);
    EXPECT_EQ(reviewQuote->closeLabel()->text(), close);
}

} // namespace
} // namespace veldrun
