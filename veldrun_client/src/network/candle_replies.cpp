#include "veldrun_client/src/network/candle_replies.h"

#include "veldrun_client/src/model/record_codec.h"
#include "veldrun_client/src/model/stock/market_rows.h"
#include "veldrun_client/src/model/stock/stock_api_model.h"
#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/util/date_time.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/util/local_zone.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace veldrun::candle_replies {

namespace {

namespace od = simdjson::ondemand;
using lumo_kline::Decimal;
using record::Json;

// ----------------------------------------------------------------------------
// The tree readers.

TrainingPayload payloadFromTree(const Json& body, bool withLogs)
{
    record::requireObject(body);
    TrainingPayload payload{reader::objectAt<TrainingSessionModel>(body, "session"),
                            reader::objectAt<StockApiModel>(body, "train_data"), std::nullopt};
    if (withLogs) {
        payload.logs = record::readField<std::vector<TrainingTradeLogModel>>(body, "logs", record::required);
    }
    return payload;
}

// ----------------------------------------------------------------------------
// The text readers. Anything they do not take throws HandOver (or a
// simdjson, record or decimal error), which readText turns into nothing.

struct HandOver { };

[[noreturn]] void handOver()
{
    throw HandOver{};
}

bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number's text read once, its JSON grammar checked: the value is
// -?digits * 10^scale while `significant` is at most 19.
struct NumberText {
    std::string_view text;
    std::uint64_t digits = 0;
    long scale = 0;
    // Digits from the first non-zero one (trailing zeros included).
    int significant = 0;
    // The power of ten of the first significant digit.
    long magnitude = 0;
    int exponentDigits = 0;
    bool negative = false;
    // Neither fraction nor exponent.
    bool integerForm = true;

