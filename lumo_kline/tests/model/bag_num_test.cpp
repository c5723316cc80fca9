/*
 * Pins down how a number that holds an int64, a double or a Decimal behaves when kinds are mixed:
 * which kind a result has, when digits are cut, and what throws. The larger tests are tables of
 * named cases run in a loop under SCOPED_TRACE, so a failure names its case. Kind and value are
 * checked apart, because an int and a double of the same value compare equal. Ordering converts
 * between kinds, while equality keeps decimals apart from the other two.
 */
#include "lumo_kline/src/model/bag_num.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

BagNum I(std::int64_t v) { return BagNum::fromInt(v); }
BagNum F(double v) { return BagNum::fromNum(v); }
BagNum D(const char* text) { return BagNum::fromDecimal(Decimal::parse(text)); }

enum class Kind { Int, Double, Decimal };

// Decimal is the fallback, taken when a number is neither int nor double.
Kind kindOf(const BagNum& n)
{
    return n.isInt() ? Kind::Int : (n.isDouble() ? Kind::Double : Kind::Decimal);
}

// The operation is held as a lambda so that it runs inside the loop, under its trace, while the
// expected value is already built with the table.
struct ArithmeticCase {
    std::string name;
    std::function<BagNum()> compute;
    Kind kind;
    BagNum expected;
};

