/*
 * Checks how price rows become chart candles, both in the training payload and in the paged daily
 * history. payload() wraps row text in a valid envelope, and patched() then changes single keys of
 * it. Row times are taken as local time and prices become exact decimals. In the training payload
 * a nonzero previous close replaces the change figures sent with the rows, and minute rows also
 * get average prices.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/market/stock_history_model.h"
#include "veldrun_client/src/model/training/stock_api_model.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using lumo_kline::Decimal;
using test_support::Json;
using test_support::parse;
using test_support::patched;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

// The data is pasted in as raw JSON text, so a caller can pass rows, an object or null, but it
// must be valid JSON.
Json payload(const std::string& data)
{
    return parse(R"({"stock_info": {"name": "Ping An", "code": "000001.SZ", "symbol": "000001"},
                     "train_start_date": "2024-01-05", "pre_days": 30, "data": )" + data + "}");
}

// The rows include one from the day before and one with no volume. The last row carries change
// figures of 99 that do not fit its prices, which shows whether they were kept or worked out anew.
const char* kMinuteRows = R"([
    {"trade_date": "20240104", "full_time": "2024-01-04 14:59:00", "open": 9, "high": 9.2,
     "low": 8.9, "close": 9.0, "amount": 100, "vol": 10},
    {"trade_date": "20240105", "full_time": "2024-01-05 09:30:00", "open": 9.5, "high": 9.6,
     "low": 9.4, "close": 9.5, "amount": 0, "vol": 0},
    {"trade_date": "20240105", "full_time": "2024-01-05 09:31:00", "open": 9.5, "high": 10.1,
     "low": 9.5, "close": 10.0, "amount": 330, "vol": 30, "change": 99, "pct_chg": 99}])";

TEST(StockApiModel, MinuteRowsBecomeCandles)
{
    const auto model = StockApiModel::fromJson(patched(payload(kMinuteRows), R"({"pre_close": 8})"));
    EXPECT_EQ(model.preClose(), 8.0);
    EXPECT_EQ(model.trainStartDate(), "2024-01-05");
    EXPECT_EQ(model.stockInfo().code(), "000001.SZ");
    ASSERT_EQ(model.candles().size(), 3u);

    const auto& last = *model.candles()[2];
    EXPECT_EQ(last.ts, DateTime::local(2024, 1, 5, 9, 31).millisecondsSinceEpoch());
    // The close of 10 less the previous close of 8 gives 2, and 2 / 8 is 25 percent; the 99s sent
    // with the row are replaced.
    EXPECT_EQ(last.prechange, Decimal(2));
    EXPECT_EQ(last.perPrechange, Decimal(25));
    EXPECT_EQ(last.c, Decimal::parse("10"));
    // Both vc and vcq take the row's amount of 330, not its volume of 30.
    EXPECT_EQ(last.vc, Decimal(330));
    EXPECT_EQ(last.vcq, Decimal(330));
    EXPECT_EQ(last.confirm, "1");
    EXPECT_EQ(last.buyNum, 0.0);

    // The average is amount / volume: 100 / 10 = 10 and 330 / 30 = 11. The middle row has no
    // volume to divide by and gets 9.5, which is both its open and its close.
    const std::optional<Decimal> averages[] = {Decimal(10), Decimal::parse("9.5"), Decimal(11)};
    // Running totals of amount over volume: 100 / 10 = 10, still 10 after the empty row, then 430
    // / 40 = 10.75. The row from the day before counts too, so the totals do not restart with the
    // new date.
    const std::optional<Decimal> running[] = {Decimal(10), Decimal(10), Decimal::parse("10.75")};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model.candles()[i]->avePrice, averages[i]) << i;
        EXPECT_EQ(model.candles()[i]->sumAvePrice, running[i]) << i;
    }
    // Decimals come from the shortest text of the double: 9.2 is exactly 92/10.
    EXPECT_EQ(model.candles()[0]->h, Decimal::parse("9.2"));
}

TEST(StockApiModel, PreviousCloseForms)
{
    // pre_days must be a JSON integer, so even 1.0 is a type error, unlike the integer fields of
    // other records that accept a whole float.
    const struct {
        const char* patch;
        std::optional<Kind> error;
        double preClose;
        // Decimal text for the change of the last candle; failing rows leave it empty because it
        // is not read for them.
        const char* lastChange;
    } cases[] = {
        {"{}", std::nullopt, 0.0, "99"},                       // absent: rows keep their own
        {R"({"pre_close": 8.0})", std::nullopt, 8.0, "2"},
        {R"({"pre_close": 0})", std::nullopt, 0.0, "99"},      // 0: no division
        {R"({"pre_close": "8"})", Kind::type, 0.0, ""},
        {R"({"pre_days": 1.0})", Kind::type, 0.0, ""},
        {R"({"stock_info": null})", Kind::type, 0.0, ""},
        {R"({"train_start_date": 20240105})", Kind::type, 0.0, ""},
    };
    for (const auto& c : cases) {
        const Json json = patched(payload(kMinuteRows), c.patch);
        EXPECT_EQ(readErrorKind([&] { StockApiModel::fromJson(json); }), c.error) << c.patch;
        if (!c.error) {
            const auto model = StockApiModel::fromJson(json);
            EXPECT_EQ(model.preClose(), c.preClose) << c.patch;
            EXPECT_EQ(model.candles()[2]->prechange, Decimal::parse(c.lastChange)) << c.patch;
        }
    }
}

TEST(StockApiModel, DailyRowsAndEmptyData)
{
    const auto daily = StockApiModel::fromJson(payload(R"([{"trade_date": "20240105", "open": 1,
        "high": 1, "low": 1, "close": 1, "amount": 0.3, "vol": 0.1}])"));
    // Without a full_time the candle is stamped with local midnight of its trade date.
    EXPECT_EQ(daily.candles()[0]->ts, DateTime::local(2024, 1, 5).millisecondsSinceEpoch());
    EXPECT_EQ(daily.candles()[0]->v, Decimal::parse("0.1"));
    // With neither a previous close nor a change in the row, the change is zero.
    EXPECT_EQ(daily.candles()[0]->prechange, Decimal(0));
    // Data that is not a list gives no candles and no error, but an element inside a list must be
    // an object, as the check below shows.
    for (const char* data : {"{}", "[]", "null"}) {
        EXPECT_TRUE(StockApiModel::fromJson(payload(data)).candles().empty()) << data;
    }
    std::string path;
    EXPECT_EQ(readErrorKind([] { StockApiModel::fromJson(payload("[1]")); }, &path), Kind::type);
    EXPECT_EQ(path, "data[0]");
}

TEST(StockHistoryModel, PagesOfDailyCandles)
{
    const auto page = StockHistoryModel::fromJson(parse(R"({"size": 50, "items": [
        {"trade_date": "2024-01-05", "open": 1, "high": 2, "low": 0.5, "close": 1.5, "amount": 10,
         "vol": 5}]})"));
    // No page was sent, so it defaults to 1.
    EXPECT_EQ(page.page(), 1);
    ASSERT_EQ(page.candles().size(), 1u);
    // History candles leave both averages unset, even though amount and volume are present.
    EXPECT_FALSE(page.candles()[0]->avePrice.has_value());
    EXPECT_FALSE(page.candles()[0]->sumAvePrice.has_value());
    EXPECT_EQ(page.candles()[0]->ts, DateUtil::dateToTimestampMs("2024-01-05"));

    EXPECT_EQ(StockHistoryModel::fromJson(parse(R"({"page": 3})")).page(), 3);
    EXPECT_TRUE(StockHistoryModel::fromJson(parse(R"({"items": {}})")).candles().empty());
    // Page and size are strict here: 1.0 and "100" are type errors, while PageModel takes a whole
    // float or integer text for its page.
    EXPECT_EQ(readErrorKind([] { StockHistoryModel::fromJson(parse(R"({"page": 1.0})")); }), Kind::type);
    EXPECT_EQ(readErrorKind([] { StockHistoryModel::fromJson(parse(R"({"size": "100"})")); }), Kind::type);
}

}  // namespace
}  // namespace veldrun
