/*
 * Pins the exact texts shown for numbers, dates and remaining times, along with the pan duration,
 * logging and stopwatch helpers. Number cases run from a table of value, precision and options,
 * and thin wrappers such as formatAmount are checked apart. Two pieces of process-wide state are
 * changed on the way, the thousand unit builder and the TZ variable, and each test that changes
 * one puts it back before it ends. The local time test also needs the process to run in the
 * Asia/Shanghai zone.
 */
#include "lumo_kline/src/model/format_util.h"

#include "lumo_kline/src/utils/logger/kline_log.h"
#include "lumo_kline/src/utils/stopwatch.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <ctime>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// Cases are built from text so that the value is exactly the decimal written; 1.005 as a double
// would already be slightly off.
Decimal dec(const char* text)
{
    return Decimal::parse(text);
}

struct NumberCase {
    std::string name;
    std::optional<Decimal> value;
    int precision;
    FormatOptions options;
    QString expected;
};

// This helper and the two below switch on one feature each and leave the other options at their
// defaults, so a table row shows just what it depends on.
FormatOptions cut()
{
    FormatOptions o;
    o.cutInvalidZero = true;
    return o;
}

FormatOptions withThousands(bool cutZeros = false)
{
    FormatOptions o;
    o.showThousands = true;
    o.cutInvalidZero = cutZeros;
    return o;
}

FormatOptions withCompact(bool cutZeros = false)
{
    FormatOptions o;
    o.showCompact = true;
    o.cutInvalidZero = cutZeros;
    return o;
}

TEST(FormatNumberTest, Table)
{
    FormatOptions affixes;
    affixes.prefix = QStringLiteral("+");
    affixes.suffix = QStringLiteral("%");
    // A prefix is set together with the zero text to show that the zero text replaces the whole
    // result: 0 gives "-" and not "$-", while 1 gives "$1".
    FormatOptions zeroText;
    zeroText.defIfZero = QStringLiteral("-");
    zeroText.prefix = QStringLiteral("$");

    // The rows around the limits matter most. Plain fixed form still holds at 1e21 but ends at
    // 1e-15, which is already written with an exponent, and the exponent form ignores the
    // precision: 1.5e22 at 2 places is "1.5e+22". Compact mode differs, as 1e-16 stays "0.00"
    // there. Grouping comes after rounding, so 999.5 at 0 places becomes 1000 and then "1,000".
    // Ties round away from zero on the decimal value, so 1.005 gives "1.01".
    const std::vector<NumberCase> cases = {
        { "absent", std::nullopt, 2, {}, "--" },
        { "fixed", dec("1234.5"), 2, {}, "1234.50" },
        { "cut zeros", dec("1234.5"), 2, cut(), "1234.5" },
        { "cut to integer", dec("3.000"), 2, cut(), "3" },
        { "thousands", dec("1234.5"), 2, withThousands(), "1,234.50" },
        { "negative thousands", dec("-1234567.891"), 2, withThousands(), "-1,234,567.89" },
        { "thousands under 1000", dec("999.5"), 0, withThousands(), "1,000" },
        { "compact K", dec("1234.5"), 2, withCompact(), "1.23K" },
        { "compact T", dec("2500000000000"), 2, withCompact(true), "2.5T" },
        { "compact B", dec("-3000000000"), 1, withCompact(), "-3.0B" },
        { "compact less", dec("999"), 2, withCompact(true), "999" },
        { "compact tiny stays fixed", dec("0.0000000000000001"), 2, withCompact(), "0.00" },
        { "exponent above 1e21", dec("1e22"), 2, {}, "1e+22" },
        { "exponent at 1e21 is fixed", dec("1e21"), 0, {}, "1000000000000000000000" },
        { "exponent keeps fraction", dec("1.5e22"), 2, {}, "1.5e+22" },
        { "exponent below 1e-15", dec("1.5e-16"), 2, {}, "1.5e-16" },
        { "exponent at 1e-15", dec("1e-15"), 3, {}, "1e-15" },
        { "just above 1e-15 is fixed", dec("0.0000000000000011"), 2, {}, "0.00" },
        { "exponent negative", dec("-1.05e25"), 2, {}, "-1.05e+25" },
        { "half away from zero on the decimal", dec("1.005"), 2, {}, "1.01" },
        { "half away from zero negative", dec("-2.345"), 2, {}, "-2.35" },
        { "zero plain", dec("0"), 2, {}, "0.00" },
        { "zero plain cut", dec("0"), 2, cut(), "0" },
        { "zero thousands", dec("0"), 0, withThousands(), "0" },
        { "zero default text", dec("0"), 2, zeroText, "-" },
        { "non-zero ignores default text", dec("1"), 0, zeroText, "$1" },
        { "prefix and suffix", dec("5"), 2, affixes, "+5.00%" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatNumber(c.value, c.precision, c.options), c.expected);
    }
}

