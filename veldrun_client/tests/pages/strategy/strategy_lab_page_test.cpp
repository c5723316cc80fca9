// The home tab's strategy lab against the double: a reload on every full
// view, the configured hot stocks, the grid's columns, the strategy and
// signal cards and where they lead.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/strategy/strategy_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QLabel>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun {
namespace {

using service_double::Fault;


// The tests drive the lab page inside the running app and read its cards, chips and texts back
// through the page and the router. Nearly all get their page from openLab(), which covers the home
// tab and uncovers it again, so whatever a test has put into the configuration or queued as a
// fault beforehand is what that load meets. Request counts run on from there: SetUp has emptied
// the log, so openLab() leaves one request for each list, and each later return to the tab raises
// both counts by one. A fault answers a single request, after which the double replies from its
// own data again.
class StrategyLabPageTest : public testing::StrategyPageFixture {
protected:
    // Two paths lead to plain labels that show the location they were opened with. The chips and
    // the signal cards lead to "/stock-detail"; "/cover" is there to be pushed over the home tab.
    // The strategy detail has no entry here, so a click on a strategy card opens the real page.
    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        std::vector<toolkit::Router::Route> routes;
        for (const char* path : {"/stock-detail", "/cover"}) {
            routes.push_back({QString::fromLatin1(path), [](const toolkit::RouteMatch& match) -> QWidget* {
                                  return new QLabel(match.location.text);
                              }});
        }
        return routes;
    }

    // The home tab after a fresh full view (a page pushed over it and popped),
    // with the request log holding only that view's loads.
    StrategyLabPage* openLab()
    {
        // The cast gives null when the current page is not the lab. openLab() passes that null on,
        // as it does for a timeout, so callers must assert on the result before they use it.
        auto* page = qobject_cast<StrategyLabPage*>(currentPage());
        if (page == nullptr) {
            return nullptr;
        }
        // Covering the tab and popping the cover makes the lab fully visible once more, and that
        // is what starts its loads.
        push(QStringLiteral("/cover"));
        router().pop();
        QCoreApplication::processEvents();
        // The requests are awaited before settled(), because settled() only looks for a running
        // load and would also be true before the loads have begun.
        if (!waitForRequest(kStrategyList) || !waitForRequest(kRecentSignals) || !settled()) {
            return nullptr;
        }
        return page;
    }
    // Stores the value in the double, then runs the client's own configuration load to its end.
    // Without the second step the client would go on with the values it already holds. The page
    // takes the new value up at its next reload.
    void configure(const QString& key, const QString& jsonText)
    {
        double_.state().setConfig(key, jsonText);
        QCoro::waitFor(root_->notifier(systemConfigProvider)->initConfigs());
    }
};

TEST_F(StrategyLabPageTest, EachFullViewLoadsTheStrategiesAndFiveSignals)
{
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    // Exactly one: the loads made at app start were dropped from the log in SetUp, so a second
    // entry would mean that one view loads twice.
    ASSERT_EQ(double_.requestsTo(kStrategyList).size(), 1U);
    ASSERT_EQ(double_.requestsTo(kRecentSignals).size(), 1U);
    const auto recent = double_.requestsTo(kRecentSignals).front();
    EXPECT_EQ(recent.queryValue(QStringLiteral("limit")), "5");
    // A missing parameter and an empty one both pass, since value_or turns the missing one into an
    // empty text.
    EXPECT_EQ(recent.queryValue(QStringLiteral("signal_type")).value_or(QString()), ""); // both kinds
    // A logged request says nothing about its reply, so the cards are awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !page->strategyCards().empty() && !page->signalCards().empty(); }, 5000));
    EXPECT_LE(page->signalCards().size(), 5U);

    // Back from a page opened here: both again.
    ASSERT_TRUE(click(QStringLiteral("allStrategiesButton")));
    ASSERT_TRUE(waitUntil([&] { return router().location() == QStringLiteral("/all-strategies"); }, 2000));
    ASSERT_TRUE(waitForRequest(kStrategyList, 2)); // the list page's own load
    router().pop();
    // The strategy count is one ahead of the signal count because the list page has asked the same
    // address in between.
    ASSERT_TRUE(waitForRequest(kStrategyList, 3));
    ASSERT_TRUE(waitForRequest(kRecentSignals, 2));
    EXPECT_EQ(double_.requestsTo(kRecentSignals).back().queryValue(QStringLiteral("limit")), "5");
}

