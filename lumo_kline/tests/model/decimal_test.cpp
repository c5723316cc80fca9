/*
 * Pins down a decimal number type through its text: values are made by parsing, from a scaled
 * integer, from a double or by arithmetic, then compared with literals or with the same number
 * parsed. The first test ties parsing and printing to fixed strings, which lets the later ones use
 * both as a yardstick. The idea running through the tables is that a number has one form, so
 * equality, hash and text agree however it was made. Many inputs sit just inside or just past 18
 * digits, 64 bits or 2^53, where storage or rounding can change. The tests share no state and need
 * no order.
 */
#include "lumo_kline/src/model/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumo_kline {
namespace {

TEST(DecimalTest, ParsesDecimalText)
{
    // An empty exact text can stand for rejection because a number never prints as an empty
    // string, zero included.
    struct Case {
        std::string text;
        std::string exact; // empty: rejected
    };
    // Accepted texts come back as plain digits: no exponent, no trailing zeros, no plus sign and
    // no minus on zero. Whitespace around a number is allowed, inside it is not. The text 2.5e-999
    // equals 25 times 10^-1000, so it prints 1000 decimals: 998 zeros and then 25. The last entry
    // is well formed yet refused, because its exponent is too large.
    const std::vector<Case> cases = {
        { "0", "0" },
        { "-12.50", "-12.5" },
        { "+3", "3" },
        { "  7.25\n", "7.25" },
        { ".5", "0.5" },
        { "5.", "5" },
        { "1e3", "1000" },
        { "1.5E-3", "0.0015" },
        { "-2.5e+2", "-250" },
        { "000123.4500", "123.45" },
        // Lowest terms through twos, fives and tens, up to 18 digits and past them.
        { "0.125", "0.125" },
        { "-0.04", "-0.04" },
        { "12.5e-3", "0.0125" },
        { "-0", "0" },
        { "0.000e5", "0" },
        { "1e18", "1000000000000000000" },
        { "1e19", "10000000000000000000" },
        { "123456789012345678", "123456789012345678" },
        { "1234567890123456789", "1234567890123456789" },
        { "0.000000000000000001", "0.000000000000000001" },
        { "1e-19", "0.0000000000000000001" },
        { "9223372036854775807", "9223372036854775807" },
        { "-92233720368547758.08e2", "-9223372036854775808" },
        { "2.5e-999", "0." + std::string(998, '0') + "25" },
        { "", "" },
        { "-", "" },
        { ".", "" },
        { "abc", "" },
        { "1e", "" },
        { "1.2.3", "" },
        { "1 2", "" },
        { "0x10", "" },
        { "NaN", "" },
        { "1e999999999", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::tryParse(c.text);
        // Both entry points must agree on a bad text: tryParse reports it with an empty optional,
        // parse with an exception.
        if (c.exact.empty()) {
            EXPECT_FALSE(d.has_value());
            EXPECT_THROW(Decimal::parse(c.text), DecimalFormatException);
        } else {
            // An ASSERT rather than an EXPECT, since the next line dereferences the optional. A
            // failure here leaves the whole test, so the remaining cases do not run.
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->toString(), c.exact);
        }
    }
}

TEST(DecimalTest, FromScaledEqualsTheParsedText)
{
    // A case stands for mantissa times 10^exponent: 2007 with -2 is 20.07, and 1000 with -3 is 1.
    struct Case {
        std::int64_t mantissa;
        int exponent;
    };
    // Several entries straddle a limit. 922337203685477580 times 10 is 9223372036854775800 and
    // still fits a signed 64-bit integer, while 922337203685477581 times 10 is
    // 9223372036854775810, three past the maximum. Others need reduction first, such as 10 with
    // exponent 18, or a zero whose exponent must not leave a trace.
    const std::vector<Case> cases = {
        { 0, 0 },
        { 0, 9000 },
        { 0, -9000 },
        { 2007, -2 },
        { -34, -2 },
        { 16016710, -1 },
        { 1000, -3 },
        { 125, -3 },
        { -4, -2 },
        { 65535, 0 },
        { 65536, 0 },
        { -65536, -4 },
        { 31761135929999996, -9 },
        { 999999999999999999, -18 },
        { 1, -18 },
        { 1, -19 },
        { 5, -25 },
        { 1, 18 },
        { 10, 18 },
        { 922337203685477580, 1 },
        { 922337203685477581, 1 },
        { INT64_MAX, 0 },
        { INT64_MAX, -7 },
        { INT64_MIN, 0 },
        { INT64_MIN, -3 },
        { -25, -300 },
        { 123456789012345, 285 },
        { 7, 10000 },
        { 7, -10000 },
    };
    for (const Case& c : cases) {
        // The same number is spelled for the parser without any arithmetic, so -34 and -2 become
        // "-34e-2". The expected value therefore doesn't depend on the scaling under test.
        const std::string text = std::to_string(c.mantissa) + "e" + std::to_string(c.exponent);
        SCOPED_TRACE(text);
        const Decimal scaled = Decimal::fromScaled(c.mantissa, c.exponent);
        const Decimal parsed = Decimal::parse(text);
        EXPECT_EQ(scaled, parsed);
        EXPECT_EQ(scaled.toString(), parsed.toString());
        // Equal values must also hash alike, or a hashed container could hold the same number
        // twice.
        EXPECT_EQ(scaled.hash(), parsed.hash());
        // Values made either way take part in sums and copies alike.
        EXPECT_EQ(Decimal(scaled) + Decimal::parse("0.5"), parsed + Decimal::parse("0.5"));
    }
    // The exponent limit is inclusive: 10000 and -10000 are accepted in the table above, one step
    // further throws on either side.
    EXPECT_THROW(Decimal::fromScaled(1, 10001), DecimalFormatException);
    EXPECT_THROW(Decimal::fromScaled(1, -10001), DecimalFormatException);
}

TEST(DecimalTest, FromDoubleUsesTheShortestText)
{
    // The double nearest to 0.1 is not exactly a tenth. The conversion takes the shortest digits
    // that read back to the same double, so the result is 0.1 and not the long binary expansion.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(-2.0).toString(), "-2");
    EXPECT_EQ(Decimal::fromDouble(1e21).toString(), "1000000000000000000000");
    // The smallest positive double is compared as a value, which avoids writing out its hundreds
    // of decimals.
    EXPECT_EQ(Decimal::fromDouble(5e-324), Decimal::parse("5e-324"));
    // NaN and the infinities have no decimal value, so they throw instead of turning into zero or
    // some large number.
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), DecimalFormatException);
    EXPECT_THROW(Decimal::fromDouble(-INFINITY), DecimalFormatException);
}

