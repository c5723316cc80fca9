// A strategy's detail against the double: the location's values, the best
// configuration chosen at first, the configuration dialog, the figures and
// the way into a strategy training session.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/strategy/strategy_detail_page.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/pages/strategy/strategy_page_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// The detail path of a strategy id (not "list": the home tab reloads that).
QString detailPath(const char* id)
{
    // The id goes in as it stands, without percent-encoding, so this suits plain ids such as "s1".
    // The test with "a/b&c" compares raw paths instead.
    return QStringLiteral("/api/v1/strategy/") + QString::fromLatin1(id);
}
const QString kDetailStart = QStringLiteral("/api/v1/training/start");

// A detail reply of strategy "s1" with these configurations and statistics
// (JSON texts of the list and the map).
QByteArray detailReply(const char* configs, const char* stats, const char* extra = "")
{
    // The three texts are put in by one arg() call, so a percent sign inside one of them is not
    // taken for a place marker. The extra text lands right behind signal_count and therefore has
    // to begin with a comma. The two signals differ in the case of "BUY" and in their change, 1.5
    // against 0.
    return QStringLiteral(R"({"detail": {"id": "s1", "name": "Strategy One", "icon_name": "bolt_rounded",
        "backtest_configs": %1, "stats_cache": %2, "signal_count": 2 %3}, "signals": [
        {"id": "g1", "ts_code": "600101.VX", "stock_name": "Up Co", "price": 10, "pct_chg": 1.5,
         "signal_type": "BUY", "created_at": "2026-01-02T03:04:05Z"},
        {"id": "g2", "ts_code": "000106.VX", "stock_name": "Flat Co", "price": 10, "pct_chg": 0,
         "signal_type": "buy", "created_at": "2026-01-02T03:04:05Z"}]})")
        .arg(QString::fromLatin1(configs), QString::fromLatin1(stats), QString::fromLatin1(extra))
        .toUtf8();
}

// The order counts: f1 comes first and is what the page falls back to when the statistics name no
// usable configuration. The label "x" of st1 must not show up on the page, whose label comes from
// elsewhere.
const char* const kThreeConfigs =
    R"([{"id": "f1", "type": "FIXED", "label": "1"}, {"id": "f5", "type": "FIXED", "label": "5"},
        {"id": "st1", "type": "TP_SL", "label": "x"}])";

// Use open() to watch a page while it loads, and openWith() when the detail has to be there
// already. Call back() before opening the next page in the same test, so that nothing of the old
// one is found.
class StrategyDetailPageTest : public testing::StrategyPageFixture {
protected:
    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        // A label with the location's text stands in for the stock page, so a click on a signal
        // has a route to go to and the test can read where it led.
        return {{QStringLiteral("/stock-detail"), [](const toolkit::RouteMatch& match) -> QWidget* {
                     return new QLabel(match.location.text);
                 }}};
    }

    // The name is the one carried in the location, "One", while the scripted reply calls the
    // strategy "Strategy One". Gives null when another page was pushed.
    StrategyDetailPage* open(const QString& id = QStringLiteral("s1"), const QString& name = QStringLiteral("One"))
    {
        return qobject_cast<StrategyDetailPage*>(push(AppLocations::strategyDetail(id, name)));
    }
    // Opens the page on a scripted reply and waits for its detail.
    StrategyDetailPage* openWith(const QByteArray& reply)
    {
        // The fault is for "s1", the id open() uses by default, and has to be there before the
        // page sends its request.
        double_.addFault("GET", detailPath("s1"), Fault::rawBody(reply));
        StrategyDetailPage* page = open();
        // Waits on the provider's state and not on a widget, so that it works for replies with few
        // or no figures to show.
        if (page == nullptr ||
            !waitUntil(
                [&] { return root_->read(strategyDetailProvider(QStringLiteral("s1"))).currentDetail.has_value(); },
                5000)) {
            return nullptr;
        }
        // The state is set by now; this lets the page's widgets catch up before a test reads them.
        QCoreApplication::processEvents();
        return page;
    }
    // Back to the page below, the detail page gone.
    void back()
    {
        router().pop();
        // processEvents() alone may leave a deferred deletion undone, so it is sent by hand.
        // Otherwise find() could still meet the old page's widgets in the next round of a loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(settled()); // the home tab's reload
    }
    [[nodiscard]] QString textOf(const QString& name) const
    {
        // A label that is not there gives "<hidden>", so a test can tell it from one that is there
        // with an empty text.
        auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<hidden>");
    }
};