    // Whether the decimal of the text is the decimal of its double: zero, or
    // at most 15 significant digits (so the double's shortest text has the
    // same value) and a magnitude well inside the normal doubles.
    [[nodiscard]] bool decimalIsOwnText() const
    {
        return significant == 0 || (significant <= 15 && exponentDigits <= 4 && magnitude >= -300 && magnitude <= 300);
    }
};

constexpr int kExactDigits = 19;

// The digits in [p, end) from the first non-zero one into `n` (at most the
// first 19 in `digits`).
void addDigits(NumberText& n, const char* p, const char* end)
{
    if (n.significant == 0) {
        while (p < end && *p == '0') {
            ++p;
        }
    }
    const auto count = static_cast<int>(end - p);
    const char* exactEnd = p + std::max(0, std::min(count, kExactDigits - n.significant));
    std::uint64_t digits = n.digits;
    for (; p < exactEnd; ++p) {
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    n.digits = digits;
    n.significant += count;
}

const char* skipDigits(const char* p, const char* end)
{
    while (p < end && isDigit(*p)) {
        ++p;
    }
    return p;
}

// The number that is `token` (a value's raw text without blanks after it)
// in the JSON grammar -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
NumberText scanNumber(std::string_view token)
{
    NumberText n;
    n.text = token;
    const char* p = token.data();
    const char* const end = p + token.size();
    if (p < end && *p == '-') {
        n.negative = true;
        ++p;
    }
    const char* const integer = p;
    p = skipDigits(p, end);
    if (p == integer || (*integer == '0' && p - integer > 1)) {
        handOver();
    }
    const bool zeroInteger = *integer == '0';
    if (!zeroInteger) {
        addDigits(n, integer, p);
    }
    const long integerDigits = zeroInteger ? 0 : p - integer;
    long fractionDigits = 0;
    long leadingFractionZeros = 0;
    if (p < end && *p == '.') {
        n.integerForm = false;
        const char* const fraction = ++p;
        p = skipDigits(p, end);
        if (p == fraction) {
            handOver();
        }
        fractionDigits = p - fraction;
        if (n.significant == 0) {
            const char* first = fraction;
            while (first < p && *first == '0') {
                ++first;
            }
            leadingFractionZeros = first - fraction;
        }
        addDigits(n, fraction, p);
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        n.integerForm = false;
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* const first = p;
        for (; p < end && isDigit(*p); ++p) {
            // Past any exponent the readers take; kept from overflowing.
            if (exponent < 1'000'000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        if (p == first) {
            handOver();
        }
        n.exponentDigits = static_cast<int>(p - first);
        if (negative) {
            exponent = -exponent;
        }
    }
    if (p != end) {
        handOver();
    }
    // Digits after the 19th significant one are not in `digits`.
    n.scale = exponent - fractionDigits + std::max(0L, static_cast<long>(n.significant) - kExactDigits);
    n.magnitude = (integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
    return n;
}

// The double the tree gives: an integer that fits 64 bits converted, any
// other number read as a floating number (both correctly rounded).
double doubleOf(const NumberText& n)
{
    if (n.integerForm && n.significant <= kExactDigits) {
        // -0 is the integer 0.
        const auto magnitude = static_cast<double>(n.digits);
        return n.negative && n.digits != 0 ? -magnitude : magnitude;
    }
    double value = 0;
    const char* end = n.text.data() + n.text.size();
    const auto [ptr, ec] = std::from_chars(n.text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        handOver();
    }
    return value;
}

// A value's raw text without the blanks after it (never empty).
[[gnu::always_inline]] inline std::string_view tokenOf(od::value& value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isJsonBlank(token.back())) {
        token.remove_suffix(1);
    }
    if (token.empty()) {
        handOver();
    }
    return token;
}

bool startsNumber(char c)
{
    return c == '-' || isDigit(c);
}

// A number value, checked.
NumberText numberOf(od::value& value)
{
    const std::string_view token = tokenOf(value);
    if (!startsNumber(token.front())) {
        handOver();
    }
    return scanNumber(token);
}

// Whether the value is null (any other literal hands over).
bool isNull(std::string_view token)
{
    if (token.front() != 'n') {
        return false;
    }
    if (token != "null") {
        handOver();
    }
    return true;
}

bool isNull(od::value& value)
{
    return isNull(tokenOf(value));
}

// A number the tree reader reads must be inside the doubles: the decoder
// fails on one beyond them.
void checkFinite(const NumberText& n)
{
    if (n.magnitude > 300 || n.exponentDigits > 4) {
        (void)doubleOf(n);
    }
}

// A text value without copying it when it holds no escape (stage one has
// checked its bytes already).
std::string_view textOf(od::value& value, std::string_view token)
{
    if (token.size() >= 2 && token.back() == '"' && std::memchr(token.data() + 1, '\\', token.size() - 2) == nullptr) {
        return token.substr(1, token.size() - 2);
    }
    return value.get_string();
}

// A JSON integer that fits 64 bits, or `fallback` for null.
std::int64_t integerOr(od::value& value, std::int64_t fallback)
{
    const std::string_view token = tokenOf(value);
    if (isNull(token)) {
        return fallback;
    }
    if (!startsNumber(token.front())) {
        handOver();
    }
    const NumberText n = scanNumber(token);
    if (!n.integerForm) {
        handOver();
    }
    std::int64_t result = 0;
    const char* end = n.text.data() + n.text.size();
    const auto [ptr, ec] = std::from_chars(n.text.data(), end, result);
    if (ec != std::errc() || ptr != end) {
        handOver();
    }
    return result;
}

// A member's key: its raw text, unescaped only when it holds an escape.
template <class Field>
[[gnu::always_inline]] inline std::string_view keyOf(Field& field)
{
    const char* raw = field.key().raw();
    const char* end = raw;
    while (*end != '"') {
        if (*end == '\\') {
            return field.unescaped_key();
        }
        ++end;
    }
    return {raw, static_cast<std::size_t>(end - raw)};
}

// Whether `token` is a number in JSON grammar without exponent of at most
// 19 characters (a double, always finite).
bool isShortPlainNumber(std::string_view token)
{
    if (token.size() > 19) {
        return false;
    }
    const char* p = token.data();
    const char* const end = p + token.size();
    p += *p == '-' ? 1 : 0;
    const char* const integer = p;
    p = skipDigits(p, end);
    if (p == integer || (*integer == '0' && p - integer > 1)) {
        return false;
    }
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        p = skipDigits(p, end);
        if (p == fraction) {
            return false;
        }
    }
    return p == end;
}

void skipChecked(od::value value);

// Reads a value that is not used, its token at hand, checking it as the
// decoder would.
void skipChecked(od::value& value, std::string_view token)
{
    switch (token.front()) {
    case '{':
        for (od::field field : value.get_object()) {
            const std::string_view key = keyOf(field);
            (void)key;
            skipChecked(field.value());
        }
        break;
    case '[':
        for (od::value element : value.get_array()) {
            skipChecked(element);
        }
        break;
    case '"':
        (void)textOf(value, token);
        break;
    case 't':
    case 'f':
        if (token != "true" && token != "false") {
            handOver();
        }
        break;
    case 'n':
        (void)isNull(token);
        break;
    default:
        if (!startsNumber(token.front())) {
            handOver();
        }
        if (!isShortPlainNumber(token)) {
            checkFinite(scanNumber(token));
        }
        break;
    }
}

// Reads a value that is not used, checking it as the decoder would.
void skipChecked(od::value value)
{
    skipChecked(value, tokenOf(value));
}

// The reply's "message" as the client takes it: a text, or empty for null.
QString messageOf(od::value& value)
{
    if (isNull(value)) {
        return {};
    }
    if (value.type() != od::json_type::string) {
        handOver();
    }
    const std::string_view text = value.get_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A small record through its own tree reader, from the object's text.
template <class R>
R recordOf(od::value& value)
{
    if (value.type() != od::json_type::object) {
        handOver();
    }
    od::object object = value.get_object();
    const std::string_view text = object.raw_json();
    return R::fromJson(Json::parse(text));
}

// A row's number as the tree reader makes its decimal (through its double's
// shortest text): zero (also when absent or null), the number's own digits
// (digits * 10^scale) where the two agree, or the shortest text of its
// double. Decimals are made where they are kept.
struct RowNumber {
    // As wide as the scale: a copy of the whole is two plain words, not
    // overlapping reads of 13 bytes just written (which stall).
    enum class Kind : std::int32_t { zero, scaled, viaDouble };

    // The digits, or the bits of the double (viaDouble).
    std::int64_t digits = 0;
    std::int32_t scale = 0;
    Kind kind = Kind::zero;

    double value() const { return std::bit_cast<double>(digits); }
};

__extension__ using UInt128 = unsigned __int128;

// 10^0 to 10^19.
constexpr auto kPowersOfTen64 = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();

// What a number of 16 or 17 significant digits, digits * 10^exponent, is
// to a double `value` (positive) given as its correctly rounded double, or
// only close to that unless `proven`.
enum class LongNumber {
    // The shortest text of `value` (its to_chars form) has these digits.
    shortest,
    // Some other text is the shortest.
    notShortest,
    // `value` is not shown to be the number's double.
    notItsDouble,
};

// The number rounds to `value` when it lies strictly inside the bounds of
// the numbers that round to it. Its digits are the shortest text of
// `value` when those bounds lie strictly between two neighbours on the
// grid of 10^(exponent + 1) (no shorter text reads back as `value`) and
// the number is less than half a step of 10^exponent from `value` (the
// one of its length nearest to it). Anything closer to a bound, a whole
// number written with zeros after its digits (to_chars writes those in
// full), a subnormal and anything past 128 bits is not shortest.
LongNumber longNumberOf(std::uint64_t digits, int exponent, double value, bool proven)
{
    const LongNumber notShortest = proven ? LongNumber::notShortest : LongNumber::notItsDouble;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // value = m * 2^q.
    const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
    const int q = biased - 1075;
    const int leftShift = std::max(-q, 0);
    const int rightShift = std::max(q, 0);
    // 10/3 > log2(10): the bits of 10^-exponent, over-counted.
    const int tenBits = (-exponent * 10 + 2) / 3;
    if (biased == 0 || biased == 0x7ff || exponent > 0 || exponent < -19 || 67 + leftShift > 127 ||
        56 + rightShift + tenBits > 127) {
        return notShortest;
    }
    // Both sides in quarters and times 10^-exponent * 2^-q, as integers: a
    // decimal 4x * 10^exponent is 4x << -q, a number y * 2^q / 4 is
    // y * 10^-exponent << q.
    const std::uint64_t ten = kPowersOfTen64[static_cast<std::size_t>(-exponent)];
    const auto decimal = [&](std::uint64_t quarters) { return UInt128{quarters} << leftShift; };
    const auto number = [&](std::uint64_t quarters) { return (UInt128{quarters} * ten) << rightShift; };
    // The bounds: half a step either way, a quarter below a power of two.
    const UInt128 lowerBound = number(4 * m - (fraction == 0 && biased > 1 ? 1 : 2));
    const UInt128 upperBound = number(4 * m + 2);
    const UInt128 own = decimal(4 * digits);
    if (!proven && (own <= lowerBound || own >= upperBound)) {
        return LongNumber::notItsDouble;
    }
    const std::uint64_t coarse = digits - digits % 10;
    const UInt128 exact = number(4 * m);
    const UInt128 halfStep = decimal(2);
    const bool shortest = decimal(4 * coarse) < lowerBound && decimal(4 * (coarse + 10)) > upperBound &&
        own < exact + halfStep && exact < own + halfStep;
    return shortest ? LongNumber::shortest : LongNumber::notShortest;
}

constexpr std::uint64_t kSixteenDigits = 1'000'000'000'000'000;
constexpr std::uint64_t kEighteenDigits = 100'000'000'000'000'000;

// The row number of 16 or 17 significant digits times 10^exponent, the
// number `token` (-digits when negative), and its double: `value` when
// `proven`, else read from the token where `value` is not shown to be it.
RowNumber longRowNumber(std::string_view token, std::uint64_t digits, long exponent, bool negative, double& value,
                        bool proven)
{
    LongNumber kind = longNumberOf(digits, static_cast<int>(exponent), std::abs(value), proven);
    if (kind == LongNumber::notItsDouble) {
        const char* end = token.data() + token.size();
        const auto [ptr, ec] = std::from_chars(token.data(), end, value);
        if (ec != std::errc() || ptr != end) {
            handOver();
        }
        kind = longNumberOf(digits, static_cast<int>(exponent), std::abs(value), true);
    }
    if (kind == LongNumber::shortest) {
        const auto magnitude = static_cast<std::int64_t>(digits);
        return {.digits = negative ? -magnitude : magnitude,
                .scale = static_cast<std::int32_t>(exponent),
                .kind = RowNumber::Kind::scaled};
    }
    return {.digits = std::bit_cast<std::int64_t>(value), .kind = RowNumber::Kind::viaDouble};
}

// The row number of a scanned number and, given `asDouble`, its double.
RowNumber rowNumberOf(const NumberText& n, double* asDouble)
{
    if (asDouble != nullptr) {
        *asDouble = doubleOf(n);
    }
    if (!n.decimalIsOwnText()) {
        double value = asDouble != nullptr ? *asDouble : doubleOf(n);
        if (n.significant <= 17 && n.digits >= kSixteenDigits && n.digits < kEighteenDigits) {
            return longRowNumber(n.text, n.digits, n.scale, n.negative, value, true);
        }
        return {.digits = std::bit_cast<std::int64_t>(value), .kind = RowNumber::Kind::viaDouble};
    }
    if (n.significant == 0) {
        return {};
    }
    const auto digits = static_cast<std::int64_t>(n.digits);
    return {.digits = n.negative ? -digits : digits,
            .scale = static_cast<std::int32_t>(n.scale),
            .kind = RowNumber::Kind::scaled};
}

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;

// Whether all eight characters of `chunk` are digits.
bool allEightDigits(std::uint64_t chunk)
{
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
    return ((chunk & kHighNibbles) | (((chunk + 0x0606060606060606) & kHighNibbles) >> 4)) == 0x3333333333333333;
}

// The value of the first `count` (1 to 8) characters of `chunk` (in text
// order), digits.
std::uint64_t valueOfDigits(std::uint64_t chunk, int count)
{
    // The digits' values (a borrow starts only past them), moved up so that
    // zeros lead.
    std::uint64_t value = (chunk - kZeroCharacters) << (8 * (8 - count));
    value = value * 10 + (value >> 8);
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    return (((value & kPairs) * (100 + (1000000ULL << 32))) + (((value >> 16) & kPairs) * (1 + (10000ULL << 32)))) >>
        32;
}

// Reads the digits in [p, end) up to the first other character into
// `digits` (times ten for each; only their count means anything past 19
// digits): eight at a time while eight more in the text are all digits.
[[gnu::always_inline]] inline const char* readDigits(const char* p, const char* end, std::uint64_t& digits)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, p, sizeof chunk);
            if (!allEightDigits(chunk)) {
                break;
            }
            digits = digits * 100'000'000 + valueOfDigits(chunk, 8);
            p += 8;
        }
    }
    for (; p < end && isDigit(*p); ++p) {
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return p;
}

// The row number of a number value's token and, given `asDouble`, the
// tree's double of it. The usual form (no exponent, at most 19 digits) is
// read in one pass: with at most 15 significant digits its decimal is its
// own text, and its double one exact integer divided by an exact power of
// ten (correctly rounded); with 16 or 17 its own text where that is the
// shortest text of its double. Any other goes through scanNumber.
RowNumber rowNumberOf(std::string_view token, double* asDouble)
{
    const char* p = token.data();
    const char* const end = p + token.size();
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    const char* const integer = p;
    std::uint64_t digits = 0;
    p = readDigits(p, end, digits);
    const auto integerDigits = p - integer;
    long fractionDigits = -1;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        p = readDigits(p, end, digits);
        fractionDigits = p - fraction;
    }
    const bool usual = p == end && integerDigits > 0 && (*integer != '0' || integerDigits == 1) &&
        fractionDigits != 0 && integerDigits + std::max(0L, fractionDigits) <= 19;
    if (!usual || digits >= kEighteenDigits) {
        return rowNumberOf(scanNumber(token), asDouble);
    }
    const long scale = std::max(0L, fractionDigits);
    if (digits >= kSixteenDigits) {
        // Correctly rounded from an exact integer and an exact power of ten;
        // else rounded twice (through the wider long double, if any), which
        // may miss by a step: checked.
        double value = digits <= (std::uint64_t{1} << 53)
            ? static_cast<double>(digits) / kExactPowersOfTen[scale]
            : static_cast<double>(static_cast<long double>(digits) / static_cast<long double>(kExactPowersOfTen[scale]));
        value = negative ? -value : value;
        const RowNumber number =
            longRowNumber(token, digits, -scale, negative, value, digits <= (std::uint64_t{1} << 53));
        if (asDouble != nullptr) {
            *asDouble = value;
        }
        return number;
    }
    if (asDouble != nullptr) {
        // -0 is the integer 0; -0.0 the double -0.
        const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[scale];
        *asDouble = negative && (digits != 0 || fractionDigits > 0) ? -magnitude : magnitude;
    }
    if (digits == 0) {
        return {};
    }
    // Without trailing zeros ("20.0" is 20), the decimal's own form.
    long exponent = -scale;
    while (exponent < 0 && digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    const auto value = static_cast<std::int64_t>(digits);
    return {.digits = negative ? -value : value,
            .scale = static_cast<std::int32_t>(exponent),
            .kind = RowNumber::Kind::scaled};
}

[[gnu::always_inline]] inline Decimal decimalOf(const RowNumber& n)
{
    switch (n.kind) {
    case RowNumber::Kind::scaled:
        return Decimal::fromScaled(n.digits, n.scale);
    case RowNumber::Kind::viaDouble:
        return market_rows::toDecimal(n.value(), "");
    case RowNumber::Kind::zero:
        break;
    }
    return Decimal();
}

// The members of a row, told apart by length first.
enum class RowKey {
    open,
    high,
    low,
    close,
    vol,
    amount,
    change,
    pctChg,
    turnover,
    volRatio,
    amplitude,
    tradeDate,
    fullTime,
    other
};

// The first six members are required numbers.
constexpr unsigned kRequiredNumbers = (1U << 6) - 1;

// The list a row is read from.
enum class RowList { history, training };

// One row as read: the numbers of its candle, its dates and, for a training
// payload, the doubles the tree reader computes the averages with.
struct RowValues {
    // By RowKey, open to amplitude.
    std::array<RowNumber, static_cast<std::size_t>(RowKey::amplitude) + 1> numbers;
    double closeValue = 0;
    double amountValue = 0;
    double volValue = 0;
    std::string_view tradeDate;
    // "full_time": the minute row's own date.
    std::string_view fullTime;
    bool minute = false;
    // The time of the row's date: "full_time" for a minute row, else
    // "trade_date".
    std::int64_t ts = 0;
};

// One parser, one padded copy of the body (simdjson reads a few bytes past
// the end of the text) and the rows being read per thread, kept for the next
// reply.
struct TextParser {
    od::parser parser;
    std::string padded;
    // The rows of the list being read.
    std::vector<RowValues> rows;

