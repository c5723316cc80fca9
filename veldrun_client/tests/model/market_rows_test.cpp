/*
 * Covers the conversion of a JSON list into training and history rows. Training rows take a minute
 * row's time, derive its change from a previous close and carry two averages; history rows carry
 * no average price. The row() helper builds one entry, and failures are checked by the path that
 * leads to the offending field.
 */
#include <gtest/gtest.h>

#include <limits>

#include "veldrun_client/src/model/market/market_rows.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

// The extra text is spliced in before the closing brace, so it has to start with a comma.
Json row(const char* date, double close, double amount, double vol, const char* extra = "")
{
    return parse(std::string(R"({"trade_date": ")") + date + R"(", "open": 1, "high": 20, "low": 1,)" +
                 R"("close": )" + std::to_string(close) + R"(, "amount": )" + std::to_string(amount) +
                 R"(, "vol": )" + std::to_string(vol) + extra + "}");
}

TEST(MarketRows, MinuteRowsTakeTheirTimeAndChange)
{
    const Json minute = row("20240105", 10.0, 100, 10,
                            R"(, "full_time": "2024-01-05 09:31:00", "change": 7, "pct_chg": 9)");
    // The row's own 7 and 9 differ from the derived values, so the source is clear: 10 - 8 = 2,
    // and 2 / 8 = 25 percent.
    const auto withPreClose = market_rows::readTrainingRows(Json::array({minute}), 8.0);
    ASSERT_EQ(withPreClose.size(), 1u);
    EXPECT_EQ(withPreClose[0].item.tradeDate(), "2024-01-05 09:31:00");
    EXPECT_EQ(withPreClose[0].item.change(), 2.0);
    EXPECT_EQ(withPreClose[0].item.pctChg(), 25.0);

    // Without a previous close, and with one of 0, the row keeps its own values.
    for (const std::optional<double> preClose : {std::optional<double>(), std::optional<double>(0.0)}) {
        const auto rows = market_rows::readTrainingRows(Json::array({minute}), preClose);
        EXPECT_EQ(rows[0].item.change(), 7.0);
        EXPECT_EQ(rows[0].item.pctChg(), 9.0);
    }
    const auto bare = market_rows::readTrainingRows(
        Json::array({row("x", 10, 1, 1, R"(, "full_time": "2024-01-05 09:31:00")")}), std::nullopt);
    EXPECT_EQ(bare[0].item.change(), 0.0);
    EXPECT_EQ(bare[0].item.pctChg(), 0.0);

    // A daily row keeps its date and values even with a previous close.
    const auto daily = market_rows::readTrainingRows(Json::array({row("20240105", 10, 1, 1, R"(, "change": 1.5)")}), 8.0);
    EXPECT_EQ(daily[0].item.tradeDate(), "20240105");
    EXPECT_EQ(daily[0].item.change(), 1.5);
}

TEST(MarketRows, AveragesRunOverTheWholePayload)
{
    // Three rows on two days: the running sums do not restart at a new day.
    const Json data = Json::array({
        row("2024-01-04 14:59", 9.0, 100, 10, R"(, "full_time": "2024-01-04 14:59:00")"),
        row("2024-01-05 09:30", 9.5, 0, 0, R"(, "full_time": "2024-01-05 09:30:00")"),
        row("2024-01-05 09:31", 11.0, 330, 30, R"(, "full_time": "2024-01-05 09:31:00")"),
    });
    // Row averages are 100 / 10 = 10, the close of 9.5 where volume is zero, and 330 / 30 = 11.
    // Running averages are 10, 10 and (100 + 330) / (10 + 30) = 10.75; a restart on the second day
    // would end at 11.
    const auto rows = market_rows::readTrainingRows(data, 8.0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].avePrice, 10.0);
    EXPECT_EQ(rows[1].avePrice, 9.5);
    EXPECT_EQ(rows[2].avePrice, 11.0);
    EXPECT_EQ(rows[0].sumAvePrice, 10.0);
    EXPECT_EQ(rows[1].sumAvePrice, 10.0);
    EXPECT_EQ(rows[2].sumAvePrice, 10.75);

    // With no volume so far, even the running average falls back to the close.
    const auto first = market_rows::readTrainingRows(Json::array({row("20240105", 9.9, 0, 0)}), std::nullopt);
    EXPECT_EQ(first[0].avePrice, 9.9);
    EXPECT_EQ(first[0].sumAvePrice, 9.9);

    EXPECT_FALSE(market_rows::readHistoryRows(Json::array({row("20240105", 1, 1, 1)}))[0].avePrice);
}

TEST(MarketRows, NoRowsAndFailures)
{
    // Anything but a filled list gives no rows and no error.
    for (const char* data : {"{}", "[]", "null", R"("rows")"}) {
        EXPECT_TRUE(market_rows::readTrainingRows(parse(data), 8.0).empty()) << data;
        EXPECT_TRUE(market_rows::readHistoryRows(parse(data)).empty()) << data;
    }

    // The path carries the entry's index. In the second case open is missing and close is a
    // string; open is reported, so it is read first.
    const struct {
        Json data;
        const char* path;
    } cases[] = {
        {Json::array({row("20240105", 1, 1, 1), 3}), "data[1]"},
        {Json::array({parse(R"({"full_time": "2024-01-05 09:31:00", "close": "10"})")}), "data[0].open"},
        {Json::array({parse(R"({"full_time": "2024-01-05 09:31:00", "open": 1, "close": "10"})")}),
         "data[0].close"},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(readErrorKind([&] { market_rows::readTrainingRows(c.data, 8.0); }, &path), Kind::type);
        EXPECT_EQ(path, c.path);
    }
    std::string path;
    EXPECT_EQ(readErrorKind([] { market_rows::readHistoryRows(parse(R"([{"trade_date": 1}])")); }, &path),
              Kind::type);
    EXPECT_EQ(path, "items[0].trade_date");
}

TEST(MarketRows, DecimalsFromTheShortestText)
{
    // The decimal is 0.1 itself, not the longer binary value behind the double. Infinity has no
    // decimal text and fails under the field name passed in.
    EXPECT_EQ(market_rows::toDecimal(0.1, "o"), lumo_kline::Decimal::parse("0.1"));
    EXPECT_EQ(market_rows::toDecimal(10.5, "o").toString(), "10.5");
    EXPECT_EQ(market_rows::toDecimal(1e-7, "o"), lumo_kline::Decimal::parse("0.0000001"));
    std::string path;
    EXPECT_EQ(readErrorKind([] { market_rows::toDecimal(std::numeric_limits<double>::infinity(), "vc"); }, &path),
              Kind::format);
    EXPECT_EQ(path, "vc");
}

}  // namespace
}  // namespace veldrun