TEST(FormatNumberTest, PriceAmountPercentage)
{
    EXPECT_EQ(formatPrice(dec("10.50"), 2), "10.5");
    EXPECT_EQ(formatPrice(dec("10"), 2), "10");
    EXPECT_EQ(formatPrice(dec("12345.678"), 2, false, true), "12,345.68");
    EXPECT_EQ(formatAmount(dec("1500000")), "1.5M");
    EXPECT_EQ(formatAmount(dec("999")), "999");
    EXPECT_EQ(formatAmount(dec("2500000000000")), "2.5T");
    EXPECT_EQ(formatAmount(std::nullopt), "--");
    // The input is a ratio, so 0.1234 is multiplied by 100. Unlike prices and amounts, percentages
    // keep their trailing zeros, as in "10.00%".
    EXPECT_EQ(formatPercentage(0.1234), "12.34%");
    EXPECT_EQ(formatPercentage(-0.05), "-5.00%");
    EXPECT_EQ(formatPercentage(0.1), "10.00%");
    // NaN gives the same "--" as an absent value.
    EXPECT_EQ(formatPercentage(std::nan("")), "--");
    EXPECT_EQ(cutInvalidZero(100.0), "100");
    EXPECT_EQ(cutInvalidZero(2.50), "2.5");
    EXPECT_EQ(cutInvalidZero(1e22), "1e+22");
}

TEST(FormatNumberTest, CompactUnitsAreReplaceable)
{
    // The builder is shared by later formatting calls, since formatAmount takes no builder of its
    // own.
    setThousandUnitBuilder([](ThousandUnit u) { return u == ThousandUnit::thousand ? QStringLiteral("k") : QString(); });
    EXPECT_EQ(formatAmount(dec("1500")), "1.5k");
    // An empty builder brings the built-in units back; without this, "k" would stay in force for
    // tests that run later.
    setThousandUnitBuilder({});
    EXPECT_EQ(formatAmount(dec("1500")), "1.5K");
}

