/*
 * Checks the market side of the service double: stock search, candle history, pattern matches,
 * strategies and their signals. The tests send requests through the fixture's probe and examine
 * the status and JSON that come back. They mostly check relations inside the data, such as order,
 * ranges and matching counts, and pin exact values where the seeded data fixes them. Nobody is
 * signed in except in the last test, which starts a training session.
 */
#include "testing/service_double/tests/support/double_fixture.h"

#include <QDate>

#include <cmath>

namespace service_double::test_support {
namespace {

using MarketTest = DoubleTest;

// Scales to hundredths and measures the distance to the nearest whole number. 10.375 gives 1037.5,
// which is 0.5 away and fails; the tolerance absorbs the binary error of a price such as 10.37.
bool twoDecimals(double value)
{
    return std::abs(value * 100.0 - std::round(value * 100.0)) < 1e-6;
}

TEST_F(MarketTest, SearchByCodeNameOrInitials)
{
    struct Case {
        const char* query;
        std::vector<std::string> codes;
    };
    // An empty query is a valid search without hits, unlike the missing query at the end of the
    // test, which is refused with 422.
    for (const Case& c : {Case{"600101", {"600101.VX"}}, Case{"hexa", {"600103.VX"}}, Case{"lfkj", {"600101.VX"}},
                          Case{"\xe8\x93\x9d\xe5\xb2\xad", {"688111.VX"}}, Case{"", {}}, Case{"zzz", {}}}) {
        SCOPED_TRACE(c.query);
        const Json page = probe->get(QStringLiteral("/api/v1/search"),
                                     {{QStringLiteral("query"), QString::fromUtf8(c.query)},
                                      {QStringLiteral("page"), QStringLiteral("1")},
                                      {QStringLiteral("size"), QStringLiteral("10")}})
                              .json();
        std::vector<std::string> codes;
        for (const Json& item : page["items"]) {
            codes.push_back(item["code"]);
        }
        EXPECT_EQ(codes, c.codes);
        // The total can equal the listed codes because no case has more hits than the page size of
        // 10.
        EXPECT_EQ(page["total"], c.codes.size());
    }
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/search")).status, 422);
}

TEST_F(MarketTest, HistoryPagesGoBackInTimeOldestFirstWithinAPage)
{
    const auto page = [&](int n) {
        return probe->get(QStringLiteral("/api/v1/kline/history"),
                          {{QStringLiteral("ts_code"), QStringLiteral("600102.VX")},
                           {QStringLiteral("page"), QString::number(n)},
                           {QStringLiteral("size"), QStringLiteral("100")}})
            .json();
    };
    const Json first = page(1);
    const Json second = page(2);
    ASSERT_EQ(first["items"].size(), 100u);
    // Page 1 holds the newest candles, so its last row is the newest day of all.
    EXPECT_EQ(first["items"][99]["trade_date"], "20250630");
    // The dates are written year first in eight digits, so comparing them as text orders them by
    // time.
    const auto date = [](const Json& row) { return row["trade_date"].get<std::string>(); };
    EXPECT_LT(date(first["items"][0]), date(first["items"][1]));
    EXPECT_LT(date(second["items"][99]), date(first["items"][0]));
    const int total = first["total"];
    // Rounds up to the last page: a total of 250 gives page 3 with 50 rows, while 200 gives page
    // 2, which is full. The page after it is empty rather than an error.
    const Json last = page((total + 99) / 100);
    EXPECT_EQ(last["items"].size(), static_cast<size_t>(total % 100 == 0 ? 100 : total % 100));
    EXPECT_EQ(page((total + 99) / 100 + 1)["items"].size(), 0u);

    // Rows are consistent random-walk candles with two-decimal prices.
    for (const Json& row : first["items"]) {
        const double open = row["open"], high = row["high"], low = row["low"], close = row["close"];
        ASSERT_TRUE(twoDecimals(open) && twoDecimals(high) && twoDecimals(low) && twoDecimals(close));
        ASSERT_LE(low, std::min(open, close));
        ASSERT_GE(high, std::max(open, close));
        // Leaves room for a cent of rounding in the stored change, plus floating-point noise.
        ASSERT_NEAR(row["change"].get<double>(), close - row["pre_close"].get<double>(), 0.011);
        // Amount divided by volume is the day's average price, which has to lie between the low
        // and the high, give or take a cent.
        ASSERT_GE(row["amount"].get<double>() / row["vol"].get<double>(), low - 0.01);
        ASSERT_LE(row["amount"].get<double>() / row["vol"].get<double>(), high + 0.01);
    }
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/kline/history"), {{QStringLiteral("ts_code"), QStringLiteral("x")}}).status,
              404);
}

TEST_F(MarketTest, DetailAndPatternMatches)
{
    const Json detail = probe->get(QStringLiteral("/api/v1/kline/detail"), {{QStringLiteral("ts_code"), QStringLiteral("600101.VX")}}).json();
    EXPECT_EQ(detail["stock_info"]["name"], "Lanfeng Technology");
    EXPECT_FALSE(detail["is_favorite"].get<bool>());  // nobody signed in

    const Json matches = probe->post(QStringLiteral("/api/v1/stockmatch/list"),
                                     {{QStringLiteral("ts_code"), QStringLiteral("600101.VX")}})
                             .json();
    ASSERT_EQ(matches["matches"].size(), 5u);
    ASSERT_EQ(matches["more_matches"].size(), 5u);
    EXPECT_TRUE(matches["has_more"].is_boolean());
    // Starts above the first score and then follows the list, so the scores may repeat but never
    // rise.
    double previous = 101;
    for (const Json& m : matches["matches"]) {
        EXPECT_LE(m["score"].get<double>(), previous);
        previous = m["score"];
        EXPECT_TRUE(QDate::fromString(QString::fromStdString(m["end_date"]), QStringLiteral("yyyy-MM-dd")).isValid());
        EXPECT_TRUE(m["next_5d_ret"].is_number_float());
    }
}

TEST_F(MarketTest, StrategiesCarryBacktestStatistics)
{
    const Json list = probe->get(QStringLiteral("/api/v1/strategy/list")).json();
    ASSERT_EQ(list.size(), 6u);
    bool someDescriptionMissing = false;
    for (const Json& s : list) {
        SCOPED_TRACE(str(s["id"]));
        ASSERT_EQ(s["backtest_configs"].size(), 6u);
        ASSERT_EQ(s["stats_cache"].size(), 6u);
        EXPECT_EQ(s["stats_cache"].begin().key(), "f1");  // the configurations' order
        for (const auto& [id, stats] : s["stats_cache"].items()) {
            EXPECT_TRUE(stats["label"].is_string());
            EXPECT_TRUE(stats["count"].is_number_integer());
            // A configuration without trades has no meaningful win rate, so the range is checked
            // only when the count is above zero. The rate is a fraction, not a percentage.
            if (stats["count"].get<int>() > 0) {
                EXPECT_GE(stats["win_rate"].get<double>(), 0.0);
                EXPECT_LE(stats["win_rate"].get<double>(), 1.0);
            }
        }
        // At least one strategy must have a null description, so that clients of the double meet
        // that case.
        someDescriptionMissing = someDescriptionMissing || s["description"].is_null();
    }
    EXPECT_TRUE(someDescriptionMissing);

    // The id is sent both in the path and in the query. The two must agree, else the answer is
    // 400; an id that agrees but is unknown gives 404.
    const ProbeReply detail = probe->get(QStringLiteral("/api/v1/strategy/st-trend"),
                                         {{QStringLiteral("strategy_id"), QStringLiteral("st-trend")}});
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ(detail.json()["detail"]["id"], "st-trend");
    EXPECT_EQ(detail.json()["signals"].size(), detail.json()["detail"]["signal_count"].get<size_t>());
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/strategy/st-trend"), {{QStringLiteral("strategy_id"), QStringLiteral("x")}}).status,
              400);
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/strategy/none"), {{QStringLiteral("strategy_id"), QStringLiteral("none")}}).status,
              404);
}

