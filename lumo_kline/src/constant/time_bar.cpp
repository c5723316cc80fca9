/*
 * Keeps one constant row per candle length and answers every TimeBar query from it. The accessors
 * use the enum value as a direct index into the table, while convert goes the other way and scans
 * the rows for a matching text. Both directions rely on the rows standing in the same order as the
 * enumerators.
 */
#include "lumo_kline/src/constant/time_bar.h"

#include <array>
#include <QDebug>

namespace lumo_kline {

namespace {

struct TimeBarRow {
    std::string_view name;
    std::string_view bar;
    std::int64_t milliseconds;
    int length;
    Timespan unit;
};

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// A new enumerator needs its row at the same position, or every later value reads its neighbour's
// data. Months count as 30 days, so M3 is 90 * 86,400,000 = 7,776,000,000 ms, which no longer fits
// in 32 bits.
constexpr std::array<TimeBarRow, TimeBar::kCount> kTimeBarRows = { {
    { "s1", "1s", 1000, 1, Timespan::second },
    { "m1", "1m", kMinute, 1, Timespan::minute },
    { "m3", "3m", 3 * kMinute, 3, Timespan::minute },
    { "m5", "5m", 5 * kMinute, 5, Timespan::minute },
    { "m15", "15m", 15 * kMinute, 15, Timespan::minute },
    { "m30", "30m", 30 * kMinute, 30, Timespan::minute },
    { "H1", "1H", kHour, 1, Timespan::hour },
    { "H2", "2H", 2 * kHour, 2, Timespan::hour },
    { "H4", "4H", 4 * kHour, 4, Timespan::hour },
    { "H6", "6H", 6 * kHour, 6, Timespan::hour },
    { "H12", "12H", 12 * kHour, 12, Timespan::hour },
    { "D1", "1D", kDay, 1, Timespan::day },
    { "D2", "2D", 2 * kDay, 2, Timespan::day },
    { "D3", "3D", 3 * kDay, 3, Timespan::day },
    { "W1", "1W", 7 * kDay, 7, Timespan::week },
    { "M1", "1M", 30 * kDay, 1, Timespan::month },
    { "M3", "3M", 90 * kDay, 3, Timespan::month },
    { "utc6H", "6Hutc", 6 * kHour, 6, Timespan::hour },
    { "utc12H", "12Hutc", 12 * kHour, 12, Timespan::hour },
    { "utc1D", "1Dutc", kDay, 1, Timespan::day },
    { "utc2D", "2Dutc", 2 * kDay, 2, Timespan::day },
    { "utc3D", "3Dutc", 3 * kDay, 3, Timespan::day },
    { "utc1W", "1Wutc", 7 * kDay, 7, Timespan::week },
    { "utc1M", "1Mutc", 30 * kDay, 1, Timespan::month },
    { "utc3M", "3Mutc", 90 * kDay, 3, Timespan::month },
} };

// The index is not range-checked, and fromIndex casts whatever it is given, so the value must lie
// in [0, kCount).
const TimeBarRow& timeBarRow(TimeBar bar)
{
    return kTimeBarRows[static_cast<std::size_t>(bar.value())];
}

} // namespace

std::optional<TimeBar> TimeBar::convert(std::string_view text)
{
    for (int i = 0; i < kCount; ++i) {
        const TimeBarRow& r = kTimeBarRows[static_cast<std::size_t>(i)];
        // The comparison is case-sensitive and has to be: "1m" is the minute and "1M" the month,
        // just as "m1" and "M1" differ.
        if (r.bar == text || r.name == text) {
            return fromIndex(i);
        }
    }
    // A string_view need not end in a null character, so the size is passed along with the
    // pointer.
    qDebug().noquote() << "TimeBar.convert: no bar named" << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return std::nullopt;
}

std::string_view TimeBar::name() const
{
    return timeBarRow(*this).name;
}

std::string_view TimeBar::bar() const
{
    return timeBarRow(*this).bar;
}

std::int64_t TimeBar::milliseconds() const
{
    return timeBarRow(*this).milliseconds;
}

int TimeBar::length() const
{
    return timeBarRow(*this).length;
}

Timespan TimeBar::unit() const
{
    return timeBarRow(*this).unit;
}

bool TimeBar::isUtc() const
{
    return name().find("utc") != std::string_view::npos || bar().find("utc") != std::string_view::npos;
}

std::string TimeBar::toString() const
{
    return "TimeBar." + std::string(name());
}

} // namespace lumo_kline