    static TextParser& local()
    {
        thread_local TextParser instance;
        return instance;
    }

    od::document iterate(std::string_view body)
    {
        padded.reserve(body.size() + simdjson::SIMDJSON_PADDING);
        padded.assign(body);
        return parser.iterate(simdjson::padded_string_view(padded.data(), padded.size(), padded.capacity()));
    }
};


RowKey rowKeyOf(std::string_view key)
{
    switch (key.size()) {
    case 3:
        return key == "low" ? RowKey::low : key == "vol" ? RowKey::vol : RowKey::other;
    case 4:
        return key == "open" ? RowKey::open : key == "high" ? RowKey::high : RowKey::other;
    case 5:
        return key == "close" ? RowKey::close : RowKey::other;
    case 6:
        return key == "amount" ? RowKey::amount : key == "change" ? RowKey::change : RowKey::other;
    case 7:
        return key == "pct_chg" ? RowKey::pctChg : RowKey::other;
    case 8:
        return key == "turnover" ? RowKey::turnover : RowKey::other;
    case 9:
        return key == "vol_ratio" ? RowKey::volRatio
            : key == "amplitude"  ? RowKey::amplitude
            : key == "full_time"  ? RowKey::fullTime
                                  : RowKey::other;
    case 10:
        return key == "trade_date" ? RowKey::tradeDate : RowKey::other;
    default:
        return RowKey::other;
    }
}

RowNumber& numberAt(RowValues& row, RowKey key)
{
    return row.numbers[static_cast<std::size_t>(key)];
}

const RowNumber& numberOf(const RowValues& row, RowKey key)
{
    return row.numbers[static_cast<std::size_t>(key)];
}

// A row member's key as the last row had it at the same place: a key of
// the same text (its closing quote included, at most 16 bytes) is the same
// member. Keys are read 16 bytes at a time (the padded body has room).
class KeyMemo {
public:
    // The memo of the raw key text (after its opening quote) of `key`;
    // none for a key with an escape or longer than 15 characters.
    static KeyMemo of(const char* raw, RowKey key)
    {
        KeyMemo memo;
        std::size_t length = 0;
        while (length < 16 && raw[length] != '"' && raw[length] != '\\') {
            ++length;
        }
        if (length >= 16 || raw[length] != '"') {
            return memo;
        }
        // With the quote.
        ++length;
        memo.lowMask_ = length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
        memo.highMask_ = length <= 8 ? 0
            : length == 16           ? ~std::uint64_t{0}
                                     : (std::uint64_t{1} << (8 * (length - 8))) - 1;
        memo.low_ = load(raw) & memo.lowMask_;
        memo.high_ = load(raw + 8) & memo.highMask_;
        memo.key_ = key;
        return memo;
    }

