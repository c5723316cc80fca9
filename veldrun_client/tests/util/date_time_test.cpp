/*
 * Pins how dates are read, written and converted between local time and UTC, down to the
 * microsecond. A DateTime holds an instant and a UTC flag, and both count when two values are
 * compared. The ISO parser returns nothing for bad text, while DateUtil accepts a few more forms
 * and falls back to local midnight of 1970-01-01. Most expected values are worked out from one UTC
 * midnight, with local midnight eight hours earlier, so they depend on the time zone of the run.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/util/date_time.h"
#include "veldrun_client/src/util/date_util.h"

// The tests run under TZ=Asia/Shanghai (UTC+8, no daylight saving).

namespace veldrun {
namespace {

// In microseconds, the unit DateTime counts in; millisecond results are divided by 1000.
constexpr std::int64_t kHour = 3'600'000'000;

// 2024-01-05T00:00:00Z in microseconds.
constexpr std::int64_t kJan5Utc = 1'704'412'800'000'000;

struct IsoCase {
    const char* text;
    std::int64_t micros;
    bool utc;
};

class IsoParse : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoParse, GivesTheInstantAndFlag)
{
    const auto parsed = DateTime::parseIso8601(GetParam().text);
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(parsed->microsecondsSinceEpoch(), GetParam().micros) << GetParam().text;
    EXPECT_EQ(parsed->isUtc(), GetParam().utc) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, IsoParse,
    ::testing::Values(IsoCase{"2024-01-05", kJan5Utc - 8 * kHour, false},
                      IsoCase{"2024-01-05T00:00:00Z", kJan5Utc, true},
                      IsoCase{"2024-01-05T00:00:00z", kJan5Utc, true},
                      IsoCase{"2024-01-05T08:00:00+08:00", kJan5Utc, true},
                      IsoCase{"2024-01-05T08:00+0800", kJan5Utc, true},
                      IsoCase{"2024-01-04T22:30-01:30", kJan5Utc, true},
                      IsoCase{"2024-01-05T09", kJan5Utc + kHour, false},
                      IsoCase{"2024-01-05 09:31", kJan5Utc + kHour + 31 * 60'000'000, false},
                      IsoCase{"2024-01-05T00:00:00.5Z", kJan5Utc + 500'000, true},
                      IsoCase{"2024-01-05T00:00:00.123456Z", kJan5Utc + 123'456, true},
                      IsoCase{"2024-01-05T00:00:00.1234569Z", kJan5Utc + 123'456, true},
                      IsoCase{"1969-12-31T23:59:59.999999Z", -1, true}));

// Fields need their full width and real calendar values, and nothing may precede or follow the
// text. February 29 depends on the year: refused for 2023, accepted for 2024.
TEST(IsoParse, Rejects)
{
    for (const char* text :
         {"", "2024", "2024-01", "2024-1-5", "2024-13-01", "2024-02-30", "2023-02-29",
          "2024-01-05T", "2024-01-05T24:00", "2024-01-05T09:60", "2024-01-05T09:31:00.",
          "2024-01-05X", "2024-01-05T09:31+8", "2024-01-05T09:31+08:", "2024-01-05T09:31Zx",
          "2024/01-05", " 2024-01-05"}) {
        EXPECT_FALSE(DateTime::parseIso8601(text).has_value()) << text;
    }
    EXPECT_TRUE(DateTime::parseIso8601("2024-02-29").has_value());
}

TEST(DateTimeValue, IsoTextAndRoundTrip)
{
    const DateTime utc = DateTime::fromMicrosecondsSinceEpoch(kJan5Utc + 1, true);
    EXPECT_EQ(utc.toIso8601(), "2024-01-05T00:00:00.000001Z");
    // Whole milliseconds are written with three digits, anything finer with six.
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(kJan5Utc + 123'000, true).toIso8601(),
              "2024-01-05T00:00:00.123Z");
    EXPECT_EQ(utc.toLocal().toIso8601(), "2024-01-05T08:00:00.000001");
    EXPECT_EQ(utc.toString(), "2024-01-05 00:00:00.000001Z");
    for (const DateTime& value : {utc, utc.toLocal(), DateTime::fromMicrosecondsSinceEpoch(-1, false)}) {
        EXPECT_EQ(DateTime::parseIso8601(value.toIso8601()), value) << value.toIso8601();
    }
    // Rounds down: plain integer division of -1 by 1000 would give 0.
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(-1, true).millisecondsSinceEpoch(), -1);
    // The same instant with a different flag is not equal, so the round trip above also proves
    // that the flag survives.
    EXPECT_NE(utc, utc.toLocal());
}

TEST(DateUtil, ParseDateForms)
{
    const DateTime localMidnight = DateTime::local(2024, 1, 5);
    EXPECT_EQ(localMidnight.microsecondsSinceEpoch(), kJan5Utc - 8 * kHour);
    for (const char* text : {"2024-01-05", "2024/01/05", "2024/1/5", "20240105"}) {
        EXPECT_EQ(DateUtil::parseDate(text), localMidnight) << text;
    }
    EXPECT_EQ(DateUtil::parseDate("2024-01-05T00:00:00Z"),
              DateTime::fromMicrosecondsSinceEpoch(kJan5Utc, true));

    const DateTime epochLocal = DateTime::local(1970, 1, 1);
    EXPECT_EQ(epochLocal.microsecondsSinceEpoch(), -8 * kHour);
    // Mixed separators, a month of 13, a trailing time after slashes and full-width digits all end
    // in the fallback, without an exception.
    for (const char* text : {"2024", "", "2024.01.05", "2024/01-05", "2024/13/05", "20241305",
                             "2024010", "2024/01/05 10:00", "２０２４０１０５", "abc-def"}) {
        EXPECT_EQ(DateUtil::parseDate(text), epochLocal) << text;
    }
    EXPECT_EQ(DateUtil::dateToTimestampMs("nonsense"), -8 * 3'600'000);
}

TEST(DateUtil, FormatsAndTimestamps)
{
    const DateTime morning = DateTime::local(2024, 1, 5, 9, 31);
    EXPECT_EQ(DateUtil::formatDateToHM(morning), "01-05 09:31");
    EXPECT_EQ(DateUtil::formatDateToYMD(morning), "2024-01-05");
    // A UTC value is formatted with its UTC fields.
    EXPECT_EQ(DateUtil::formatDateToHM(morning.toUtc()), "01-05 01:31");

    const std::int64_t ms = DateUtil::dateToTimestampMs("2024-01-05");
    EXPECT_EQ(ms, (kJan5Utc - 8 * kHour) / 1000);
    EXPECT_EQ(DateUtil::formatDateToYMD(DateUtil::timestampMsToDate(ms)), "2024-01-05");
    EXPECT_FALSE(DateUtil::timestampMsToDate(ms).isUtc());
    // This is -500 microseconds, or -0.5 ms, which rounds down to -1.
    EXPECT_EQ(DateUtil::dateToTimestampMs("1969-12-31T23:59:59.999500Z"), -1);

    // The limit is inclusive and equals 100,000,000 days on either side of the epoch. In
    // microseconds it is 8.64e18, which still fits a signed 64-bit integer (about 9.22e18).
    EXPECT_NO_THROW(DateUtil::timestampMsToDate(8'640'000'000'000'000));
    EXPECT_THROW(DateUtil::timestampMsToDate(8'640'000'000'000'001), std::out_of_range);
    EXPECT_THROW(DateUtil::timestampMsToDate(-8'640'000'000'000'001), std::out_of_range);
}

}  // namespace
}  // namespace veldrun