TEST_F(StrategyDetailPageTest, IdAndNameRoundTripAndTheIdTravelsEncoded)
{
    // Characters that have a meaning in a path or query: a slash and "&" in the id, and "&", "=",
    // "#" and "+" in the name. Each would cut or change the value if it went into the location
    // unencoded.
    const QString id = QStringLiteral("a/b&c");
    const QString name = QStringLiteral("A&id=9#x+y");
    StrategyDetailPage* page = open(id, name);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id(), id);
    EXPECT_EQ(page->name(), name);
    EXPECT_EQ(textOf(QStringLiteral("appBarTitle")), name);

    ASSERT_TRUE(waitUntil(
        [&] {
            // Looks at raw paths, since a decoded one would no longer show whether the slash in
            // the id was encoded. The prefix ends in "a" and so passes over the home tab's
            // requests for "list".
            for (const auto& request : double_.requests()) {
                if (request.rawPath.startsWith("/api/v1/strategy/a")) {
                    return true;
                }
            }
            return false;
        },
        5000));
    for (const auto& request : double_.requests()) {
        if (request.rawPath.startsWith("/api/v1/strategy/a")) {
            // The slash travels as %2F and the ampersand as %26, so the id stays one path segment;
            // the query carries the same id and gives it back decoded.
            EXPECT_EQ(request.rawPath, "/api/v1/strategy/a%2Fb%26c");
            EXPECT_EQ(request.queryValue(QStringLiteral("strategy_id")), id);
        }
    }
    // An unknown strategy: the service's refusal with Retry, nothing to start.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pageFailure")) != nullptr; }, 5000));
    EXPECT_FALSE(find<FailureView>(QStringLiteral("pageFailure"))->text().isEmpty());
    EXPECT_EQ(find(QStringLiteral("fetchingStrategyData")), nullptr);
    EXPECT_FALSE(find(QStringLiteral("startTrainingButton"))->isEnabled());
    // The refusal is told on the page itself and not a second time as a toast.
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(StrategyDetailPageTest, TheBestConfigurationIsChosenFirst)
{
    struct Case {
        const char* what;
        const char* configs;
        const char* stats;
        const char* selectedId;
        const char* configId; // "" for none
        const char* winRate;
    };
    // Follow the second case: f60 has the best rate, 0.7, but no configuration has that id. The
    // selected id stays f60 and the rate shows 70.0%, while the configuration in use is the first,
    // f1. With no configurations the statistics of f5 are ignored, nothing is selected and the
    // rate is "--".
    const Case cases[] = {
        {"a tie takes the later entry", kThreeConfigs,
         R"({"f1": {"label": "1", "win_rate": 0.5}, "f5": {"label": "5", "win_rate": 0.6},
             "st1": {"label": "x", "win_rate": 0.6}})",
         "st1", "st1", "60.0%"},
        {"the best id names no configuration", kThreeConfigs,
         R"({"f60": {"label": "60", "win_rate": 0.7}, "f5": {"label": "5", "win_rate": 0.2}})", "f60", "f1", "70.0%"},
        {"no statistics", kThreeConfigs, "{}", "f1", "f1", "--"},
        {"no configurations", "[]", R"({"f5": {"label": "5", "win_rate": 0.6}})", "", "", "--"},
    };
    // Each case gets a page of its own, because the first choice is made when a detail arrives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StrategyDetailPage* page = openWith(detailReply(c.configs, c.stats));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->selectedConfigId(), QString::fromLatin1(c.selectedId));
        // A missing configuration is turned into an empty id, so that one comparison covers both
        // outcomes.
        EXPECT_EQ(page->selectedConfig() ? page->selectedConfig()->id() : std::string(), c.configId);
        EXPECT_EQ(textOf(QStringLiteral("overallWinRate")), QString::fromLatin1(c.winRate));
        // Training needs a configuration but no statistics: the button is off only in the case
        // without configurations.
        EXPECT_EQ(find(QStringLiteral("startTrainingButton"))->isEnabled(), *c.configId != '\0');
        back();
    }
}