    // The member of the raw key text, when it is the memo's.
    [[nodiscard]] bool matches(const char* raw) const
    {
        return lowMask_ != 0 && (load(raw) & lowMask_) == low_ && (load(raw + 8) & highMask_) == high_;
    }
    [[nodiscard]] RowKey key() const { return key_; }

private:
    static std::uint64_t load(const char* p)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        return bytes;
    }

    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
    // No memo while zero.
    std::uint64_t lowMask_ = 0;
    std::uint64_t highMask_ = 0;
    RowKey key_ = RowKey::other;
};

// The keys of the last row read, by their place in it.
using KeyMemos = std::array<KeyMemo, 16>;

// The row member of a key no memo holds (the first row's, an unknown one),
// out of the row walk's loop.
[[gnu::noinline]] RowKey memberKey(od::field& field)
{
    return rowKeyOf(keyOf(field));
}

// Reads a row of `list` into `row` (fresh). A training row also keeps the
// doubles of close, amount and vol, and one with "full_time" is a minute row
// dated by it; a history row is dated by its "trade_date" alone.
void readRow(od::value element, RowValues& row, RowList list, KeyMemos& memos)
{
    const bool training = list == RowList::training;
    std::size_t place = 0;
    unsigned required = 0;
    bool hasTradeDate = false;
    // A minute row's "trade_date" gives way to "full_time" (any value).
    bool tradeDateIsText = true;
    // By reference: copies of the iterator's values cost more than the reads.
    for (auto&& member : element.get_object()) {
        if (member.error() != simdjson::SUCCESS) {
            handOver();
        }
        od::field& field = member.value_unsafe();
        const char* const raw = field.key().raw();
        KeyMemo* const memo = place < memos.size() ? &memos[place] : nullptr;
        ++place;
        RowKey key = RowKey::other;
        if (memo != nullptr && memo->matches(raw)) {
            key = memo->key();
        } else {
            key = memberKey(field);
            if (memo != nullptr) {
                *memo = KeyMemo::of(raw, key);
            }
        }
        od::value& value = field.value();
        switch (key) {
        case RowKey::tradeDate: {
            const std::string_view token = tokenOf(value);
            hasTradeDate = !isNull(token);
            tradeDateIsText = !hasTradeDate || token.front() == '"';
            if (hasTradeDate && tradeDateIsText) {
                row.tradeDate = textOf(value, token);
            } else if (hasTradeDate) {
                skipChecked(value, token);
            }
            break;
        }
        case RowKey::fullTime: {
            const std::string_view token = tokenOf(value);
            if (!training) {
                skipChecked(value, token);
                break;
            }
            row.minute = !isNull(token);
            if (row.minute) {
                if (token.front() != '"') {
                    handOver();
                }
                row.fullTime = textOf(value, token);
            }
            break;
        }
        case RowKey::other:
            skipChecked(value, tokenOf(value));
            break;
        default: {
            const auto index = static_cast<unsigned>(key);
            const std::string_view token = tokenOf(value);
            RowNumber& target = numberAt(row, key);
            if (!startsNumber(token.front())) {
                // Only the optional numbers may be null (zero).
                if (index < 6 || !isNull(token)) {
                    handOver();
                }
                target = RowNumber();
                break;
            }
            double* asDouble = nullptr;
            if (training) {
                asDouble = key == RowKey::close ? &row.closeValue
                    : key == RowKey::amount     ? &row.amountValue
                    : key == RowKey::vol        ? &row.volValue
                                                : nullptr;
            }
            target = rowNumberOf(token, asDouble);
            if (index < 6) {
                required |= 1U << index;
            }
            break;
        }
        }
    }
    const bool dated = row.minute || (hasTradeDate && tradeDateIsText);
    if (!dated || required != kRequiredNumbers) {
        handOver();
    }
    // Here rather than with the candle: the zone lookup locks, and a lock
    // waits for the candle's pending writes.
    row.ts = DateUtil::dateToTimestampMs(row.minute ? row.fullTime : row.tradeDate);
}