TEST_F(StrategyLabPageTest, HotStocksOnlyFromAWellFormedList)
{
    using Stocks = std::vector<HotStock>;
    struct Case {
        const char* value;
        // An empty list and no list differ: the first keeps the card without chips, the second
        // removes the card.
        std::optional<Stocks> expected; // none: no card
    };
    // The name is read from the key "namne"; an element with "name" instead counts as unusable.
    // Elements that are not objects, lack a key, or hold an empty or null value are skipped one by
    // one, so the fourth case keeps just B. A number where a text belongs voids the whole list,
    // even with a good element beside it. An empty array, a value that is no array, a missing
    // "hot_stock" and a root that is no object give no list either.
    const Case cases[] = {
        {R"({"hot_stock": [{"namne": "Moutai", "code": "600519.SH"}, {"namne": "Ping An", "code": "601318.SH"}]})",
         Stocks{{"Moutai", "600519.SH"}, {"Ping An", "601318.SH"}}},
        // A list without a usable element: the card, without chips.
        {R"({"hot_stock": [{"name": "Moutai", "code": "600519.SH"}]})", Stocks{}},
        {R"({"hot_stock": [5, "x", {"namne": "Moutai", "code": "600519.SH"}]})", Stocks{{"Moutai", "600519.SH"}}},
        {R"({"hot_stock": [{"namne": "", "code": "1"}, {"namne": "A", "code": null}, {"namne": "B", "code": "2"}]})",
         Stocks{{"B", "2"}}},
        {R"({"hot_stock": [{"namne": 7, "code": "1"}, {"namne": "B", "code": "2"}]})", std::nullopt},
        {R"({"hot_stock": [{"namne": "B", "code": 2}]})", std::nullopt},
        {R"({"hot_stock": []})", std::nullopt},
        {R"({"hot_stock": {"namne": "B", "code": "2"}})", std::nullopt},
        {R"({"other": 1})", std::nullopt},
        {R"([{"namne": "B", "code": "2"}])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(hotStocksOf(JsonValue(nlohmann::ordered_json::parse(c.value))), c.expected);
    }
    // No configuration value at all is treated like a malformed one.
    EXPECT_EQ(hotStocksOf(std::nullopt), std::nullopt);
}

TEST_F(StrategyLabPageTest, HotStockChipsFollowTheConfigurationAtEachReload)
{
    // The trailing 3 is not an object and is skipped, which leaves one chip.
    configure(QStringLiteral("general_data"),
              QStringLiteral(R"({"hot_stock": [{"namne": "Moutai", "code": "600519.SH"}, 3]})"));
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    // The chips need no wait of their own: they come from configuration the client already holds,
    // not from the two lists being loaded.
    ASSERT_EQ(page->hotChips().size(), 1U);
    EXPECT_EQ(page->hotChips().front()->text(), "Moutai");
    EXPECT_NE(find(QStringLiteral("hotStocks")), nullptr);

    // The click leaves the stock page lying over the lab. The next configuration is set beneath
    // it, and popping it brings the reload that reads the new value.
    ASSERT_TRUE(click(page->hotChips().front()));
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("600519.SH")));

    // A list with nothing to show keeps the card and its header, read again
    // on the way back.
    configure(QStringLiteral("general_data"), QStringLiteral(R"({"hot_stock": [{"name": "Moutai", "code": "1"}]})"));
    router().pop();
    // The second strategy request shows that the reload has run; only then do the chips reflect
    // the new configuration.
    ASSERT_TRUE(waitForRequest(kStrategyList, 2));
    EXPECT_TRUE(page->hotChips().empty());
    QWidget* card = find(QStringLiteral("hotStocks"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(testing::paintedTexts(card).contains(S::current().hot()));

    // A name that is not a text hides the card.
    push(QStringLiteral("/cover"));
    configure(QStringLiteral("general_data"), QStringLiteral(R"({"hot_stock": [{"namne": 1, "code": "600519.SH"}]})"));
    router().pop();
    ASSERT_TRUE(waitForRequest(kStrategyList, 3));
    // There are no chips here or in the step before. What tells the two apart is the card itself,
    // which is now gone.
    EXPECT_TRUE(page->hotChips().empty());
    EXPECT_EQ(find(QStringLiteral("hotStocks")), nullptr);
}

TEST_F(StrategyLabPageTest, GridColumnsAndCellShapeFollowTheWindowWidth)
{
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    // At four columns the test reads cards[4], the first card of the second row, so at least five
    // cards must exist.
    ASSERT_TRUE(waitUntil([&] { return page->strategyCards().size() >= 5; }, 5000));
    struct Case {
        int width;
        int columns;
        double aspect;
    };
    // The widths sit on both sides of each step: 600 is the last with two columns and 601 the
    // first with three, 900 the last with three and 901 the first with four. The cell shape
    // changes at the second step only.
    for (const Case& c : {Case{600, 2, 1.3}, Case{601, 3, 1.3}, Case{900, 3, 1.3}, Case{901, 4, 1.4}}) {
        SCOPED_TRACE(c.width);
        app->resize(c.width, 852);
        // The resize reaches the grid through events, so they are run before any position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(StrategyLabPage::gridColumnsFor(c.width), c.columns);
        EXPECT_EQ(page->strategyGrid()->columns(), c.columns);
        const auto cards = page->strategyCards();
        // One row holds `columns` cards; the next card starts the second row.
        EXPECT_EQ(cards[c.columns - 1]->y(), cards[0]->y());
        EXPECT_GT(cards[c.columns]->y(), cards[0]->y());
        EXPECT_EQ(cards[c.columns]->x(), cards[0]->x());
        // The cells keep the ratio, grown by what wrapped texts add.
        int extra = 0;
        // The largest addition among all cards counts, because one card with a wrapped text makes
        // the cells taller for the others too.
        for (const LabStrategyCard* card : cards) {
            extra = std::max(extra, card->extraHeight(card->width()));
        }
        // With an aspect of 1.3 a card 260 wide is 200 high; if the longest text adds 18, the card
        // measures 218, and 260 / (218 - 18) gives 1.3 again. The tolerance leaves room for
        // whole-pixel sizes.
        EXPECT_NEAR(static_cast<double>(cards[0]->width()) / (cards[0]->height() - extra), c.aspect, 0.03);
    }
}

TEST_F(StrategyLabPageTest, StrategyCardsShowTheirIconRateAndCountAndOpenTheDetail)
{
    // The first strategy has an icon name the client does not know and an id with "/" and "&",
    // characters that have a meaning of their own in a location. The second has no backtest
    // configuration and no statistics.
    double_.addFault("GET", kStrategyList, Fault::rawBody(R"([
      {"id": "a/b&c", "name": "Odd Icon", "icon_name": "no_such_icon",
       "backtest_configs": [{"id": "f5", "type": "FIXED", "label": "5"}],
       "stats_cache": {"f5": {"label": "5", "win_rate": 0.654}}, "signal_count": 7},
      {"id": "plain", "name": "Radar", "icon_name": "radar_rounded", "backtest_configs": [],
       "stats_cache": {}, "signal_count": 0}
    ])"));
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->strategyCards().size() == 2; }, 5000));
    const auto cards = page->strategyCards();
    // An unknown icon name falls back to the autoGraph glyph.
    EXPECT_EQ(cards[0]->glyph(), material_icons::autoGraph);
    EXPECT_EQ(cards[0]->winRateText(), S::current().winRate() + QStringLiteral(": 65.4%"));
    EXPECT_EQ(cards[0]->signalCountText(), S::current().signalCount(7));
    EXPECT_EQ(cards[1]->glyph(), material_icons::radar);
    // Without statistics the rate reads 0.0% instead of being left out; with them, 0.654 becomes
    // 65.4%.
    EXPECT_EQ(cards[1]->winRateText(), S::current().winRate() + QStringLiteral(": 0.0%"));
    EXPECT_EQ(find(QStringLiteral("noStrategyData")), nullptr);

    ASSERT_TRUE(click(cards[0]));
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), AppLocations::strategyDetail(QStringLiteral("a/b&c"), QStringLiteral("Odd Icon")));
    EXPECT_TRUE(settled()); // the detail's load
}

