/*
 * Converts between microsecond instants and calendar fields, and reads and writes ISO-8601 text.
 * Calendar values become a day count and then wall-clock seconds; a UTC value uses these directly,
 * while a local one goes through LocalZone to find its offset. fields() runs the other way: it
 * floors the instant to seconds, adds the local offset unless the value is UTC, and splits the sum
 * into days and time of day. Both text writers share one formatter over fields(), so they differ
 * only in the separator.
 */
#include "veldrun_client/src/util/date_time.h"

#include "veldrun_client/src/util/local_zone.h"

#include <functional>

namespace veldrun {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

// Built-in division truncates toward zero, so the quotient drops by one when there is a remainder
// and the signs differ: floorDiv(-1, 1000) is -1, not 0. Instants before 1970 depend on this to
// land in the right second and day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Years start in March here, so January and February count to the previous year and a leap day
    // is the last day of its year.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. Taking off 399 first makes the truncating division
    // round down for negative years: year -1 gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
    // April, 61 for May.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lie between 0000-03-01, where era 0 starts, and 1970-01-01.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil. Day 0 becomes 719468, which is era 4 and doe 135080; that gives yoe
// 369, doy 306 and mp 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only for doe 146096,
    // the leap day closing an era, which would otherwise give year 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Offset of local time from UTC, in seconds, at the given instant.
std::int64_t localOffsetAt(std::int64_t utcSeconds) { return LocalZone::offsetAt(utcSeconds); }

std::int64_t wallSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The instant whose local wall clock shows the given seconds. A wall time
// skipped or repeated by a zone change resolves to one of its candidates.
std::int64_t localWallToUtc(std::int64_t wall) { return LocalZone::utcOfWall(wall); }

// Small cursor over the text being parsed.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ == text_.size(); }
    // The '\0' at the end could also be a real character of the text, so take() and digits() test
    // atEnd() as well.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool take(char c)
    {
        if (atEnd() || peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }
    // Exactly n ASCII digits.
    bool digits(int n, int& out)
    {
        // On failure out is left unchanged, but the cursor stays behind the digits already read,
        // so a caller cannot retry from the old position.
        int value = 0;
        for (int i = 0; i < n; ++i) {
            const char c = peek();
            if (atEnd() || c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
            ++pos_;
        }
        out = value;
        return true;
    }
    // One or more digits; the first six make the microseconds.
    bool fraction(int& micros)
    {
        int value = 0;
        int count = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            // Further digits are consumed without being added, which keeps the value below 1000000
            // and still lets the parser reach the end of the text.
            if (count < 6) {
                value = value * 10 + (peek() - '0');
            }
            ++count;
            ++pos_;
        }
        // Scales a short fraction up to microseconds: ".5" reads 5 and becomes 500000.
        for (int i = count; i < 6; ++i) {
            value *= 10;
        }
        micros = value;
        return count > 0;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc)
{
    return DateTime(micros, isUtc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc)
{
    // The product must fit in 64 bits, which limits millis to about 9.2e15 in either direction.
    return DateTime(millis * 1000, isUtc);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second,
                         int microsecond)
{
    const std::int64_t utc = localWallToUtc(wallSeconds(year, month, day, hour, minute, second));
    return DateTime(utc * kMicrosPerSecond + microsecond, false);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second,
                       int microsecond)
{
    return DateTime(wallSeconds(year, month, day, hour, minute, second) * kMicrosPerSecond +
                        microsecond,
                    true);
}

std::optional<DateTime> DateTime::parseIso8601(std::string_view text)
{
    Cursor in(text);
    int year = 0;
    int month = 0;
    int day = 0;
    if (!in.digits(4, year) || !in.take('-') || !in.digits(2, month) || !in.take('-') ||
        !in.digits(2, day)) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int micros = 0;
    // A separator makes the hour mandatory. Without one the date may still be followed directly by
    // a zone, as in "2024-01-02Z".
    if (in.take('T') || in.take(' ')) {
        if (!in.digits(2, hour)) {
            return std::nullopt;
        }
        if (in.take(':')) {
            if (!in.digits(2, minute)) {
                return std::nullopt;
            }
            if (in.take(':')) {
                if (!in.digits(2, second)) {
                    return std::nullopt;
                }
                if (in.take('.') && !in.fraction(micros)) {
                    return std::nullopt;
                }
            }
        }
    }
    bool zoned = false;
    int offsetSeconds = 0;
    if (in.take('Z') || in.take('z')) {
        zoned = true;
    } else if (in.peek() == '+' || in.peek() == '-') {
        const int sign = in.take('-') ? -1 : 1;
        in.take('+');
        int offsetHours = 0;
        int offsetMinutes = 0;
        if (!in.digits(2, offsetHours)) {
            return std::nullopt;
        }
        const bool colon = in.take(':');
        // Minutes are required after a colon or whenever text remains: "+08" ends here, "+0830"
        // reads 30, and "+08:" is rejected.
        if ((colon || !in.atEnd()) && !in.digits(2, offsetMinutes)) {
            return std::nullopt;
        }
        if (offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        zoned = true;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    // Ranges are checked before any conversion, because wallSeconds would silently carry hour 24
    // or second 60 into the next unit.
    if (!isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // A wall clock east of UTC runs ahead, so the offset is subtracted: 2024-01-02T03:00+08:00
    // becomes 2024-01-01T19:00Z.
    if (zoned) {
        const std::int64_t seconds = wallSeconds(year, month, day, hour, minute, second) -
                                     offsetSeconds;
        return DateTime(seconds * kMicrosPerSecond + micros, true);
    }
    return local(year, month, day, hour, minute, second, micros);
}

bool DateTime::isValidDate(int year, int month, int day)
{
    // The month test must come before daysInMonth, which uses the month as a table index.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(micros_, 1000); }

DateTime::Fields DateTime::fields() const
{
    std::int64_t seconds = floorDiv(micros_, kMicrosPerSecond);
    Fields f;
    // Flooring keeps this in 0..999999: -1 microsecond is second -1 with microsecond 999999, shown
    // in UTC as 1969-12-31 23:59:59.999999.
    f.microsecond = static_cast<int>(floorMod(micros_, kMicrosPerSecond));
    if (!utc_) {
        seconds += localOffsetAt(seconds);
    }
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const std::int64_t inDay = seconds - days * kSecondsPerDay;
    civilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(inDay / 3600);
    f.minute = static_cast<int>(inDay / 60 % 60);
    f.second = static_cast<int>(inDay % 60);
    return f;
}

namespace {

// The width is a minimum, so longer numbers are written in full. The value must not be negative,
// as its minus sign would count as a digit and land after the zeros.
void appendPadded(std::string& out, std::int64_t value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

std::string format(const DateTime& dt, char separator)
{
    const DateTime::Fields f = dt.fields();
    std::string out;
    // Years outside four digits get a sign and at least six digits, such as "+012345" or
    // "-000005". parseIso8601 does not read these back, since it expects four digits first.
    if (f.year >= 0 && f.year <= 9999) {
        appendPadded(out, f.year, 4);
    } else {
        out += f.year < 0 ? '-' : '+';
        appendPadded(out, f.year < 0 ? -static_cast<std::int64_t>(f.year) : f.year, 6);
    }
    out += '-';
    appendPadded(out, f.month, 2);
    out += '-';
    appendPadded(out, f.day, 2);
    out += separator;
    appendPadded(out, f.hour, 2);
    out += ':';
    appendPadded(out, f.minute, 2);
    out += ':';
    appendPadded(out, f.second, 2);
    out += '.';
    appendPadded(out, f.microsecond / 1000, 3);
    if (f.microsecond % 1000 != 0) {
        appendPadded(out, f.microsecond % 1000, 3);
    }
    // A local value is written without an offset, so reading the text back takes whatever zone is
    // local at that time.
    if (dt.isUtc()) {
        out += 'Z';
    }
    return out;
}

}  // namespace

std::string DateTime::toIso8601() const { return format(*this, 'T'); }

std::string DateTime::toString() const { return format(*this, ' '); }

std::size_t DateTime::hash() const
{
    // Equality compares the flag too, so it is mixed in to tell the UTC and local forms of one
    // instant apart.
    return std::hash<std::int64_t>{}(micros_) * 31 + (utc_ ? 1 : 0);
}

}  // namespace veldrun
