/*
 * Checks a candle record through its whole use: built from fields or JSON, copied, read through
 * number views, and queried for rates, RSI range and dates. Prices are stored as decimals, and the
 * views over them are made on reading as decimals, or ahead of time as doubles by initBasicData.
 * That makes call order matter, since views that already exist may be kept. Copies start without
 * the views and indicator lists of their source.
 */
#include "lumo_kline/src/model/candle_model.h"

#include "lumo_kline/src/utils/json/json_read_error.h"
#include "lumo_kline/tests/support/candle_fixtures.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::flatCandle;
using testing::makeCandle;

// compareTo is reversed with respect to time: it is negative when the left candle is the later
// one, so an ascending sort puts 3000 before 2000.
TEST(CandleModelTest, SortsNewestFirst)
{
    CandleList list = {flatCandle(1000, "1"), flatCandle(3000, "1"), flatCandle(2000, "1")};
    std::sort(list.begin(), list.end(), [](const CandlePtr& a, const CandlePtr& b) { return a->compareTo(*b) < 0; });
    EXPECT_EQ(list[0]->ts, 3000);
    EXPECT_EQ(list[1]->ts, 2000);
    EXPECT_EQ(list[2]->ts, 1000);
}

// The output is compared as text, so key order and digit padding count. The timestamp is written
// as a string, decimals are padded to 17 places, unset optionals such as turnover become null, and
// buyNum stays a plain number. The unset avePrice gets no key at all.
TEST(CandleModelTest, WritesJsonInFieldOrder)
{
    auto candle = CandleModel::create({
        .ts = 1700000000000,
        .o = Decimal::parse("10.5"),
        .h = Decimal::parse("11"),
        .l = Decimal::parse("0.12345678901234567"),
        .c = Decimal::parse("-3"),
        .v = Decimal::parse("7"),
        .prechange = Decimal::parse("0.1"),
        .confirm = "0",
        .buyNum = 2.5,
        .sumAvePrice = Decimal::parse("9"),
    });
    EXPECT_EQ(candle->toJson().dump(),
        R"({"ts":"1700000000000","o":"10.50000000000000000","h":"11.00000000000000000",)"
        R"("l":"0.12345678901234567","c":"-3.00000000000000000","v":"7.00000000000000000",)"
        R"("prechange":"0.10000000000000000","perPrechange":null,"turnover":null,"volumeRate":null,)"
        R"("amplitude":null,"vc":null,"vcq":null,"confirm":"0","buyNum":2.5,"sumAvePrice":"9.00000000000000000"})");
}