TEST(DecimalTest, NearestDoubleIsCorrectlyRounded)
{
    struct Case {
        std::string text;
        double expected;
    };
    // From 2^53 = 9007199254740992 upwards doubles are 2 apart, so odd integers there fall exactly
    // between two of them. Results beyond the range of a double become an infinity with the sign
    // kept, and those too small for one become zero, without an exception.
    const std::vector<Case> cases = {
        // Truncating the rational gives the double just below 0.1.
        { "0.1", 0.1 },
        { "-0.3", -0.3 },
        // Exactly halfway between 2^53 and 2^53 + 2: ties to even.
        { "9007199254740993", 9007199254740992.0 },
        // Just above halfway: truncation would still give 2^53.
        { "9007199254740993.0000000001", 9007199254740994.0 },
        { "1e400", HUGE_VAL },
        { "-1e400", -HUGE_VAL },
        { "1e-400", 0.0 },
        { "4.9406564584124654e-324", 4.9406564584124654e-324 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decimal::parse(c.text).toDouble(), c.expected);
    }
    // The quotient is already cut to a finite run of threes before it is converted, yet enough
    // digits remain to reach the double nearest to a third.
    const Decimal third = Decimal(1) / Decimal(3);
    EXPECT_EQ(third.toDouble(), 0.33333333333333333);
}