// A decimal on the left keeps the result decimal and takes a double by its short text, so 0.1 +
// 0.2 gives exactly 0.3. Int with int stays int for +, - and * unless it overflows: 2^63 - 1 plus
// 1 becomes the double 2^63. Int division gives a double even when it comes out whole. A decimal
// quotient that ends is kept in full, with 60 places for 1/2^60, but 1/3 is cut after 17 places,
// toward zero.
TEST(BagNumTest, ResultKindFollowsTheLeftOperand)
{
    const std::vector<ArithmeticCase> cases = {
        { "int + decimal -> double", [] { return I(1) + D("0.1"); }, Kind::Double, F(1.1) },
        { "decimal + int -> exact decimal", [] { return D("0.1") + I(1); }, Kind::Decimal, D("1.1") },
        { "decimal + double -> exact decimal", [] { return D("0.1") + F(0.2); }, Kind::Decimal, D("0.3") },
        { "double + double keeps double error", [] { return F(0.1) + F(0.2); }, Kind::Double, F(0.1 + 0.2) },
        { "int + int stays int", [] { return I(2) + I(3); }, Kind::Int, I(5) },
        { "int + double -> double", [] { return I(2) + F(0.5); }, Kind::Double, F(2.5) },
        { "int - int", [] { return I(7) - I(10); }, Kind::Int, I(-3) },
        { "decimal - double", [] { return D("1") - F(0.9); }, Kind::Decimal, D("0.1") },
        { "double - decimal", [] { return F(1.0) - D("0.25"); }, Kind::Double, F(0.75) },
        { "int * int", [] { return I(3) * I(4); }, Kind::Int, I(12) },
        { "decimal * int", [] { return D("1.5") * I(3); }, Kind::Decimal, D("4.5") },
        { "double * decimal", [] { return F(1.5) * D("2"); }, Kind::Double, F(3.0) },
        { "int / int is a double", [] { return I(7) / I(2); }, Kind::Double, F(3.5) },
        { "int / int whole is a double", [] { return I(6) / I(3); }, Kind::Double, F(2.0) },
        { "decimal 1/3 cut to 17 digits", [] { return D("1") / D("3"); }, Kind::Decimal, D("0.33333333333333333") },
        { "decimal 1/8 exact", [] { return D("1") / D("8"); }, Kind::Decimal, D("0.125") },
        { "decimal 1/1024 exact", [] { return D("1") / I(1024); }, Kind::Decimal, D("0.0009765625") },
        { "decimal 1/2^60 keeps all digits", [] { return D("1") / D("1152921504606846976"); }, Kind::Decimal,
            D("0.000000000000000000867361737988403547205962240695953369140625") },
        { "decimal -2/3 truncated toward zero", [] { return D("-2") / D("3"); }, Kind::Decimal,
            D("-0.66666666666666666") },
        { "decimal divNum truncates", [] { return D("2").divNum(3); }, Kind::Decimal, D("0.66666666666666666") },
        { "int divNum is a double", [] { return I(1).divNum(4); }, Kind::Double, F(0.25) },
        { "decimal mulNum double exact", [] { return D("0.1").mulNum(3.0); }, Kind::Decimal, D("0.3") },
        { "int mulNum int stays int", [] { return I(6).mulNum(7); }, Kind::Int, I(42) },
        { "int overflow becomes a double", [] { return I(std::numeric_limits<std::int64_t>::max()) + I(1); },
            Kind::Double, F(9223372036854775808.0) },
        { "int product overflow becomes a double", [] { return I(std::int64_t{1} << 62).mulNum(4); }, Kind::Double,
            F(std::ldexp(1.0, 64)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BagNum r = c.compute();
        // Needed besides the value check: if 6 / 3 came back as int 2, it would still equal the
        // expected double 2.0.
        EXPECT_EQ(kindOf(r), c.kind) << r.toString();
        EXPECT_EQ(r, c.expected) << r.toString() << " vs " << c.expected.toString();
    }
}

// With an int or double on the left the division is done on doubles, so a zero divisor gives
// infinity, or NaN for 0 / 0, instead of an exception.
TEST(BagNumTest, NumberDivisionByZeroFollowsDoubleRules)
{
    EXPECT_TRUE(std::isinf((I(1) / I(0)).toDouble()));
    EXPECT_TRUE(std::isnan((F(0.0) / I(0)).toDouble()));
    EXPECT_TRUE(std::isinf(F(-2.0).divNum(0).toDouble()));
}

// With a decimal on the left the right operand has to become a decimal too, so NaN and infinity
// fail as format errors, and a zero divisor throws its own exception type.
TEST(BagNumTest, DecimalFailuresPassThroughUnchanged)
{
    EXPECT_THROW(D("1") / D("0"), DecimalZeroDenominatorException);
    EXPECT_THROW(D("1").divNum(0), DecimalZeroDenominatorException);
    EXPECT_THROW(D("1") + F(std::nan("")), DecimalFormatException);
    EXPECT_THROW(F(INFINITY).toDecimal(), DecimalFormatException);
    EXPECT_THROW(D("1").mulNum(INFINITY), DecimalFormatException);
}

struct CompareCase {
    std::string name;
    std::function<bool()> compute;
    bool expected;
};

// Two ints are compared as ints: 2^53 + 1 and 2^53 would round to the same double. A double facing
// a decimal on the left is read by its shortest text, so 0.1 + 0.2 counts as 0.30000000000000004
// and lies above 0.3. NaN makes <= false, so that operator can't be written as the negation of >.
TEST(BagNumTest, ComparisonsConvertTheRightOperandToTheLeftKind)
{
    const std::vector<CompareCase> cases = {
        { "decimal 0.1 < double 0.2", [] { return D("0.1") < F(0.2); }, true },
        { "double sum above its decimal", [] { return F(0.1 + 0.2) > D("0.3"); }, true },
        { "decimal below the double's shortest text", [] { return D("0.3") < F(0.1 + 0.2); }, true },
        { "int <= equal double", [] { return I(2) <= F(2.0); }, true },
        { "decimal >= equal int", [] { return D("5.00") >= I(5); }, true },
        { "int > decimal", [] { return I(3) > D("2.5"); }, true },
        { "int < int", [] { return I(3) < I(3); }, false },
        { "large ints compare exactly", [] { return I((std::int64_t{1} << 53) + 1) > I(std::int64_t{1} << 53); },
            true },
        { "NaN compares false", [] { return F(std::nan("")) <= F(1.0); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.compute(), c.expected);
    }
}

// Unlike the ordering operators, equality does not convert to or from decimal: D("5.00") >= I(5)
// holds, yet I(5) == D("5") does not. An int and a double are equal only if the values match
// exactly, so 2^53 + 1 differs from the double 2^53. Equal values must also hash alike, including
// 1 and 1.0, 1.10 and 1.1, and the two zeros.
TEST(BagNumTest, EqualityAndHashUseTheHeldValue)
{
    struct Case {
        std::string name;
        BagNum a;
        BagNum b;
        bool equal;
    };
    const std::vector<Case> cases = {
        { "int 1 == double 1.0", I(1), F(1.0), true },
        { "double 5.0 != decimal 5", F(5.0), D("5"), false },
        { "int 5 != decimal 5", I(5), D("5"), false },
        { "decimals by value", D("1.10"), D("1.1"), true },
        { "int vs non-whole double", I(1), F(1.5), false },
        { "int vs double beyond 2^53", I((std::int64_t{1} << 53) + 1), F(9007199254740992.0), false },
        { "zero and negative zero", F(0.0), F(-0.0), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }
}

TEST(BagNumTest, UnaryOperationsKeepTheKind)
{
    EXPECT_TRUE(I(0).isZero());
    EXPECT_TRUE(F(0.0).isZero());
    EXPECT_TRUE(D("0.000").isZero());
    EXPECT_FALSE(D("0.0000000000000000001").isZero());

    EXPECT_EQ(kindOf(F(-3.5).signum()), Kind::Double);
    EXPECT_EQ(F(-3.5).signum(), F(-1.0));
    // The sign of a decimal comes back as an int, while the sign of a double stays a double.
    EXPECT_EQ(kindOf(D("-3.5").signum()), Kind::Int);
    EXPECT_EQ(D("-3.5").signum(), I(-1));
    EXPECT_EQ(I(0).signum(), I(0));

    EXPECT_EQ(D("-3.5").abs(), D("3.5"));
    EXPECT_EQ(kindOf(I(-4).abs()), Kind::Int);
    // The magnitude 2^63 is one more than an int64 can hold, so the result moves to double.
    EXPECT_EQ(I(std::numeric_limits<std::int64_t>::min()).abs(), F(9223372036854775808.0));

    // A bound that takes effect is converted to the decimal kind. Decimals never equal ints or
    // doubles, so comparing with D("3") would also catch a wrong kind.
    const BagNum clampedDecimal = D("5").clamp(I(1), I(3));
    EXPECT_EQ(kindOf(clampedDecimal), Kind::Decimal);
    EXPECT_EQ(clampedDecimal, D("3"));
    EXPECT_EQ(D("0.5").clamp(F(1.0), F(3.0)), D("1"));
    EXPECT_EQ(kindOf(I(2).clamp(I(1), I(3))), Kind::Int);
    // An int inside the range is returned as an int, but one replaced by a bound becomes a double.
    EXPECT_EQ(kindOf(I(5).clamp(I(1), I(3))), Kind::Double);
    EXPECT_EQ(I(5).clamp(I(1), I(3)), F(3.0));
}

TEST(BagNumTest, ConversionsAndText)
{
    EXPECT_EQ(F(0.1).toDecimal(), Decimal::parse("0.1"));
    EXPECT_EQ(toDecimal(0.2), Decimal::parse("0.2"));
    EXPECT_EQ(I(-7).toDecimal(), Decimal(-7));
    EXPECT_DOUBLE_EQ(D("0.1").toDouble(), 0.1);

    EXPECT_EQ(D("2").toString(), "BagNum:2.00000000000000000");
    EXPECT_EQ(D("1.5").toString(), "BagNum:1.50000000000000000");
    // Text output rounds to 17 places, here a half in the 18th place away from zero, whereas
    // division truncates.
    EXPECT_EQ(D("-0.000000000000000005").toString(), "BagNum:-0.00000000000000001");
    EXPECT_EQ(I(2).toString(), "BagNum:2");
    EXPECT_EQ(F(0.25).toString(), "BagNum:0.25");
    EXPECT_EQ(F(2.0).toString(), "BagNum:2.0");
}

// compareTo gives doubles a full order, which the operators do not: -0.0 sorts before 0.0 although
// they are equal under ==, and NaN sorts above 1e300.
TEST(BagNumTest, CompareToOrdersWithinAKind)
{
    EXPECT_LT(I(1).compareTo(F(1.5)), 0);
    EXPECT_EQ(I(2).compareTo(F(2.0)), 0);
    EXPECT_GT(D("0.3").compareTo(D("0.29999")), 0);
    EXPECT_LT(F(-0.0).compareTo(F(0.0)), 0);
    EXPECT_GT(F(std::nan("")).compareTo(F(1e300)), 0);
}

TEST(BagNumTest, SharedConstantsAreIntegers)
{
    EXPECT_TRUE(BagNum::zero().isInt());
    EXPECT_EQ(BagNum::zero(), I(0));
    EXPECT_EQ(BagNum::hundred(), I(100));
    // Comparing addresses shows that repeated calls return the same object, not a fresh copy.
    EXPECT_EQ(&BagNum::one(), &BagNum::one());
    EXPECT_EQ(BagNum(), BagNum::zero());
}

TEST(BagNumTest, ExceptionCarriesTheOperationsMessage)
{
    const BagNumException e(BagNumException::Operation::Divide);
    EXPECT_STREQ(e.what(), "BagNum operator / Type not match!");
    EXPECT_EQ(BagNumException::messageFor(BagNumException::Operation::ToDecimal), "BagNum toDecimal Type not match!");
}

} // namespace
} // namespace lumo_kline
