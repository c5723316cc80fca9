#pragma once
// A candle row's numbers as the tree reader makes their decimals, read from
// their tokens: the usual form (no exponent, at most 19 digits) in one pass,
// any other through the number scanner.

#include "lumo_kline/src/model/decimal.h"
#include "veldrun_client/src/model/market/market_rows.h"
#include "veldrun_client/src/network/candle_json_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veldrun::candle_text {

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

constexpr std::uint64_t kSixteenDigits = 1'000'000'000'000'000;
constexpr std::uint64_t kEighteenDigits = 100'000'000'000'000'000;

// The row number of 16 or 17 significant digits times 10^exponent, the
// number `token` (-digits when negative), and its double: `value` when
// `proven`, else read from the token where `value` is not shown to be it.
RowNumber longRowNumber(std::string_view token, std::uint64_t digits, long exponent, bool negative, double& value,
                        bool proven);

// The row number of a scanned number and, given `asDouble`, its double.
RowNumber rowNumberOf(const NumberText& n, double* asDouble);

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;

// Whether all eight characters of `chunk` are digits.
inline bool allEightDigits(std::uint64_t chunk)
{
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
    return ((chunk & kHighNibbles) | (((chunk + 0x0606060606060606) & kHighNibbles) >> 4)) == 0x3333333333333333;
}

// The value of the first `count` (1 to 8) characters of `chunk` (in text
// order), digits.
inline std::uint64_t valueOfDigits(std::uint64_t chunk, int count)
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
inline RowNumber rowNumberOf(std::string_view token, double* asDouble)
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
            : static_cast<double>(static_cast<long double>(digits) /
                                  static_cast<long double>(kExactPowersOfTen[scale]));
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

[[gnu::always_inline]] inline lumo_kline::Decimal decimalOf(const RowNumber& n)
{
    switch (n.kind) {
    case RowNumber::Kind::scaled:
        return lumo_kline::Decimal::fromScaled(n.digits, n.scale);
    case RowNumber::Kind::viaDouble:
        return market_rows::toDecimal(n.value(), "");
    case RowNumber::Kind::zero:
        break;
    }
    return lumo_kline::Decimal();
}

} // namespace veldrun::candle_text