std::optional<Decimal> optionalDecimal(const std::optional<double>& value, const char* field)
{
    return value ? std::optional<Decimal>(market_rows::toDecimal(*value, field)) : std::nullopt;
}

// The fields of a row's candle; a minute row's change against the previous
// close and the averages come in as doubles, as the tree reader computes
// them.
lumo_kline::CandleFields fieldsOf(const RowValues& row, const std::optional<double>& change,
                                  const std::optional<double>& pctChg, const std::optional<double>& average,
                                  const std::optional<double>& running)
{
    lumo_kline::CandleFields fields{
        .ts = row.ts,
        .o = decimalOf(numberOf(row, RowKey::open)),
        .h = decimalOf(numberOf(row, RowKey::high)),
        .l = decimalOf(numberOf(row, RowKey::low)),
        .c = decimalOf(numberOf(row, RowKey::close)),
        .v = decimalOf(numberOf(row, RowKey::vol)),
        .prechange = change ? market_rows::toDecimal(*change, "change") : decimalOf(numberOf(row, RowKey::change)),
        .perPrechange = pctChg ? market_rows::toDecimal(*pctChg, "pct_chg") : decimalOf(numberOf(row, RowKey::pctChg)),
        .turnover = decimalOf(numberOf(row, RowKey::turnover)),
        .volumeRate = decimalOf(numberOf(row, RowKey::volRatio)),
        .amplitude = decimalOf(numberOf(row, RowKey::amplitude)),
        .vc = decimalOf(numberOf(row, RowKey::amount)),
        .vcq = std::nullopt,
        .avePrice = optionalDecimal(average, "ave_price"),
        .sumAvePrice = optionalDecimal(running, "sum_ave_price"),
    };
    fields.vcq = fields.vc;
    return fields;
}