TEST_F(StrategyDetailPageTest, TheDialogChangesTheConfigurationOnlyOnConfirm)
{
    // Three states for the dialog: f5 is best and selected at first, f1 has other figures, and st1
    // has no statistics at all.
    StrategyDetailPage* page = openWith(detailReply(
        kThreeConfigs, R"({"f1": {"label": "1", "win_rate": 0.5}, "f5": {"label": "5", "win_rate": 0.8}})"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->selectedConfigId(), "f5");
    EXPECT_EQ(textOf(QStringLiteral("configLabel")), QStringLiteral("5") + S::current().daysHolding());

    // Lets the dialog open or close before the next click looks for its button. A failed click is
    // reported by name and the test goes on.
    const auto dialogClick = [&](const char* name) {
        EXPECT_TRUE(click(QString::fromLatin1(name))) << name;
        QCoreApplication::processEvents();
    };
    // Confirming the selected one changes nothing.
    dialogClick("backtestConfigButton");
    ASSERT_NE(find(QStringLiteral("backtestConfigDialog")), nullptr);
    dialogClick("confirmSelectionButton");
    // Waits until the dialog has gone, so that the next click on the button cannot meet the old
    // one.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("backtestConfigDialog")) == nullptr; }, 2000));
    EXPECT_EQ(page->selectedConfigId(), "f5");
    EXPECT_EQ(textOf(QStringLiteral("overallWinRate")), "80.0%");

    // A choice cancelled is forgotten.
    dialogClick("backtestConfigButton");
    // The choice is made inside the dialog but the page must not take it over until it is
    // confirmed.
    dialogClick("configChoice_f1");
    dialogClick("cancelButton");
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("backtestConfigDialog")) == nullptr; }, 2000));
    EXPECT_EQ(page->selectedConfigId(), "f5");

    // A choice confirmed shows that configuration's figures; one without
    // statistics shows "--" but may still be trained.
    dialogClick("backtestConfigButton");
    dialogClick("configChoice_f1");
    dialogClick("confirmSelectionButton");
    // Read straight after the confirming click: the page takes the choice over without waiting for
    // the dialog to vanish.
    EXPECT_EQ(page->selectedConfigId(), "f1");
    EXPECT_EQ(textOf(QStringLiteral("overallWinRate")), "50.0%");
    EXPECT_EQ(textOf(QStringLiteral("configLabel")), QStringLiteral("1") + S::current().daysHolding());
    dialogClick("backtestConfigButton");
    dialogClick("configChoice_st1");
    dialogClick("confirmSelectionButton");
    EXPECT_EQ(page->selectedConfigId(), "st1");
    // The text goes with st1 and comes from the current language; the "x" sent by the service is
    // not used.
    EXPECT_EQ(textOf(QStringLiteral("configLabel")), S::current().conservativeTakeProfit());
    for (const char* name : {"overallWinRate", "headerSharpe", "headerExpectedReturn", "headerTradeCount",
                             "metricTotalReturn", "metricAvgHoldDays", "metricAvgLoss"}) {
        EXPECT_EQ(textOf(QString::fromLatin1(name)), "--") << name;
    }
    // The other figures fall back to "--", but this line is left out altogether when there are no
    // statistics.
    EXPECT_EQ(textOf(QStringLiteral("configWinRate")), "<hidden>");
    EXPECT_TRUE(find(QStringLiteral("startTrainingButton"))->isEnabled());
}