// Timestamps and prices take either strings or numbers, and input that can't be read as one gives
// 0; a fractional timestamp is truncated, 17.9 to 17. A missing or null confirm becomes "1", and a
// missing or null buyNum becomes 0.
TEST(CandleModelTest, ReadsJsonLeniently)
{
    struct Case {
        std::string json;
        std::int64_t ts;
        std::string close; // exact decimal text
        std::string confirm;
        double buyNum;
    };
    const std::vector<Case> cases = {
        {R"({"ts":"1700","c":"10.50000000000000000","confirm":"0","buyNum":3})", 1700, "10.5", "0", 3},
        {R"({"ts":1700,"c":12})", 1700, "12", "1", 0},
        {R"({})", 0, "0", "1", 0},
        {R"({"ts":"soon","c":"abc","confirm":null,"buyNum":null})", 0, "0", "1", 0},
        {R"({"ts":true,"c":{"x":1}})", 0, "0", "1", 0},
        {R"({"ts":17.9,"c":[1]})", 17, "0", "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto candle = CandleModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(candle->ts, c.ts);
        EXPECT_EQ(candle->c.toString(), c.close);
        EXPECT_EQ(candle->confirm, c.confirm);
        EXPECT_EQ(candle->buyNum, c.buyNum);
        // Optional decimals never read as absent.
        ASSERT_TRUE(candle->vc.has_value());
        ASSERT_TRUE(candle->avePrice.has_value());
        EXPECT_TRUE(candle->avePrice->isZero());
    }

    // The leniency ends here: confirm must be a string, buyNum a number and the top level an
    // object, or reading throws.
    for (const char* bad : {R"({"confirm":1})", R"({"confirm":true})", R"({"buyNum":"3"})", R"({"buyNum":false})", "[]"}) {
        EXPECT_THROW(CandleModel::fromJson(Json::parse(bad)), JsonReadError) << bad;
    }
}

// A clone behaves like a JSON round trip, so it loses what JSON does not carry, such as maList,
// and an unset avePrice comes back as zero. Use copyWithConfirm where absent must stay absent.
TEST(CandleModelTest, CloneReadsBackWithoutCaches)
{
    auto candle = makeCandle(5000, "1", "2", "0.5", "1.5");
    candle->maList = {BagNum::fromNum(1.0)};
    auto noAverage = CandleModel::create({.ts = 1, .o = Decimal(1), .h = Decimal(1), .l = Decimal(1), .c = Decimal(1), .v = Decimal(1)});
    const auto copy = candle->clone();
    // This compares the pointers, so it asks for a separate object, not for different contents.
    EXPECT_NE(copy, candle);
    EXPECT_EQ(copy->toJson(), candle->toJson());
    EXPECT_TRUE(copy->maList.empty());
    const auto copy2 = noAverage->clone();
    ASSERT_TRUE(copy2->avePrice.has_value());
    EXPECT_TRUE(copy2->avePrice->isZero());
}

TEST(CandleModelTest, CopyWithConfirmKeepsEveryFieldButConfirm)
{
    auto candle = CandleModel::create({.ts = 5000, .o = Decimal::parse("1"), .h = Decimal::parse("2"),
        .l = Decimal::parse("0.5"), .c = Decimal::parse("1.5"), .v = Decimal::parse("7"),
        .vc = Decimal::parse("12.25"), .confirm = "1", .buyNum = -200, .sumAvePrice = Decimal::parse("3")});
    candle->initBasicData();
    candle->maList = {BagNum::fromNum(1.0)};
    const auto copy = candle->copyWithConfirm("0.0123");
    EXPECT_NE(copy, candle);
    EXPECT_EQ(copy->confirm, "0.0123");
    EXPECT_EQ(candle->confirm, "1");
    // The expected JSON is the source's own with one key replaced, so a change to any other
    // written field would show up.
    Json expected = candle->toJson();
    expected["confirm"] = "0.0123";
    EXPECT_EQ(copy->toJson(), expected);
    // Absent fields stay absent (a JSON round trip reads them as zero).
    EXPECT_FALSE(copy->avePrice.has_value());
    EXPECT_FALSE(copy->turnover.has_value());
    EXPECT_TRUE(copy->maList.empty());
    // The source holds double views since initBasicData, but the copy has none, so its first read
    // makes a decimal view again.
    EXPECT_TRUE(copy->close().isDecimal());
}

TEST(CandleModelTest, NumberViews)
{
    auto candle = makeCandle(1, "1.1", "2", "1", "1.1");
    EXPECT_TRUE(candle->close().isDecimal());
    EXPECT_TRUE(candle->isLong()); // close == open

    // Having read close as a decimal does not stop this call from replacing that view with a
    // double, because not all of the basic views have been made yet.
    candle->initBasicData();
    EXPECT_TRUE(candle->close().isDouble());
    EXPECT_EQ(candle->close().toDouble(), 1.1);
    ASSERT_TRUE(candle->volCcy().has_value());
    EXPECT_TRUE(candle->volCcy()->isDouble());

    // A second call keeps the views; reset rebuilds them.
    const BagNum* before = &candle->close();
    candle->initBasicData();
    EXPECT_EQ(&candle->close(), before);
    EXPECT_TRUE(candle->close().isDouble());

    // Here close, open, high, low and vol are all read first. With the five views in place,
    // initBasicData keeps them as decimals, and only the call with true turns them into doubles.
    auto decimalViews = makeCandle(1, "1", "2", "1", "1.5");
    (void)decimalViews->close();
    (void)decimalViews->open();
    (void)decimalViews->high();
    (void)decimalViews->low();
    (void)decimalViews->vol();
    decimalViews->initBasicData();
    EXPECT_TRUE(decimalViews->close().isDecimal());
    decimalViews->initBasicData(true);
    EXPECT_TRUE(decimalViews->close().isDouble());

    // No traded value: no view, and the basic-data step does not need one.
    auto bare = CandleModel::create({.ts = 1, .o = Decimal(1), .h = Decimal(1), .l = Decimal(1), .c = Decimal(1), .v = Decimal(1)});
    EXPECT_FALSE(bare->volCcy().has_value());
    bare->initBasicData();
    EXPECT_FALSE(bare->volCcy().has_value());
    // Unlike volCcy, which is empty when there is no value, this view falls back to zero.
    EXPECT_TRUE(bare->bnSumAvePrice().isZero());
}

// The doubles made with the candle are its decimals' own, also where the
// conversion leaves the one-limb path (long digits, huge and tiny values).
TEST(CandleModelTest, HlcvDoublesAreTheDecimalsDoubles)
{
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, so it tests rounding as well as
    // length.
    const std::vector<std::string> texts
        = { "0", "-0.5", "1.1", "0.1", "12345.67", "9007199254740993", "123456789012345678901234567890.123",
              "-0.000000000000000000000000000001", "1e300", "3.14159265358979323846264" };
    // The index is shifted by one for each slot and wraps around, so over the ten rounds each text
    // serves once as high, low, close and volume. The first round uses "0", "-0.5", "1.1" and
    // "0.1". High may be below low, which does not matter for conversion.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& h = texts[i];
        const std::string& l = texts[(i + 1) % texts.size()];
        const std::string& c = texts[(i + 2) % texts.size()];
        const std::string& v = texts[(i + 3) % texts.size()];
        SCOPED_TRACE(h + " " + l + " " + c + " " + v);
        const auto candle = makeCandle(1, "1", h, l, c, v);
        // The order is high, low, close, volume, so expected[2] below is the close.
        const std::array<double, 4> expected{ Decimal::parse(h).toDouble(), Decimal::parse(l).toDouble(),
            Decimal::parse(c).toDouble(), Decimal::parse(v).toDouble() };
        EXPECT_EQ(candle->hlcvDoubles(), expected);
        candle->initBasicData();
        EXPECT_EQ(candle->close().toDouble(), expected[2]);
    }
}