// The candles of one reply in one allocation: each candle's pointer keeps
// the whole block (one allocation for the list instead of one per candle).
class CandleBlock {
public:
    explicit CandleBlock(std::size_t capacity) : slots_(new Slot[capacity]), capacity_(capacity) { }
    CandleBlock(const CandleBlock&) = delete;
    CandleBlock& operator=(const CandleBlock&) = delete;
    ~CandleBlock()
    {
        for (std::size_t i = size_; i > 0; --i) {
            at(i - 1)->~CandleModel();
        }
    }

    // Builds the next candle (at most `capacity` of them) of the fields
    // `make()` gives, made straight into the candle's argument.
    template <class Make>
    lumo_kline::CandleModel* add(Make&& make)
    {
        if (size_ == capacity_) {
            throw std::length_error("candle block full");
        }
        // The cache lines of a candle a few ahead, for writing: each candle
        // spans many lines of fresh memory.
        if (size_ + kPrefetchAhead < capacity_) {
            const std::byte* ahead = slots_[size_ + kPrefetchAhead].bytes;
            for (std::size_t offset = 0; offset < sizeof(Slot); offset += kCacheLine) {
                __builtin_prefetch(ahead + offset, 1);
            }
        }
        auto* candle = new (slots_[size_].bytes) lumo_kline::CandleModel(make());
        ++size_;
        return candle;
    }