TEST_F(StrategyLabPageTest, AnEmptyStrategyListSaysSoAndSignalsStillShow)
{
    double_.addFault("GET", kStrategyList, Fault::rawBody("[]"));
    // Both signals have an empty "time", so the date shown has to come from "created_at".
    double_.addFault("GET", kRecentSignals, Fault::rawBody(R"([
      {"id": "1", "stock_name": "Flat Company With A Long Name Over Two Lines", "ts_code": "600101.VX",
       "strategy_name": "Calm", "signal_type": "buy", "price": 10, "pct_chg": 0, "time": "",
       "created_at": "2026-01-02T20:04:05Z"},
      {"id": "2", "stock_name": "Up Co", "ts_code": "000106.VX", "strategy_name": "Rise", "signal_type": "BUY",
       "price": 12.3, "pct_chg": 1.254, "time": "", "created_at": "2026-01-02T03:04:05Z"}
    ])"));
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->signalCards().size() == 2; }, 5000));
    EXPECT_NE(find(QStringLiteral("noStrategyData")), nullptr);
    EXPECT_TRUE(page->strategyCards().empty());

    struct Expected {
        const char* change;
        QRgb changeColour;
        QString direction;
        QRgb directionColour;
        const char* date;
    };
    // The dates show a zone ahead of UTC: 20:04 UTC on the 2nd is already the 3rd from four hours
    // east onwards, while 03:04 UTC stays on the 2nd. The change is rounded to two decimals
    // without a plus sign, 1.254 to 1.25%.
    const Expected rows[] = {
        // Lower-case "buy" is not a buy; a zero change is red.
        {"0.00%", 0xFFF54346u, S::current().bearishSignal(), 0xFFF54346u, "2026-01-03"},
        {"1.25%", 0xFF33BD65u, S::current().bullishSignal(), 0xFF33BD65u, "2026-01-02"},
    };
    const auto cards = page->signalCards();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->changeText(), QString::fromLatin1(rows[i].change));
        EXPECT_EQ(cards[i]->changeColor().rgba(), rows[i].changeColour);
        EXPECT_EQ(cards[i]->directionText(), rows[i].direction);
        EXPECT_EQ(cards[i]->directionColor().rgba(), rows[i].directionColour);
        EXPECT_EQ(cards[i]->dateText(), QString::fromLatin1(rows[i].date));
    }
    ASSERT_TRUE(click(cards[1]));
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("000106.VX")));
}