// The local clock as Qt reads it, for a zone with daylight saving.
TEST(FormatDateTest, AgreesWithQtAcrossDaylightSavingAndBeforeTheEpoch)
{
    // The old zone is kept because other tests in this process rely on it.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // The C library's local time functions need tzset to pick up the changed variable reliably.
    tzset();
    const std::int64_t hour = 3'600'000;
    // 2024-03-10 07:00 UTC is the spring change, 2024-11-03 06:00 UTC the autumn one.
    const std::int64_t spring = QDateTime(QDate(2024, 3, 10), QTime(7, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const std::int64_t autumn = QDateTime(QDate(2024, 11, 3), QTime(6, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // The instants sit on both sides of each clock change. In spring the local time jumps from
    // 01:59:59 to 03:00:00; in autumn, autumn - hour and autumn both show 01:00:00. The negative
    // values check rounding down to a whole second: -1 ms must show 18:59:59, where cutting
    // towards zero would give 19:00:00.
    for (const std::int64_t ts : { spring - hour - 1, spring - 1, spring, spring + hour, autumn - hour, autumn - 1,
             autumn, autumn + 1500, std::int64_t{ 0 }, std::int64_t{ -1 }, std::int64_t{ -1001 },
             std::int64_t{ -86'400'000LL * 366 }, std::int64_t{ 4'102'444'800'000LL } }) {
        SCOPED_TRACE(ts);
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ts);
        // A failed EXPECT lets the test go on, so the zone is still restored below; an ASSERT
        // would return early and leave New York set.
        EXPECT_EQ(formatDateTimeByTimeBar(ts), qt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    }
    // qgetenv returns an empty array both for an unset and for an empty variable, and both end up
    // unset here.
    if (saved.isEmpty()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", saved);
    }
    tzset();
}

TEST(FormatDateTest, ByTimeBarInLocalTime)
{
    // The expected texts below hold only at UTC+8, so the test stops here if the process runs in
    // another zone.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Shanghai"));
    // 2024-03-05 09:07:03 in Shanghai (UTC+8).
    const std::int64_t ts = QDateTime(QDate(2024, 3, 5), QTime(1, 7, 3), QTimeZone::utc()).toMSecsSinceEpoch();
    // Without a time bar the full date and time are shown. Bars of a day or longer show only the
    // date, minute and hour bars the time to the minute, and the one-second bar adds seconds.
    EXPECT_EQ(formatDateTimeByTimeBar(ts), "2024/03/05 09:07:03");
    EXPECT_EQ(formatDateTimeByTimeBar(ts, TimeBar::D1), "2024/03/05");
    EXPECT_EQ(formatDateTimeByTimeBar(ts, TimeBar::utc1W), "2024/03/05");
    EXPECT_EQ(formatDateTimeByTimeBar(ts, TimeBar::m15), "09:07");
    EXPECT_EQ(formatDateTimeByTimeBar(ts, TimeBar::H12), "09:07");
    EXPECT_EQ(formatDateTimeByTimeBar(ts, TimeBar::s1), "09:07:03");
    // Late evening UTC is the next local day.
    const std::int64_t late = QDateTime(QDate(2024, 12, 31), QTime(20, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(formatDateTimeByTimeBar(late, TimeBar::D1), "2025/01/01");
}

TEST(FormatDateTest, TimeDiff)
{
    // The current time is passed in, so the results do not depend on when the test runs.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::systemTimeZone());
    EXPECT_EQ(formatTimeDiff(now.addSecs(29 * 3600), now), "1D 5H");
    // The extra 999 ms are dropped and not rounded up to 3:04:06.
    EXPECT_EQ(formatTimeDiff(now.addSecs(3 * 3600 + 4 * 60 + 5).addMSecs(999), now), "3:04:05");
    EXPECT_EQ(formatTimeDiff(now, now), "0:00:00");
    // Exactly 24 hours already uses the day form, not "24:00:00".
    EXPECT_EQ(formatTimeDiff(now.addSecs(24 * 3600), now), "1D 0H");
    // A target one second in the past gives no text, whereas an equal time above still gives
    // "0:00:00".
    EXPECT_EQ(formatTimeDiff(now.addSecs(-1), now), std::nullopt);
    // A target given in another zone is the same instant.
    EXPECT_EQ(formatTimeDiff(now.addSecs(3600).toUTC(), now), "1:00:00");
}

TEST(FormatDateTest, InertialPanDuration)
{
    // The first argument acts as the upper limit, reached by 1e9 and by infinity. The sign of the
    // second does not matter for -1000, and a size of 1 or less gives 0, as does NaN.
    EXPECT_EQ(calcuInertialPanDuration(500, -1000), 345);
    EXPECT_EQ(calcuInertialPanDuration(500, 0.5), 0);
    EXPECT_EQ(calcuInertialPanDuration(500, 1), 0);
    EXPECT_EQ(calcuInertialPanDuration(500, 1e9), 500);
    EXPECT_EQ(calcuInertialPanDuration(500, INFINITY), 500);
    EXPECT_EQ(calcuInertialPanDuration(500, std::nan("")), 0);
}

// Keeps both levels in one list, marked "d:" or "i:", so a single comparison checks level, text
// and order.
class RecordingLogger : public ILogger {
public:
    explicit RecordingLogger(bool debug) : m_debug(debug) {}
    bool isDebug() const override { return m_debug; }
    void logd(const QString& m) override { messages << QStringLiteral("d:") + m; }
    void logi(const QString& m) override { messages << QStringLiteral("i:") + m; }
    QStringList messages;

private:
    bool m_debug;
};

class Logging : public KlineLog {
public:
    Logging() = default;
    explicit Logging(std::shared_ptr<ILogger> logger) : KlineLog(std::move(logger)) {}
};

TEST(KlineLogTest, DebugMessagesAreBuiltOnlyInDebugMode)
{
    // Counts how often the message callable runs, which shows whether the text was built and not
    // merely whether it was logged.
    int built = 0;
    const auto make = [&] {
        ++built;
        return QStringLiteral("x");
    };
    // Without a logger, both calls must do nothing and must not fail.
    Logging none;
    EXPECT_FALSE(none.isDebug());
    none.logd(make);
    none.logi(QStringLiteral("ignored"));

    auto quiet = std::make_shared<RecordingLogger>(false);
    Logging q(quiet);
    q.logd(make);
    q.logi(QStringLiteral("info"));
    // Covers the calls on none and q together: neither may have run the callable, though q still
    // passes on its info message.
    EXPECT_EQ(built, 0);
    EXPECT_EQ(quiet->messages, QStringList{ QStringLiteral("i:info") });

    auto loud = std::make_shared<RecordingLogger>(true);
    Logging l(loud);
    l.logd(make);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loud->messages, QStringList{ QStringLiteral("d:x") });
}

TEST(StopwatchTest, ReturnsTheResultAndPassesFailuresOn)
{
    QElapsedTimer watch;
    EXPECT_EQ(stopwatchRun(watch, QStringLiteral("sum"), [] { return 41 + 1; }), 42);
    // The explicit int return type is needed because a lambda that only throws would be deduced to
    // return void. The exception must come out with its type unchanged.
    EXPECT_THROW(stopwatchRun(watch, QStringLiteral("fail"), []() -> int { throw std::runtime_error("x"); }),
        std::runtime_error);
}

} // namespace
} // namespace lumo_kline