    // A candle built already.
    lumo_kline::CandleModel* at(std::size_t i)
    {
        return std::launder(reinterpret_cast<lumo_kline::CandleModel*>(slots_[i].bytes));
    }

private:
    static constexpr std::size_t kPrefetchAhead = 4;
    static constexpr std::size_t kCacheLine = 64;

    struct Slot {
        alignas(lumo_kline::CandleModel) std::byte bytes[sizeof(lumo_kline::CandleModel)];
    };

    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// Candles of the fields `make(i)` gives for i below `count`, in one block.
template <class Make>
lumo_kline::CandleList candlesOf(std::size_t count, Make&& make)
{
    lumo_kline::CandleList candles;
    if (count == 0) {
        return candles;
    }
    const auto block = std::make_shared<CandleBlock>(count);
    for (std::size_t i = 0; i < count; ++i) {
        block->add([&] { return make(i); });
    }
    // The pointers after the candles: each takes a reference with a locked
    // instruction, which would wait for the candles' writes to fresh memory.
    candles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        candles.emplace_back(block, block->at(i));
    }
    return candles;
}

constexpr std::size_t kRowsAhead = 4;

// The rows of a list: each row read into the thread's list of rows.
void readRows(od::value list, std::vector<RowValues>& rows, RowList kind)
{
    rows.clear();
    KeyMemos memos;
    // TZ read once for the list's dates.
    const LocalZone::Pin zone;
    for (od::value element : list.get_array()) {
        // A row a few ahead, for writing, where the list has room already.
        if (rows.size() + kRowsAhead < rows.capacity()) {
            const auto* ahead = reinterpret_cast<const std::byte*>(rows.data() + rows.size() + kRowsAhead);
            for (std::size_t offset = 0; offset < sizeof(RowValues); offset += 64) {
                __builtin_prefetch(ahead + offset, 1);
            }
        }
        readRow(element, rows.emplace_back(), kind, memos);
    }
}

// The rows of a training payload's "data" with the averages and, for minute
// rows, the change against the previous close.
lumo_kline::CandleList trainingCandles(std::vector<RowValues>& rows, std::optional<double> preClose)
{
    double amountSum = 0;
    double volumeSum = 0;
    return candlesOf(rows.size(), [&](std::size_t i) {
        RowValues& row = rows[i];
        const double close = row.closeValue;
        const double amount = row.amountValue;
        const double vol = row.volValue;
        std::optional<double> change;
        std::optional<double> pctChg;
        if (row.minute && preClose && *preClose != 0) {
            change = close - *preClose;
            pctChg = *change / *preClose * 100;
        }
        const double average = vol > 0 ? amount / vol : close;
        amountSum += amount;
        volumeSum += vol;
        const double running = volumeSum > 0 ? amountSum / volumeSum : close;
        return fieldsOf(row, change, pctChg, average, running);
    });
}