TEST(DecimalTest, FixedAndExponentTextRoundHalfAwayFromZero)
{
    struct Case {
        std::string value;
        int digits;
        std::string fixed;
        std::string exponential;
    };
    // For the fixed form, digits counts decimals; for the exponential form, it counts the digits
    // after the leading one, so 123.456 with 1 gives 123.5 and 1.2e+2. Rounding may carry: 9.995
    // with 2 becomes 10.00, and in exponential form the carry also raises the exponent to 1.00e+1.
    // A negative value that rounds to zero in fixed form loses its sign.
    const std::vector<Case> cases = {
        { "2.5", 0, "3", "3e+0" },
        { "-2.5", 0, "-3", "-3e+0" },
        { "1.005", 2, "1.01", "1.01e+0" },
        { "2", 17, "2.00000000000000000", "2.00000000000000000e+0" },
        { "-0.000000000000000005", 17, "-0.00000000000000001", "-5.00000000000000000e-18" },
        { "-0.00000000000000000001", 17, "0.00000000000000000", "-1.00000000000000000e-20" },
        { "1e22", 2, "10000000000000000000000.00", "1.00e+22" },
        { "0.00000000000000015", 2, "0.00", "1.50e-16" },
        { "9.995", 2, "10.00", "1.00e+1" },
        { "0", 2, "0.00", "0.00e+0" },
        { "123.456", 1, "123.5", "1.2e+2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Decimal d = Decimal::parse(c.value);
        EXPECT_EQ(d.toStringAsFixed(c.digits), c.fixed);
        EXPECT_EQ(d.toStringAsExponential(c.digits), c.exponential);
    }
}

TEST(DecimalTest, EqualValuesHashAlike)
{
    std::unordered_set<Decimal> set;
    set.insert(Decimal::parse("1.50"));
    set.insert(Decimal::parse("1.5"));
    set.insert(Decimal::parse("15e-1"));
    set.insert(Decimal::parse("-1.5"));
    // Three spellings of 1.5 collapse into one entry and -1.5 is the other, so the sign has to
    // count in equality.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_LT(Decimal::parse("-1.5"), Decimal::parse("1.49"));
}

} // namespace
} // namespace lumo_kline

namespace lumo_kline {
namespace {

TEST(DecimalTest, NearestDoubleOfRationals)
{
    struct Case {
        Decimal numerator;
        Decimal denominator;
        double expected;
    };
    const auto d = [](const char* text) { return Decimal::parse(text); };
    // The ties go both ways: 9007199254740993 rounds down to ...992 and 9007199254740995 up to
    // ...996, because those neighbours have the even significand. Rounding that always went up or
    // always went down would fail one of them. Other entries have more digits than a double can
    // carry in the numerator, the denominator or both.
    const std::vector<Case> cases = {
        {Decimal(2), Decimal(3), 2.0 / 3.0},
        {d("9007199254740993"), Decimal(1), 9007199254740992.0},  // tie: to even
        {d("9007199254740995"), Decimal(1), 9007199254740996.0},  // tie: to even
        {d("-9007199254740997"), Decimal(1), -9007199254740996.0},
        {d("0.12345678901234567890123"), Decimal(1), 0.12345678901234567890123},
        {d("100000000000000000000000000001"), d("300000000000000000000"), 333333333.33333333333},
        {Decimal(1), d("300000000000000000000000000000"), 1.0 / 3e29},
        {Decimal(0), Decimal(1), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decimal::nearestDouble(c.numerator, c.denominator), c.expected)
            << c.numerator.toString() << " / " << c.denominator.toString();
    }
    // A zero denominator throws; it does not give the infinity that a division of doubles would.
    EXPECT_THROW(Decimal::nearestDouble(Decimal(1), Decimal(0)), DecimalZeroDenominatorException);
}

TEST(DecimalTest, CopiesAndMovesKeepTheirOwnValues)
{
    Decimal a = Decimal::parse("-12.345");
    Decimal copy = a;
    // The sum goes back into the copy alone. Were storage shared between the two, the original
    // would change from -12.345 as well.
    copy = copy + Decimal(1);
    EXPECT_EQ(a.toString(), "-12.345");
    EXPECT_EQ(copy.toString(), "-11.345");

    Decimal moved = std::move(copy);
    EXPECT_EQ(moved.toString(), "-11.345");
    // A moved-from decimal is zero and takes new values.
    EXPECT_TRUE(copy.isZero()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ((copy + Decimal::parse("0.25")).toString(), "0.25"); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Decimal(copy), Decimal()); // NOLINT(bugprone-use-after-move)
    copy = Decimal::parse("0.5");
    EXPECT_EQ(copy.toString(), "0.5");
    // The value makes a round trip, out of moved and back by copy, so a moved-from object is also
    // tried as the target of a copy assignment.
    Decimal emptied = std::move(moved);
    moved = emptied; // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.toString(), "-11.345");

    // Assigning through a reference to the same object is still self-assignment. An operator that
    // released its old value before reading the source would lose -12.345 here.
    const Decimal& self = a;
    a = self;
    EXPECT_EQ(a.toString(), "-12.345");
    // The target still holds -11.345, so the move has to replace a live value and not merely fill
    // an empty one.
    moved = std::move(a);
    EXPECT_EQ(moved.toString(), "-12.345");
    EXPECT_EQ(moved.signum(), -1);
    EXPECT_TRUE(moved.isNegative());

    // No capacity is reserved, so the vector reallocates as it grows and relocates the elements it
    // already holds. The second loop checks that each one survived.
    std::vector<Decimal> values;
    for (int i = 0; i < 100; ++i) {
        values.push_back(Decimal::parse(std::to_string(i) + ".25"));
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(values[static_cast<std::size_t>(i)].toString(), std::to_string(i) + ".25");
    }
    // The generic swap is one move construction and two move assignments, so both ends pass
    // through the moved-from state.
    std::swap(values.front(), values.back());
    EXPECT_EQ(values.front().toString(), "99.25");
    EXPECT_EQ(values.back().toString(), "0.25");
}

} // namespace
} // namespace lumo_kline

