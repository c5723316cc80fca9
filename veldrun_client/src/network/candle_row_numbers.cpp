#include "veldrun_client/src/network/candle_row_numbers.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace veldrun::candle_text {

namespace {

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

} // namespace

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
    if (!decimalIsOwnText(n)) {
        double value = asDouble != nullptr ? *asDouble : doubleOf(n);
        if (n.significant <= 17 && n.digits >= kSixteenDigits && n.digits < kEighteenDigits) {
            return longRowNumber(n.text, n.digits, n.scale(), n.negative, value, true);
        }
        return {.digits = std::bit_cast<std::int64_t>(value), .kind = RowNumber::Kind::viaDouble};
    }
    if (n.significant == 0) {
        return {};
    }
    const auto digits = static_cast<std::int64_t>(n.digits);
    return {.digits = n.negative ? -digits : digits,
            .scale = static_cast<std::int32_t>(n.scale()),
            .kind = RowNumber::Kind::scaled};
}

} // namespace veldrun::candle_text
