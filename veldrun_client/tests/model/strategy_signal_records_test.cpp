/*
 * Checks the strategy, signal, stock match and watchlist records: which keys are required, which
 * have defaults and what is written back. The strategy tests build their input through
 * strategyWithStats, because the order in which the service sends the statistics affects the
 * result. The tables of failing reads patch one key of a small valid object, or use a short JSON
 * text, and compare the error kind. Round trips then check that what a record writes reads back as
 * an equal record.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/market/stock_match_model.h"
#include "veldrun_client/src/model/strategy/stock_signal_model.h"
#include "veldrun_client/src/model/strategy/strategy_models.h"
#include "veldrun_client/src/model/strategy/trade_signal_model.h"
#include "veldrun_client/src/model/watchlist/watchlist_model.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::patched;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

// A strategy whose "stats_cache" is the given JSON object text, read as sent.
StrategyBriefModel strategyWithStats(const std::string& statsCache)
{
    // Splices the statistics in as text so that their member order reaches the reader unchanged.
    return StrategyBriefModel::fromJson(parse(
        R"({"id": "s1", "name": "Golden Cross", "icon_name": "trend",
            "backtest_configs": [{"id": "f5", "type": "FIXED", "label": "5d", "offset": 5}],
            "signal_count": 12.0, "stats_cache": )" +
        statsCache + "}"));
}

TEST(StrategyBriefModel, BestWinRateConfigIdFollowsTheServiceOrder)
{
    // The highest win rate wins, and on a tie the later member does: f1 and f5 at 0.6 give f5, and
    // swapped they give f1. A missing or null rate counts as 0, so st1 without a rate beats st2 at
    // -0.1. With no statistics the id is empty.
    const struct {
        const char* stats;
        const char* best;
    } cases[] = {
        {"{}", ""},
        {R"({"f5": {"label": "5d"}})", "f5"},
        {R"({"f1": {"label": "1", "win_rate": 0.6}, "f5": {"label": "5", "win_rate": 0.6}})", "f5"},
        {R"({"f5": {"label": "5", "win_rate": 0.6}, "f1": {"label": "1", "win_rate": 0.6}})", "f1"},
        {R"({"f1": {"label": "1", "win_rate": 0.7}, "f5": {"label": "5", "win_rate": 0.5},
            "f10": {"label": "10", "win_rate": 0.7}})",
         "f10"},
        {R"({"f10": {"label": "10", "win_rate": 0.9}, "f1": {"label": "1", "win_rate": 0.7}})", "f10"},
        {R"({"st1": {"label": "a", "win_rate": null}, "st2": {"label": "b", "win_rate": -0.1}})", "st1"},
        {R"({"st2": {"label": "b", "win_rate": -0.1}, "st1": {"label": "a"}})", "st1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strategyWithStats(c.stats).bestWinRateConfigId(), c.best) << c.stats;
    }
}

TEST(StrategyBriefModel, StatsLookupCountsAndRoundTrip)
{
    const auto strategy = strategyWithStats(
        R"({"f5": {"label": "5d", "win_rate": 0.55, "return_3m": 4.2, "win_count": 11.0}})");
    // Sent as 12.0 and read as the integer 12.
    EXPECT_EQ(strategy.signalCount(), 12);
    ASSERT_TRUE(strategy.getStatsById("f5").has_value());
    // A missing count becomes 0, while a missing Sharpe ratio stays unset, so a caller can tell
    // "not known" from zero.
    EXPECT_EQ(strategy.getStatsById("f5")->count(), 0);
    EXPECT_EQ(strategy.getStatsById("f5")->winCount(), 11);
    EXPECT_FALSE(strategy.getStatsById("f5")->sharpeRatio().has_value());
    // Ids are matched with their case, so F5 does not find f5.
    EXPECT_FALSE(strategy.getStatsById("F5").has_value());
    EXPECT_FALSE(strategyWithStats("{}").getStatsById("f5").has_value());
    EXPECT_FALSE(strategy.description().has_value());

    const auto back = StrategyBriefModel::fromJson(strategy.toJson());
    EXPECT_EQ(back, strategy);
    EXPECT_EQ(back.hash(), strategy.hash());

    // The written statistics keep the service's member order.
    const auto ordered = strategyWithStats(
        R"({"st2": {"label": "b"}, "f1": {"label": "a"}, "f10": {"label": "c"}})");
    // The written object needs a name: items() refers into it, and before C++23 a temporary would
    // be gone before the loop body ran.
    const Json written = ordered.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written["stats_cache"].items()) {
        keys.push_back(key);
    }
    // Sorting by name would give f1, f10, st2, so this order shows that nothing sorted the members
    // on the way.
    EXPECT_EQ(keys, (std::vector<std::string>{"st2", "f1", "f10"}));
}

TEST(StrategyRecords, RequiredAndDefaultedKeys)
{
    // The smallest valid strategy; an empty list and an empty statistics object are accepted where
    // a missing key might not be.
    const Json brief = parse(R"({"id": "s1", "name": "n", "icon_name": "i", "backtest_configs": [],
                                 "stats_cache": {}, "signal_count": 0})");
    const Json signal = parse(R"({"id": "g1", "ts_code": "000001.SZ", "stock_name": "Ping An",
        "price": 10.5, "signal_type": "SELL", "created_at": "2024-01-05T09:31:00Z"})");
    const struct Case {
        const char* what;
        // The lambdas take no argument and refer to brief and signal above, so they must run while
        // those are in scope.
        std::function<void()> read;
        std::optional<Kind> error;
    } cases[] = {
        {"stats without label", [] { StatsDetail::fromJson(parse(R"({"count": 3})")); }, Kind::type},
        {"stats member not an object", [&] { StrategyBriefModel::fromJson(patched(brief, R"({"stats_cache": {"f1": 1}})")); }, Kind::type},
        {"configs not a list", [&] { StrategyBriefModel::fromJson(patched(brief, R"({"backtest_configs": {}})")); }, Kind::type},
        {"signal count as text", [&] { StrategyBriefModel::fromJson(patched(brief, R"({"signal_count": "3"})")); }, Kind::type},
        {"detail without detail", [] { StrategyDetailModel::fromJson(parse("{}")); }, Kind::type},
        {"signal without price", [&] { StrategySignalItem::fromJson(patched(signal, R"({"price": null})")); }, Kind::type},
        {"signal with a bad date", [&] { StrategySignalItem::fromJson(patched(signal, R"({"created_at": "2024-01-05T25:00:00Z"})")); }, Kind::format},
    };
    // The bad date row has hour 25: it is text of the right shape but not a valid time, which
    // makes it a format error, while the other rows are type errors.
    for (const Case& c : cases) {
        EXPECT_EQ(readErrorKind(c.read), c.error) << c.what;
    }

    EXPECT_EQ(StatsDetail::fromJson(parse(R"({"label": "x"})")).count(), 0);
    const auto item = StrategySignalItem::fromJson(signal);
    // pct_chg was not sent and defaults to 0.0, while price in the same record is required.
    EXPECT_EQ(item.pctChg(), 0.0);
    EXPECT_EQ(item.signalType(), "SELL");
    // Covers the key missing and the key set to null; both give an empty list.
    for (const char* signalsText : {"", R"(, "signals": null)"}) {
        // The valid strategy is dumped back to text so that the optional signals part can be added
        // after it.
        const auto detail = StrategyDetailModel::fromJson(parse(R"({"detail": )" + brief.dump() + signalsText + "}"));
        EXPECT_TRUE(detail.signals_().empty()) << signalsText;
    }
    const auto detail = StrategyDetailModel::fromJson(
        parse(R"({"detail": )" + brief.dump() + R"(, "signals": [)" + signal.dump() + "]}"));
    EXPECT_EQ(StrategyDetailModel::fromJson(detail.toJson()), detail);
    // The text form prints the name signals, without the trailing underscore of the accessor.
    EXPECT_NE(detail.toString().find(", signals: [StrategySignalItem(id: g1"), std::string::npos)
        << detail.toString();
}

TEST(SignalRecords, RequiredAndDefaultedKeys)
{
    // Leaves out price and pct_chg, which are checked further down for their defaults.
    const Json tradeSignal = parse(R"({"id": "1", "stock_name": "n", "ts_code": "c",
        "strategy_name": "s", "signal_type": "HOLD", "time": "09:31",
        "created_at": "2024-01-05T09:31:00Z"})");
    // Has neither stock_name nor end_date, which are missing in two different ways: one stays
    // unset and the other becomes empty text.
    const Json matchItem = parse(R"({"id": "m1", "ts_code": "c", "score": 92.5,
        "next_5d_ret": 0.031, "next_20d_ret": -0.02})");
    // Empty lists satisfy the required keys, so the patched rows below fail for the key they
    // remove or change.
    const Json match = parse(R"({"matches": [], "more_matches": [], "has_more": false})");
    const struct Case {
        const char* what;
        std::function<void()> read;
        std::optional<Kind> error;
    } cases[] = {
        {"signals []", [] { StockLatestSignalsResponse::fromJson(parse(R"({"signals": []})")); }, std::nullopt},
        {"signals missing", [] { StockLatestSignalsResponse::fromJson(parse("{}")); }, Kind::type},
        {"signal element not an object", [] { StockLatestSignalsResponse::fromJson(parse(R"({"signals": ["x"]})")); }, Kind::type},
        {"trade signal without time", [&] { TradeSignalModel::fromJson(patched(tradeSignal, R"({"time": null})")); }, Kind::type},
        {"match without more_matches", [&] { StockMatchModel::fromJson(patched(match, R"({"more_matches": null})")); }, Kind::type},
        {"match without has_more", [&] { StockMatchModel::fromJson(patched(match, R"({"has_more": null})")); }, Kind::type},
        {"match has_more as number", [&] { StockMatchModel::fromJson(patched(match, R"({"has_more": 0})")); }, Kind::type},
        {"match item without score", [&] { StockMatchItemModel::fromJson(patched(matchItem, R"({"score": null})")); }, Kind::type},
        {"watchlist entry with a bad date", [] { WatchlistModel::fromJson(parse(R"({"ts_code": "c", "name": "n", "added_at": "today"})")); }, Kind::format},
    };
    // An empty signals list is a valid reply, but a missing one is an error. A has_more of 0 is
    // not taken as false; the field must be a JSON boolean.
    for (const Case& c : cases) {
        EXPECT_EQ(readErrorKind(c.read), c.error) << c.what;
    }

    const auto trade = TradeSignalModel::fromJson(tradeSignal);
    EXPECT_EQ(trade.price(), 0.0);
    EXPECT_EQ(trade.pctChg(), 0.0);
    // The signal type is kept as the text that was sent.
    EXPECT_EQ(trade.signalType(), "HOLD");
    EXPECT_TRUE(trade.toJson().contains("created_at"));
    // The key created_at is printed as addedAt in the text form, so the two outputs cannot be
    // searched by the same name. A time without microseconds prints three decimals.
    EXPECT_NE(trade.toString().find("addedAt: 2024-01-05 09:31:00.000Z"), std::string::npos);
    EXPECT_EQ(TradeSignalModel::fromJson(trade.toJson()), trade);

    const auto item = StockMatchItemModel::fromJson(patched(matchItem, R"({"stock_name": null})"));
    EXPECT_EQ(item.endDate(), "");
    EXPECT_FALSE(item.stockName().has_value());
    // The default end date is written out as empty text, not as null, so the written form already
    // holds the default.
    EXPECT_EQ(item.toJson()["end_date"], "");
    EXPECT_EQ(item.toJson()["next_5d_ret"], 0.031);
    // The members nextRetFive and nextRetTw hold next_5d_ret and next_20d_ret; the written JSON
    // keeps the service's keys.
    EXPECT_NE(item.toString().find("nextRetFive: 0.031, nextRetTw: -0.02"), std::string::npos);
    EXPECT_EQ(StockMatchItemModel::fromJson(item.toJson()), item);
}

TEST(Watchlist, EntriesAndReply)
{
    // The added_at value has no zone mark, so the round trip below also checks that such a time is
    // written in a form that reads back equal.
    const auto entry = WatchlistModel::fromJson(
        parse(R"({"ts_code": "000001.SZ", "name": "Ping An", "added_at": "2024-01-05T09:31:00"})"));
    EXPECT_EQ(entry.price(), 0.0);
    EXPECT_EQ(entry.pctChg(), 0.0);
    // No flag was sent, so it defaults to false; the fields checked after it have no default and
    // stay unset.
    EXPECT_FALSE(entry.hasNewSignal());
    EXPECT_FALSE(entry.industry().has_value());
    EXPECT_FALSE(entry.signalName().has_value());
    EXPECT_FALSE(entry.trainCount().has_value());
    EXPECT_FALSE(entry.avgProfit().has_value());
    EXPECT_EQ(WatchlistModel::fromJson(entry.toJson()), entry);
    // Adds a key to the written form, which is itself valid input, and shows that 3.0 reads as the
    // integer 3.
    EXPECT_EQ(WatchlistModel::fromJson(patched(entry.toJson(), R"({"train_count": 3.0})")).trainCount(), 3);

    // A reply that is not a list gives an empty watchlist and does not throw, even for bare text
    // or a number. This leniency stops at the outer level: a list with a bad element still fails.
    for (const char* reply : {"{}", "null", "[]", R"("text")", "3"}) {
        EXPECT_TRUE(WatchListModelParse::fromJson(parse(reply)).items().empty()) << reply;
    }
    EXPECT_EQ(readErrorKind([] { WatchListModelParse::fromJson(parse("[1]")); }), Kind::type);
    const auto list = WatchListModelParse::fromJson(Json::array({entry.toJson(), entry.toJson()}));
    // The same entry sent twice is kept twice, so a caller that needs unique codes has to filter
    // them.
    EXPECT_EQ(list.items().size(), 2u);
}

}  // namespace
}  // namespace veldrun
