/*
 * Reads date texts in three shapes and writes dates in two. Parsing falls back to a fixed local
 * date instead of reporting failure, so a caller cannot tell a bad text from a real 1970-01-01.
 * The writers work from DateTime::fields() and therefore print a UTC value in UTC and a local one
 * in local time.
 */
#include "veldrun_client/src/util/date_util.h"

#include <cstdio>
#include <stdexcept>

namespace veldrun {
namespace {

constexpr std::int64_t kMaxMillis = 8'640'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits starting at pos.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits,
                std::size_t maxDigits, int& out)
{
    // Stops after maxDigits without looking at what follows, so the caller has to check the next
    // character. pos moves even when too few digits are found.
    std::size_t count = 0;
    int value = 0;
    while (pos < text.size() && isDigit(text[pos]) && count < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    out = value;
    return count >= minDigits;
}

std::optional<DateTime> parseSlashed(std::string_view text)
{
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // Each separator is read only after pos has been checked against the end. "2024/1/5" passes;
    // "2024/001/5" fails because the month takes "00" and the next character is not a slash.
    if (!readNumber(text, pos, 4, 4, year) || pos >= text.size() || text[pos++] != '/' ||
        !readNumber(text, pos, 1, 2, month) || pos >= text.size() || text[pos++] != '/' ||
        !readNumber(text, pos, 1, 2, day) || pos != text.size() || !DateTime::isValidDate(year, month, day)) {
        return std::nullopt;
    }
    return DateTime::local(year, month, day);
}

std::optional<DateTime> parseCompact(std::string_view text)
{
    if (text.size() != 8) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
    }
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // The results can be ignored: the text is known to be exactly eight digits, so the three reads
    // cannot fall short.
    readNumber(text, pos, 4, 4, year);
    readNumber(text, pos, 2, 2, month);
    readNumber(text, pos, 2, 2, day);
    if (!DateTime::isValidDate(year, month, day)) {
        return std::nullopt;
    }
    return DateTime::local(year, month, day);
}

void appendTwoDigits(std::string& out, int value)
{
    // Writes just the last two decimal digits, so the value has to lie in 0..99.
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

DateTime DateUtil::parseDate(std::string_view text)
{
    // The compact form first: a daily row's, read for every row of a reply.
    std::optional<DateTime> parsed = parseCompact(text);
    if (parsed) {
        return *parsed;
    }
    // A text holding both "-" and "/" is tried only as ISO-8601 and then falls back. This is also
    // the one branch that can return a value flagged UTC, when the text names a zone.
    if (text.find('-') != std::string_view::npos) {
        parsed = DateTime::parseIso8601(text);
    } else if (text.find('/') != std::string_view::npos) {
        parsed = parseSlashed(text);
    }
    // The fallback is local midnight, so its timestamp is usually not zero: with an offset of +8
    // hours it is -28800000 ms.
    return parsed ? *parsed : DateTime::local(1970, 1, 1);
}

std::int64_t DateUtil::dateToTimestampMs(std::string_view text)
{
    return parseDate(text).millisecondsSinceEpoch();
}

DateTime DateUtil::timestampMsToDate(std::int64_t millis)
{
    if (millis > kMaxMillis || millis < -kMaxMillis) {
        throw std::out_of_range("Time stamp out of range: " + std::to_string(millis));
    }
    return DateTime::fromMillisecondsSinceEpoch(millis, false);
}

std::string DateUtil::formatDateToYMD(const DateTime& date)
{
    const DateTime::Fields f = date.fields();
    std::string out;
    if (f.year >= 0 && f.year <= 9999) {
        // Four digits and the terminator fit the buffer; other years are written unpadded, -5 as
        // "-5".
        char year[8];
        std::snprintf(year, sizeof year, "%04d", f.year);
        out += year;
    } else {
        out += std::to_string(f.year);
    }
    out += '-';
    appendTwoDigits(out, f.month);
    out += '-';
    appendTwoDigits(out, f.day);
    return out;
}

std::string DateUtil::formatDateToHM(const DateTime& date)
{
    const DateTime::Fields f = date.fields();
    std::string out;
    appendTwoDigits(out, f.month);
    out += '-';
    appendTwoDigits(out, f.day);
    out += ' ';
    appendTwoDigits(out, f.hour);
    out += ':';
    appendTwoDigits(out, f.minute);
    return out;
}

}  // namespace veldrun