// Neither list shows a spinner while it loads, also when the tab shows
// again over signals it had; a failed load shows its text with Retry.
TEST_F(StrategyLabPageTest, ListsReloadWithoutASpinnerAndAFailureOffersRetry)
{
    // Only the strategies are empty on this first load; the signals come from the double's own
    // data, so there are cards that could vanish during the reload.
    double_.addFault("GET", kStrategyList, Fault::rawBody("[]"));
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->signalCards().empty(); }, 5000));
    ASSERT_NE(find(QStringLiteral("noStrategyData")), nullptr);

    // Both reloads run, their replies (failures) held back.
    const QString down = QStringLiteral("down for maintenance");
    double_.addFault("GET", kStrategyList, Fault::withStatus(503, down).hold());
    double_.addFault("GET", kRecentSignals, Fault::withStatus(503, down).hold());
    push(QStringLiteral("/cover"));
    router().pop();
    ASSERT_TRUE(waitForRequest(kStrategyList, 2));
    ASSERT_TRUE(waitForRequest(kRecentSignals, 2));
    // Both replies must be held before the page is looked at. Otherwise a load could already have
    // ended, and the missing spinner would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 2; }, 5000));
    EXPECT_TRUE(root_->read(strategyProvider).isLoading);
    EXPECT_TRUE(root_->read(signalProvider).isLoading);
    EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr) << "no spinner";
    EXPECT_NE(find(QStringLiteral("noStrategyData")), nullptr);
    EXPECT_FALSE(page->signalCards().empty()) << "the cards stay while the reload runs";
    EXPECT_NE(find(QStringLiteral("allSignalsButton")), nullptr);

    // Each call lets one held reply go, hence two calls.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(settled());
    struct Section {
        const char* name;
        std::function<bool()> shown;
    };
    const Section sections[] = {
        {"strategiesState", [&] { return !page->strategyCards().empty(); }},
        {"signalsState", [&] { return !page->signalCards().empty(); }},
    };
    // The sections are retried one after the other, and each load settles before the next click,
    // so a section can recover only through its own button.
    for (const Section& section : sections) {
        SCOPED_TRACE(section.name);
        auto* state = find<PageStateView>(QString::fromLatin1(section.name));
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(waitUntil([&] { return state->failureView()->isVisible(); }, 5000));
        EXPECT_EQ(state->failureView()->text(), down);
        ASSERT_TRUE(click(state->failureView()->retryButton()));
        // The faults are used up, so the retry gets the double's own data. For the strategies that
        // means cards, although the load before the failure had an empty list.
        ASSERT_TRUE(waitUntil(section.shown, 5000));
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(find(QStringLiteral("pageFailure")), nullptr);
}

TEST_F(StrategyLabPageTest, SearchAffordancesOpenTheSearchAndTheRuleDialogCloses)
{
    StrategyLabPage* page = openLab();
    ASSERT_NE(page, nullptr);
    // Three different widgets lead to the same search. Each round returns to the home tab, so the
    // next click finds its widget on the page in front.
    for (const char* name : {"searchButton", "heroSearchField", "showcaseLink"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(click(QString::fromLatin1(name)));
        ASSERT_TRUE(waitUntil([&] { return router().location() == QStringLiteral("/search"); }, 2000));
        router().pop();
        QCoreApplication::processEvents();
        ASSERT_EQ(router().location(), AppLocations::home);
    }

    ASSERT_TRUE(click(QStringLiteral("ruleButton")));
    auto* text = find<QLabel>(QStringLiteral("matchingPrincipleText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), S::current().matchingPrincipleDescription());
    ASSERT_TRUE(click(QStringLiteral("iUnderstandButton")));
    // The dialog may go a moment after the click, so its absence is awaited. The location stays
    // the home tab's, as the dialog is not a page of its own.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("matchingPrincipleDialog")) == nullptr; }, 2000));
    EXPECT_EQ(router().location(), AppLocations::home);
}

} // namespace
} // namespace veldrun