namespace lumo_kline {
namespace {

// Values whose mantissa or scale leaves 64 bits and values that come back
// into them: each must equal, hash and print as the same value read from
// its text, whichever way it was made.
TEST(DecimalTest, ValuesPastSixtyFourBitsKeepOneForm)
{
    const auto d = [](const char* text) { return Decimal::parse(text); };
    const Decimal max(INT64_MAX);
    const Decimal min(INT64_MIN);
    const Decimal big = d("10000000000000000000"); // 1e19
    const Decimal tiny = d("0.0000000000000000001"); // 1e-19
    struct Case {
        const char* name;
        Decimal value;
        std::string text;
    };
    // Cases step over a limit and often back again. 3037000500 is the first integer whose square,
    // 9223372037000250000, exceeds the signed 64-bit maximum, and dividing by it must return to
    // the small form. Quotients that end are kept whole: 1048576 is 2^20, so its reciprocal needs
    // 20 decimals and gets them. Quotients that don't end are cut toward zero, not rounded, which
    // is why -2/3 ends in 6 and not 7.
    const std::vector<Case> cases = {
        { "max + 1", max + Decimal(1), "9223372036854775808" },
        { "max + 1 - 1", max + Decimal(1) - Decimal(1), "9223372036854775807" },
        { "min - 1", min - Decimal(1), "-9223372036854775809" },
        { "-min", -min, "9223372036854775808" },
        { "-(-min)", -(-min), "-9223372036854775808" },
        { "abs(min)", min.abs(), "9223372036854775808" },
        { "min / 10", min / Decimal(10), "-922337203685477580.8" },
        { "square past 63 bits", Decimal(3037000500) * Decimal(3037000500), "9223372037000250000" },
        { "square / root", Decimal(3037000500) * Decimal(3037000500) / Decimal(3037000500), "3037000500" },
        { "scale 19", d("0.000000000000000001") * d("0.1"), "0.0000000000000000001" },
        { "scale 19 * 10", tiny * Decimal(10), "0.000000000000000001" },
        { "scale 18 product back to 0", d("0.000000000000000002") * d("500000000000000000"), "1" },
        { "scale 35 product", d("0.000000000000000002") * d("0.000000000000000005"), "0.00000000000000000000000000000000001" },
        { "scale 35 product back to 18",
          d("0.000000000000000002") * d("0.000000000000000005") * Decimal(100000000000000000), "0.000000000000000001" },
        { "1e19 / 10", big / Decimal(10), "1000000000000000000" },
        { "1e19 - 1e19", big - big, "0" },
        { "1e19 + tiny", big + tiny, "10000000000000000000.0000000000000000001" },
        { "(1e19 + tiny) - 1e19", big + tiny - big, "0.0000000000000000001" },
        { "positive exponent", Decimal::fromScaled(5, 3), "5000" },
        { "positive exponent past 64 bits", Decimal::fromScaled(1, 19) / Decimal(100), "100000000000000000" },
        { "trailing zeros of a sum", d("0.25") + d("0.75"), "1" },
        { "trailing zeros of a product", d("1.25") * d("0.8"), "1" },
        { "trailing zeros of a difference", d("2.50") - d("0.5"), "2" },
        { "cut quotient", Decimal(1) / Decimal(3), "0.33333333333333333" },
        { "cut negative quotient", Decimal(-2) / Decimal(3), "-0.66666666666666666" },
        { "cut quotient past 64 bits", Decimal(1000) / Decimal(3), "333.33333333333333333" },
        { "exact quotient", Decimal(-7) / Decimal(2), "-3.5" },
        { "exact quotient of fractions", d("0.01") / d("0.08"), "0.125" },
        { "exact quotient past scale 18", Decimal(1) / Decimal(1048576), "0.00000095367431640625" },
        { "quotient of big values", big / d("20000000000000000000"), "0.5" },
        { "pow10 in reach", Decimal::pow10(-18), "0.000000000000000001" },
        { "pow10 past reach", Decimal::pow10(-19) * Decimal(10), "0.000000000000000001" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text column must be spelled exactly as toString prints it, since it serves as input,
        // as expected output and as the integer test below.
        const Decimal parsed = d(c.text.c_str());
        EXPECT_EQ(c.value.toString(), c.text);
        EXPECT_EQ(c.value, parsed);
        EXPECT_EQ(c.value <=> parsed, std::strong_ordering::equal);
        EXPECT_EQ(c.value.hash(), parsed.hash());
        EXPECT_EQ(Decimal::parse(c.value.toString()), c.value);
        EXPECT_EQ(Decimal(c.value), c.value);
        // The standard library's own text conversion is the independent reference for the nearest
        // double.
        EXPECT_EQ(c.value.toDouble(), std::stod(c.text));
        // Printed text carries no trailing zeros, so a point appears in it exactly when the value
        // has a fraction.
        EXPECT_EQ(c.value.isInteger(), c.text.find('.') == std::string::npos);
    }
}

TEST(DecimalTest, OrdersValuesOfEitherForm)
{
    const auto d = [](const char* text) { return Decimal::parse(text); };
    // Ascending.
    const std::vector<Decimal> values = {
        d("-10000000000000000000"),
        Decimal(INT64_MIN),
        d("-1.000000000000000001"),
        d("-1"),
        d("-0.0000000000000000001"),
        Decimal(),
        d("0.0000000000000000001"),
        d("0.000000000000000001"),
        d("0.5"),
        d("0.50000000000000000001"),
        Decimal(INT64_MAX),
        d("9223372036854775807.5"),
        d("10000000000000000000"),
    };
    // Each pair is compared in both orders, and each value with itself, using the positions as the
    // expected answer. This works only while the list is strictly ascending: a new value must go
    // in its place and must not repeat one.
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            SCOPED_TRACE(values[i].toString() + " vs " + values[j].toString());
            EXPECT_EQ(values[i] <=> values[j], i <=> j);
            EXPECT_EQ(values[i] == values[j], i == j);
        }
    }
}

TEST(DecimalTest, FixedTextOfShortAndBigValues)
{
    struct Case {
        Decimal value;
        int digits;
        std::string fixed;
    };
    // A negative digit count acts as 0, so 12.5 with -3 gives 13. The value just below 1 carries
    // through all its nines, and -0.004 prints without a minus because nothing is left of it after
    // rounding.
    const std::vector<Case> cases = {
        { Decimal(INT64_MIN), 2, "-9223372036854775808.00" },
        { Decimal::parse("-922337203685477580.8"), 0, "-922337203685477581" },
        { Decimal::parse("-0.005"), 2, "-0.01" },
        { Decimal::parse("-0.004"), 2, "0.00" },
        { Decimal::parse("0.999999999999999999"), 17, "1.00000000000000000" },
        { Decimal::parse("12.5"), -3, "13" },
        { Decimal::parse("0.00000000000000000005"), 19, "0.0000000000000000001" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString());
        EXPECT_EQ(c.value.toStringAsFixed(c.digits), c.fixed);
    }
}

} // namespace
} // namespace lumo_kline