TEST_F(StrategyDetailPageTest, StartTrainingWaitsForTheDetailThenStartsAStrategySession)
{
    // Only delays the double's own reply, by 300 ms, to leave time to see the button off and the
    // loading sign on. The body is not scripted, as the session started below needs a strategy the
    // double knows.
    double_.addFault("GET", detailPath("st-breakout"), Fault::delayed(300));
    StrategyDetailPage* page = open(QStringLiteral("st-breakout"), QStringLiteral("Volume Breakout"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(find(QStringLiteral("startTrainingButton"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("detailLoading")) != nullptr; }, 2000));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("startTrainingButton"))->isEnabled(); }, 5000));

    ASSERT_TRUE(click(QStringLiteral("startTrainingButton")));
    ASSERT_TRUE(waitForRequest(kDetailStart));
    const auto start = double_.lastRequestTo(kDetailStart);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->method, "POST");
    EXPECT_EQ(start->queryValue(QStringLiteral("train_type")), "strategy");
    // For a strategy session the strategy's id travels in the field named for a stock code.
    EXPECT_EQ(start->queryValue(QStringLiteral("ts_code")), "st-breakout");
    // Only the start of the location is compared, because the value behind "t=" is not known to
    // the test.
    ASSERT_TRUE(waitUntil(
        [&] { return router().location().startsWith(QStringLiteral("/kline-train/strategy?code=st-breakout&t=")); },
        5000));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(StrategyDetailPageTest, FiguresDescriptionAndSignals)
{
    // f5 is the only entry with statistics and so is selected. avg_loss is left out on purpose.
    StrategyDetailPage* page = openWith(detailReply(kThreeConfigs, R"({"f5": {"label": "5", "win_rate": 0.5,
        "sharpe_ratio": 1, "expected_return": 0.0123, "count": 42, "total_return": 1.5, "annual_return": -0.2,
        "max_drawdown": 0.123, "profit_loss_ratio": 1.456, "avg_hold_days": 4.26, "max_profit": 0.3,
        "max_loss": -0.1, "avg_profit": 0.05}})"));
    ASSERT_NE(page, nullptr);
    struct Expected {
        const char* name;
        QString text;
    };
    // Returns, drawdown and win rate arrive as fractions: 0.0123 shows as 1.23% and 1.5 as
    // 150.00%. Ratios stay plain numbers with two places, 1.456 as 1.46, and days get one, 4.26 as
    // 4.3. A figure missing from statistics that exist counts as 0.00%; "--" is kept for a
    // configuration with none.
    const Expected figures[] = {
        {"overallWinRate", "50.0%"},
        {"headerSharpe", "1.00"},
        {"headerExpectedReturn", "1.23%"},
        {"headerTradeCount", "42"},
        {"metricExpectedReturn", "1.23%"},
        {"metricTotalReturn", "150.00%"},
        {"metricAnnualReturn", "-20.00%"},
        {"metricSharpe", "1.00"},
        {"metricMaxDrawdown", "12.30%"},
        {"metricProfitLossRatio", "1.46"},
        {"metricAvgHoldDays", QStringLiteral("4.3") + S::current().days()},
        {"metricMaxProfit", "30.00%"},
        {"metricMaxLoss", "-10.00%"},
        {"metricAvgProfit", "5.00%"},
        {"metricAvgLoss", "0.00%"},
        {"configWinRate", S::current().winRate() + QStringLiteral(": 50.0%")},
        {"descriptionText", S::current().noLogicDescription()},
        {"recentSignalsTitle", S::current().recentSignals() + QStringLiteral(" (2)")},
    };
    for (const Expected& e : figures) {
        EXPECT_EQ(textOf(QString::fromLatin1(e.name)), e.text) << e.name;
    }
    // A win rate of exactly 50 % is good.
    EXPECT_EQ(find<QLabel>(QStringLiteral("overallWinRate"))->palette().color(QPalette::WindowText).rgba(),
              0xFF33BD65u);
    // A ratio of exactly 1 already has the colour of the band that begins there.
    EXPECT_EQ(find<QLabel>(QStringLiteral("headerSharpe"))->palette().color(QPalette::WindowText).rgba(),
              0xFF10B981u);

    // The rows keep the order of the reply, so row 0 is g1 and row 1 is g2.
    const auto rows = page->signalRows();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_TRUE(rows[0]->isBuy());
    EXPECT_EQ(rows[0]->changeText(), "+1.50%");
    EXPECT_EQ(rows[0]->changeColor().rgba(), 0xFF33BD65u);
    EXPECT_FALSE(rows[1]->isBuy()); // only "BUY" is a buy
    EXPECT_EQ(rows[1]->changeText(), "0.00%");
    // A change of 0 has the colour of a loss here, whereas the list of all signals shows it in
    // grey.
    EXPECT_EQ(rows[1]->changeColor().rgba(), 0xFFF54346u);
    EXPECT_EQ(find(QStringLiteral("noSignalData")), nullptr);
    ASSERT_TRUE(click(rows[1]));
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("000106.VX")));
}

TEST(StrategyDetailFiguresTest, SharpeColoursLabelsAndMissingStatistics)
{
    struct SharpeCase {
        double sharpe;
        QRgb colour;
    };
    // The cases sit on the edges: 2 opens the top band, 1.99 still belongs to the one that starts
    // at 1, and 0 and below are grey. Where between 0 and 0.5 the grey ends is not pinned down
    // here.
    for (const SharpeCase& c : {SharpeCase{2, 0xFF8B5CF6u}, SharpeCase{1.99, 0xFF10B981u}, SharpeCase{1, 0xFF10B981u},
                                SharpeCase{0.5, 0xFFF59E0Bu}, SharpeCase{0, 0xFF9E9E9Eu}, SharpeCase{-1, 0xFF9E9E9Eu}}) {
        EXPECT_EQ(colourOrGrey(sharpeColor(c.sharpe), AppTheme::darkTheme().palette()).rgba(), c.colour) << c.sharpe;
    }
    // The label is found from the id alone. "f20" gives its 20 days, yet "f2" gives nothing, so
    // the number is not simply read out of any id that starts with "f".
    const std::pair<const char*, QString> labels[] = {
        {"f20", QStringLiteral("20") + S::current().daysHolding()},
        {"f1", QStringLiteral("1") + S::current().daysHolding()},
        {"st2", S::current().aggressiveTakeProfit()},
        {"f2", QString()},
        {"", QString()},
    };
    for (const auto& [id, label] : labels) {
        EXPECT_EQ(getLocalizedConfigLabel(QString::fromLatin1(id)), label) << id;
    }
    // No statistics at all: the texts are "--" and the win rate does not count as good.
    const StrategyFigures none = strategyFigures(std::nullopt);
    for (const QString& text : {none.winRate, none.sharpe, none.expectedReturn, none.tradeCount, none.avgHoldDays,
                                none.maxLoss}) {
        EXPECT_EQ(text, "--");
    }
    EXPECT_FALSE(none.winRateGood);
}