TEST_F(MarketTest, RecentSignalsByType)
{
    const auto recent = [&](const HttpProbe::Query& query) {
        return probe->get(QStringLiteral("/api/v1/signals/recent"), query);
    };
    const Json all = recent({{QStringLiteral("limit"), QStringLiteral("20")}}).json();
    ASSERT_EQ(all.size(), 20u);
    // Newest first. The times share one format and offset, so they compare as text.
    EXPECT_GE(all[0]["created_at"].get<std::string>(), all[19]["created_at"].get<std::string>());
    // Date and time take the first 19 characters, as in "2025-06-30T15:00:00", and the offset
    // follows.
    EXPECT_EQ(all[0]["created_at"].get<std::string>().substr(19), "+08:00");
    for (const char* type : {"BUY", "SELL"}) {
        for (const Json& s : recent({{QStringLiteral("limit"), QStringLiteral("5")},
                                     {QStringLiteral("signal_type"), QString::fromLatin1(type)}}).json()) {
            EXPECT_EQ(s["signal_type"], type);
        }
    }
    // A limit out of range is 422, while a type in the wrong case is 400: the types are
    // case-sensitive.
    EXPECT_EQ(recent({{QStringLiteral("limit"), QStringLiteral("0")}}).status, 422);
    EXPECT_EQ(recent({{QStringLiteral("limit"), QStringLiteral("5")}, {QStringLiteral("signal_type"), QStringLiteral("buy")}}).status,
              400);

    // Taken from the list above, so this stock is known to have at least one signal.
    const std::string code = all[0]["ts_code"];
    const Json latest = probe->get(QStringLiteral("/api/v1/latest-signals/") + QString::fromStdString(code)).json();
    ASSERT_FALSE(latest["signals"].empty());
    EXPECT_TRUE(latest["signals"][0]["strategy_icon"].is_string());
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/latest-signals/nope")).status, 404);
}

TEST_F(MarketTest, StrategySessionTrainsOnOneOfItsSignals)
{
    signInTrader();
    // For a strategy session, `ts_code` carries the strategy's id instead of a stock code.
    const ProbeReply reply = probe->post(QStringLiteral("/api/v1/training/start"),
                                         {{QStringLiteral("train_type"), QStringLiteral("strategy")},
                                          {QStringLiteral("ts_code"), QStringLiteral("st-trend")}});
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const Json detail = probe->get(QStringLiteral("/api/v1/strategy/st-trend"),
                                   {{QStringLiteral("strategy_id"), QStringLiteral("st-trend")}}).json();
    std::vector<std::string> codes;
    for (const Json& s : detail["signals"]) {
        codes.push_back(s["ts_code"]);
    }
    // The service chooses which signal to train on, so the test asks only that the stock is among
    // the strategy's signals.
    EXPECT_NE(std::find(codes.begin(), codes.end(), reply.json()["session"]["ts_code"].get<std::string>()), codes.end());
}

}  // namespace
}  // namespace service_double::test_support