StockApiModel trainDataOf(od::value& value)
{
    if (value.type() != od::json_type::object) {
        handOver();
    }
    std::vector<RowValues>& rows = TextParser::local().rows;
    rows.clear();
    std::optional<StockInfoModel> info;
    std::optional<std::string> start;
    std::optional<double> preClose;
    for (od::field field : value.get_object()) {
        const std::string_view key = keyOf(field);
        od::value entry = field.value();
        if (key == "data") {
            rows.clear();
            // Anything but a list holds no rows.
            if (entry.type() != od::json_type::array) {
                skipChecked(entry);
                continue;
            }
            readRows(entry, rows, RowList::training);
        } else if (key == "stock_info") {
            info.reset();
            if (!isNull(entry)) {
                info = recordOf<StockInfoModel>(entry);
            }
        } else if (key == "train_start_date") {
            start.reset();
            if (!isNull(entry)) {
                start = std::string(std::string_view(entry.get_string()));
            }
        } else if (key == "pre_close") {
            preClose.reset();
            if (!isNull(entry)) {
                preClose = doubleOf(numberOf(entry));
            }
        } else if (key == "pre_days") {
            (void)integerOr(entry, 0);
        } else {
            skipChecked(entry);
        }
    }
    if (!info || !start) {
        handOver();
    }
    return StockApiModel(std::move(*info), trainingCandles(rows, preClose), std::move(*start), preClose.value_or(0.0));
}

// Runs `read` over the body's root object; nothing when it hands the body
// over, fails, or text follows the object.
template <class T, class Read>
std::optional<HttpClient::TextRead<T>> readText(std::string_view body, Read&& read)
{
    try {
        od::document document = TextParser::local().iterate(body);
        QString message;
        std::optional<T> data = read(document.get_object(), message);
        const char* after = nullptr;
        if (!data || document.current_location().get(after) == simdjson::SUCCESS) {
            return std::nullopt;
        }
        return HttpClient::TextRead<T>{std::move(*data), std::move(message)};
    } catch (const HandOver&) {
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<HttpClient::TextRead<TrainingPayload>> payloadFromText(std::string_view body, bool withLogs)
{
    return readText<TrainingPayload>(body, [&](od::object root, QString& message) -> std::optional<TrainingPayload> {
        std::optional<TrainingSessionModel> session;
        std::optional<StockApiModel> trainData;
        std::optional<std::vector<TrainingTradeLogModel>> logs;
        for (od::field field : root) {
            const std::string_view key = keyOf(field);
            od::value value = field.value();
            if (key == "session") {
                session.reset();
                if (!isNull(value)) {
                    session = recordOf<TrainingSessionModel>(value);
                }
            } else if (key == "train_data") {
                trainData.reset();
                if (!isNull(value)) {
                    trainData = trainDataOf(value);
                }
            } else if (key == "logs" && withLogs) {
                logs.reset();
                if (!isNull(value)) {
                    if (value.type() != od::json_type::array) {
                        handOver();
                    }
                    od::array list = value.get_array();
                    const std::string_view text = list.raw_json();
                    logs = record::Codec<std::vector<TrainingTradeLogModel>>::read(Json::parse(text));
                }
            } else if (key == "message") {
                message = messageOf(value);
            } else {
                skipChecked(value);
            }
        }
        if (!session || !trainData || (withLogs && !logs)) {
            return std::nullopt;
        }
        return TrainingPayload{std::move(*session), std::move(*trainData), std::move(logs)};
    });
}

} // namespace

std::optional<StockHistoryModel> historyFromTree(const Json& body)
{
    return reader::object<StockHistoryModel>(body);
}

std::optional<TrainingPayload> startFromTree(const Json& body)
{
    return payloadFromTree(body, false);
}

std::optional<TrainingPayload> detailFromTree(const Json& body)
{
    return payloadFromTree(body, true);
}

std::optional<HttpClient::TextRead<StockHistoryModel>> historyFromText(std::string_view body)
{
    return readText<StockHistoryModel>(body, [](od::object root, QString& message) -> std::optional<StockHistoryModel> {
        std::vector<RowValues>& rows = TextParser::local().rows;
        rows.clear();
        std::int64_t page = 1;
        for (od::field field : root) {
            const std::string_view key = keyOf(field);
            od::value value = field.value();
            if (key == "items") {
                rows.clear();
                // Anything but a list holds no rows.
                if (value.type() != od::json_type::array) {
                    skipChecked(value);
                    continue;
                }
                readRows(value, rows, RowList::history);
            } else if (key == "page") {
                page = integerOr(value, 1);
            } else if (key == "size") {
                (void)integerOr(value, 100);
            } else if (key == "message") {
                message = messageOf(value);
            } else {
                skipChecked(value);
            }
        }
        const auto none = std::optional<double>();
        return StockHistoryModel(
            page, candlesOf(rows.size(), [&](std::size_t i) { return fieldsOf(rows[i], none, none, none, none); }));
    });
}

std::optional<HttpClient::TextRead<TrainingPayload>> startFromText(std::string_view body)
{
    return payloadFromText(body, false);
}

std::optional<HttpClient::TextRead<TrainingPayload>> detailFromText(std::string_view body)
{
    return payloadFromText(body, true);
}

} // namespace veldrun::candle_replies