TEST_F(StrategyDetailPageTest, ASecondDetailPageStartsWithoutTheFirstsData)
{
    // The first page leaves a description and three configurations behind, which the second must
    // not show while its own reply is still on the way.
    ASSERT_NE(openWith(detailReply(kThreeConfigs, "{}", R"(, "description": "First logic")")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("descriptionText")), "First logic");
    back();
    // The detail went with its page.
    EXPECT_TRUE(waitUntil([&] { return !root_->contains(strategyDetailProvider(QStringLiteral("s1"))); }, 2000));

    // The delay leaves 300 ms in which the second page has no detail, which is when data left over
    // from the first would be seen.
    double_.addFault("GET", detailPath("s2"), Fault::rawBody(detailReply("[]", "{}", R"(, "description": "")")).delay(300));
    StrategyDetailPage* second = open(QStringLiteral("s2"), QStringLiteral("Two"));
    ASSERT_NE(second, nullptr);
    // Before the reply there is no description label at all, not even an empty one.
    EXPECT_EQ(textOf(QStringLiteral("descriptionText")), "<hidden>");
    EXPECT_EQ(second->selectedConfigId(), "");
    ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("descriptionText")) != "<hidden>"; }, 5000));
    // An empty description is shown as it is; the text for "no description" in the figures test
    // appears because the key is missing there.
    EXPECT_EQ(textOf(QStringLiteral("descriptionText")), ""); // an empty description stays empty
    EXPECT_EQ(textOf(QStringLiteral("noSignalData")), "<hidden>");
}

TEST_F(StrategyDetailPageTest, LeavingAnUpperDetailKeepsTheLowerOnesDetail)
{
    StrategyDetailPage* lower = openWith(detailReply(kThreeConfigs, "{}", R"(, "description": "First logic")"));
    ASSERT_NE(lower, nullptr);
    // Another strategy's detail, then the same strategy's again, each left.
    for (const char* upper : {"st-breakout", "s1"}) {
        SCOPED_TRACE(upper);
        // Scripted anew in each pass, so that a load of "s1" gets the same reply as before; the
        // double has no such strategy of its own.
        double_.addFault("GET", detailPath("s1"),
                         Fault::rawBody(detailReply(kThreeConfigs, "{}", R"(, "description": "First logic")")));
        ASSERT_NE(open(QString::fromLatin1(upper), QStringLiteral("Upper")), nullptr);
        // The upper page's load has to be over before it is left, so that its result has had its
        // chance to disturb the page below.
        ASSERT_TRUE(settled());
        back();
        // The very same page object has to come back, not a new one that would load its detail
        // again.
        ASSERT_EQ(currentPage(), lower);
        EXPECT_EQ(find(QStringLiteral("fetchingStrategyData")), nullptr);
        // In the second pass both pages use the detail of "s1", so leaving the upper one must not
        // take it from the lower.
        EXPECT_EQ(textOf(QStringLiteral("descriptionText")), "First logic");
        EXPECT_TRUE(find(QStringLiteral("startTrainingButton"))->isEnabled());
    }
    // Takes away scripted replies that were not used, so the double answers the start from its own
    // data.
    double_.clearFaults();
    ASSERT_TRUE(click(QStringLiteral("startTrainingButton")));
    ASSERT_TRUE(waitForRequest(kDetailStart));
    // The lower page still starts its own strategy and not the one that was open above it.
    EXPECT_EQ(double_.lastRequestTo(kDetailStart)->queryValue(QStringLiteral("ts_code")), "s1");
    // The double knows no strategy "s1": the refusal is told on the page.
    EXPECT_TRUE(waitUntil([&] { return lastToast() == "Strategy not found"; }, 5000))
        << lastToast().toStdString();
}

} // namespace
} // namespace veldrun