// The change rate is (close - open) / open, and the range rate is (high - low) / previous close.
// For "plain" that is (11 - 10) / 10 = 0.1 and (12 - 9) / 10 = 0.3. A zero numerator gives 0 even
// over a zero divisor, and any other numerator over zero gives no value. This matters because
// decimal division by zero throws.
TEST(CandleModelTest, RatesNeverThrow)
{
    struct Case {
        std::string name;
        std::string o, h, l, c, prevClose;
        std::optional<double> changeRate;
        std::optional<double> rangeRate;
    };
    const std::vector<Case> cases = {
        {"plain", "10", "12", "9", "11", "10", 0.1, 0.3},
        {"flat at any open", "0", "5", "5", "0", "0", 0.0, 0.0},
        {"zero open", "0", "2", "0", "1", "4", std::nullopt, 0.5},
        {"zero previous close", "1", "2", "1", "1", "0", 0.0, std::nullopt},
        {"third", "3", "4", "3", "4", "3", 1.0 / 3.0, 1.0 / 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto candle = makeCandle(2, c.o, c.h, c.l, c.c);
        const auto prev = flatCandle(1, c.prevClose);
        EXPECT_EQ(candle->changeRate(), c.changeRate);
        EXPECT_EQ(candle->rangeRate(*prev), c.rangeRate);
    }
    // The exact quotient, rounded once: 2/3 is not the double of 0.66666666666666666.
    const auto twoThirds = makeCandle(1, "3", "3", "3", "5");
    EXPECT_EQ(twoThirds->changeRate(), 2.0 / 3.0);
}

// One present value is enough to make the list valid. Empty entries are skipped in the range, so
// 40, none, 75, 60 gives 40 to 75, while an empty list or one with only empty entries has no
// range.
TEST(CandleModelTest, RsiListQueries)
{
    auto candle = flatCandle(1, "1");
    EXPECT_FALSE(candle->isValidRsiList());
    EXPECT_FALSE(candle->rsiListMinmax().has_value());
    candle->rsiList = {std::nullopt, std::nullopt};
    EXPECT_FALSE(candle->isValidRsiList());
    EXPECT_FALSE(candle->rsiListMinmax().has_value());
    candle->rsiList = {40.0, std::nullopt, 75.0, 60.0};
    EXPECT_TRUE(candle->isValidRsiList());
    const auto range = candle->rsiListMinmax();
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->max, BagNum::fromNum(75.0));
    EXPECT_EQ(range->min, BagNum::fromNum(40.0));
    EXPECT_TRUE(range->max.isDouble());
}

TEST(CandleModelTest, DatesFollowTheBar)
{
    // Midnight local time (the tests run in a UTC+8 zone).
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const auto candle = flatCandle(midnight.toMSecsSinceEpoch(), "1");
    EXPECT_EQ(candle->dateTime(), midnight);
    const auto next = candle->nextUpdateDateTime("1D");
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    // QDateTime equality compares the moment in time, so the time spec needs its own check.
    EXPECT_EQ(next->timeSpec(), Qt::LocalTime);
    const auto utc = candle->nextUpdateDateTime("1Dutc");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(utc->timeSpec(), Qt::UTC);
    // The UTC bar adds 24 hours to the candle's own timestamp. It does not snap to midnight UTC,
    // since local midnight at UTC+8 is 16:00 UTC.
    EXPECT_EQ(utc->toMSecsSinceEpoch(), candle->ts + 86400000);
    // Bar names are case-sensitive, and an unknown one gives no date instead of throwing.
    EXPECT_FALSE(candle->nextUpdateDateTime("1d").has_value());
    EXPECT_EQ(candle->formatDateTime(TimeBar::D1), "2024/03/05");
}

} // namespace
} // namespace lumo_kline
