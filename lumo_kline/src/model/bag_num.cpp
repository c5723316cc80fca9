/*
 * Implements a number held as a 64-bit integer, a double or a Decimal, told apart by variant index
 * 0, 1 and 2. Operators test the receiver for a Decimal first and bring the other operand to it
 * through asDecimal; failing that, numberOp, or asDouble on both sides, does the work. The four
 * ordering operators share compareWith, while compareTo adds an order for NaN and signed zeros.
 * Equality and hash leave that path: they keep Decimals apart from plain numbers and match
 * integers with doubles through exactInt, so those two must change together.
 */
#include "lumo_kline/src/model/bag_num.h"

#include "lumo_kline/src/utils/double_text.h"

#include <cmath>
#include <functional>
#include <limits>

namespace lumo_kline {

namespace {

// The double, as an integer, when it holds an integer value in range.
std::optional<std::int64_t> exactInt(double d)
{
    // 2^63 is exact as a double but the largest int64 is not, hence the strict upper bound and the
    // inclusive lower one. The range test comes before the cast because casting a double outside
    // the range is undefined. NaN fails it too. 5.0 gives 5, 5.5 gives none.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (d >= -kTwo63 && d < kTwo63 && std::trunc(d) == d) {
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992.0. Callers that
// need exact integers handle an integer pair before coming here.
double asDouble(const BagNum::Value& v)
{
    switch (v.index()) {
    case 0:
        return static_cast<double>(std::get<0>(v));
    case 1:
        return std::get<1>(v);
    default:
        return std::get<2>(v).toDouble();
    }
}

// A non-finite double has no decimal form and throws, so a decimal receiver can fail on an operand
// that a number receiver would accept.
Decimal asDecimal(const BagNum::Value& v)
{
    switch (v.index()) {
    case 0:
        return Decimal(std::get<0>(v));
    case 1:
        return Decimal::fromDouble(std::get<1>(v));
    default:
        return std::get<2>(v);
    }
}

// Number-kind arithmetic: integers stay integers (a result beyond 64 bits
// becomes the double of the exact operation instead of wrapping), any double
// makes the result a double.
template <class IntOp, class DoubleOp>
BagNum numberOp(const BagNum::Value& l, const BagNum::Value& r, IntOp intOp, DoubleOp doubleOp)
{
    if (l.index() == 0 && r.index() == 0) {
        std::int64_t out = 0;
        // True from intOp means overflow: the wrapped value in out is dropped and the operation is
        // redone in doubles. 2^62 times 2 thus gives the double 9223372036854775808.0.
        if (!intOp(std::get<0>(l), std::get<0>(r), &out)) {
            return BagNum::fromInt(out);
        }
    }
    return BagNum::fromNum(doubleOp(asDouble(l), asDouble(r)));
}

// The builtins compute without the undefined behaviour of signed overflow and report whether the
// result fitted. Wrapping them in functions lets numberOp take them as arguments.
bool addOverflow(std::int64_t a, std::int64_t b, std::int64_t* out) { return __builtin_add_overflow(a, b, out); }
bool subOverflow(std::int64_t a, std::int64_t b, std::int64_t* out) { return __builtin_sub_overflow(a, b, out); }
bool mulOverflow(std::int64_t a, std::int64_t b, std::int64_t* out) { return __builtin_mul_overflow(a, b, out); }

template <class Cmp>
bool compareWith(const BagNum::Value& l, const BagNum::Value& r, Cmp cmp)
{
    if (l.index() == 2) {
        return cmp(std::get<2>(l), asDecimal(r));
    }
    // Two integers are compared as integers, because as doubles neighbours above 2^53 could look
    // equal.
    if (l.index() == 0 && r.index() == 0) {
        return cmp(std::get<0>(l), std::get<0>(r));
    }
    return cmp(asDouble(l), asDouble(r));
}

// Gives an answer for NaN as well, where the ordering operators all say false: 1 for NaN against a
// number, 0 for two NaNs.
int compareDoubles(double a, double b)
{
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    if (a == b) {
        // -0.0 sorts before 0.0.
        return std::signbit(a) == std::signbit(b) ? 0 : (std::signbit(a) ? -1 : 1);
    }
    // NaN sorts last.
    return std::isnan(a) ? (std::isnan(b) ? 0 : 1) : -1;
}

} // namespace

// The base is built before m_operation is set, so messageFor has to be static and work from its
// argument alone.
BagNumException::BagNumException(Operation op)
    : std::runtime_error(messageFor(op))
    , m_operation(op)
{
}

std::string BagNumException::messageFor(Operation op)
{
    switch (op) {
    case Operation::Add: return "BagNum operator + Type not match!";
    case Operation::Subtract: return "BagNum operator - Type not match!";
    case Operation::Multiply: return "BagNum operator * Type not match!";
    case Operation::Divide: return "BagNum operator / Type not match!";
    case Operation::Less: return "BagNum operator < Type not match!";
    case Operation::LessEqual: return "BagNum operator <= Type not match!";
    case Operation::Greater: return "BagNum operator > Type not match!";
    case Operation::GreaterEqual: return "BagNum operator >= Type not match!";
    case Operation::Abs: return "BagNum operator abs Type not match!";
    case Operation::Signum: return "BagNum signum Type not match!";
    case Operation::IsZero: return "BagNum isZero Type not match!";
    case Operation::DivNum: return "BagNum divNum Type not match!";
    case Operation::MulNum: return "BagNum mulNum Type not match!";
    case Operation::Clamp: return "BagNum clamp Type not match!";
    case Operation::ToDouble: return "BagNum toDouble Type not match!";
    case Operation::ToDecimal: return "BagNum toDecimal Type not match!";
    }
    // Every enumerator returns above, so this is reached only by a value cast into the enum from
    // outside its list. With no default case, compilers can warn when a new enumerator lacks a
    // message.
    return "BagNum Type not match!";
}

const BagNum& BagNum::zero()
{
    // Built on the first call, so other static initialisers can use it whatever their order; the
    // reference stays good until static destruction. The other constants work alike.
    static const BagNum v = fromInt(0);
    return v;
}

const BagNum& BagNum::one()
{
    static const BagNum v = fromInt(1);
    return v;
}

const BagNum& BagNum::two()
{
    static const BagNum v = fromInt(2);
    return v;
}

const BagNum& BagNum::three()
{
    static const BagNum v = fromInt(3);
    return v;
}

const BagNum& BagNum::fifty()
{
    static const BagNum v = fromInt(50);
    return v;
}

const BagNum& BagNum::hundred()
{
    static const BagNum v = fromInt(100);
    return v;
}

BagNum BagNum::operator+(const BagNum& o) const
{
    // Only the left side is tested: decimal 1 + double 0.5 is the decimal 1.5, while double 0.5 +
    // decimal 1 is the double 1.5.
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) + asDecimal(o.m_value));
    }
    return numberOp(m_value, o.m_value, addOverflow, std::plus<double>());
}

BagNum BagNum::operator-(const BagNum& o) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) - asDecimal(o.m_value));
    }
    return numberOp(m_value, o.m_value, subOverflow, std::minus<double>());
}

BagNum BagNum::operator*(const BagNum& o) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) * asDecimal(o.m_value));
    }
    return numberOp(m_value, o.m_value, mulOverflow, std::multiplies<double>());
}

BagNum BagNum::operator/(const BagNum& o) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) / asDecimal(o.m_value));
    }
    // Integers have no path of their own: 7 / 2 gives 3.5, and a zero divisor never reaches
    // integer division, where it would be undefined.
    return fromNum(asDouble(m_value) / asDouble(o.m_value));
}

BagNum BagNum::divNum(std::int64_t n) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) / Decimal(n));
    }
    // The result is a double even when the division comes out even: 6 by 3 gives 2.0.
    return fromNum(asDouble(m_value) / static_cast<double>(n));
}

BagNum BagNum::mulNum(double x) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) * Decimal::fromDouble(x));
    }
    // An integer receiver turns into a double here: 3 times 2.0 is the double 6.0, whereas the
    // integer overload keeps 3 times 2 as the integer 6.
    return fromNum(asDouble(m_value) * x);
}

BagNum BagNum::mulNum(std::int64_t x) const
{
    if (isDecimal()) {
        return fromDecimal(std::get<2>(m_value) * Decimal(x));
    }
    // The factor is wrapped as an integer Value so that numberOp's overflow fallback applies to it
    // too.
    return numberOp(m_value, Value(std::in_place_index<0>, x), mulOverflow, std::multiplies<double>());
}

bool BagNum::operator<(const BagNum& o) const
{
    return compareWith(m_value, o.m_value, std::less<>());
}

bool BagNum::operator<=(const BagNum& o) const
{
    return compareWith(m_value, o.m_value, std::less_equal<>());
}

bool BagNum::operator>(const BagNum& o) const
{
    return compareWith(m_value, o.m_value, std::greater<>());
}

bool BagNum::operator>=(const BagNum& o) const
{
    return compareWith(m_value, o.m_value, std::greater_equal<>());
}

bool BagNum::operator==(const BagNum& o) const
{
    if (isDecimal() || o.isDecimal()) {
        return isDecimal() && o.isDecimal() && std::get<2>(m_value) == std::get<2>(o.m_value);
    }
    if (isInt() && o.isInt()) {
        return std::get<0>(m_value) == std::get<0>(o.m_value);
    }
    if (isDouble() && o.isDouble()) {
        return std::get<1>(m_value) == std::get<1>(o.m_value);
    }
    // One side is an integer and the other a double by now. The double is turned into an integer,
    // not the reverse, since rounding the integer would make 9007199254740993 equal
    // 9007199254740992.0.
    const std::int64_t i = isInt() ? std::get<0>(m_value) : std::get<0>(o.m_value);
    const double d = isDouble() ? std::get<1>(m_value) : std::get<1>(o.m_value);
    const auto asInt = exactInt(d);
    return asInt && *asInt == i;
}

bool BagNum::isZero() const
{
    switch (m_value.index()) {
    case 0:
        return std::get<0>(m_value) == 0;
    case 1:
        // True for -0.0 as well.
        return std::get<1>(m_value) == 0.0;
    default:
        return std::get<2>(m_value).isZero();
    }
}

BagNum BagNum::signum() const
{
    switch (m_value.index()) {
    case 0: {
        const std::int64_t v = std::get<0>(m_value);
        return fromInt(v > 0 ? 1 : (v < 0 ? -1 : 0));
    }
    case 1: {
        const double v = std::get<1>(m_value);
        return fromNum(v > 0 ? 1.0 : (v < 0 ? -1.0 : v)); // keeps 0.0, -0.0 and NaN
    }
    default:
        return fromInt(std::get<2>(m_value).signum());
    }
}

BagNum BagNum::abs() const
{
    switch (m_value.index()) {
    case 0: {
        const std::int64_t v = std::get<0>(m_value);
        // The smallest int64 has no positive counterpart in 64 bits. Converting before negating
        // avoids the overflow and yields 2^63 as a double.
        if (v == std::numeric_limits<std::int64_t>::min()) {
            return fromNum(-static_cast<double>(v));
        }
        return fromInt(v < 0 ? -v : v);
    }
    case 1:
        return fromNum(std::fabs(std::get<1>(m_value)));
    default:
        return fromDecimal(std::get<2>(m_value).abs());
    }
}

BagNum BagNum::clamp(const BagNum& lower, const BagNum& upper) const
{
    if (isDecimal()) {
        // Both bounds are converted before any test, so a non-finite double bound throws even if
        // the value lies within the other one.
        Decimal lo = lower.toDecimal();
        Decimal hi = upper.toDecimal();
        const Decimal& v = std::get<2>(m_value);
        if (v < lo) {
            return fromDecimal(std::move(lo));
        }
        if (v > hi) {
            return fromDecimal(std::move(hi));
        }
        return *this;
    }
    // A bound that takes effect comes back as a double, whatever its own kind: integer 7 clamped
    // to 0..5 gives 5.0, while integer 3 is returned unchanged as an integer. NaN fails both tests
    // and is returned as it is.
    const double lo = lower.toDouble();
    const double hi = upper.toDouble();
    const double v = asDouble(m_value);
    if (v < lo) {
        return fromNum(lo);
    }
    if (v > hi) {
        return fromNum(hi);
    }
    return *this;
}

double BagNum::toDouble() const
{
    return asDouble(m_value);
}

Decimal BagNum::toDecimal() const
{
    return asDecimal(m_value);
}

// Zero from here is not the same as ==: the double -0.0 sorts before 0.0 though the two are equal.
int BagNum::compareTo(const BagNum& o) const
{
    if (isDecimal()) {
        const auto c = std::get<2>(m_value) <=> asDecimal(o.m_value);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isInt() && o.isInt()) {
        const std::int64_t a = std::get<0>(m_value);
        const std::int64_t b = std::get<0>(o.m_value);
        // Compared instead of subtracted, as a - b could overflow.
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return compareDoubles(asDouble(m_value), asDouble(o.m_value));
}

std::size_t BagNum::hash() const
{
    switch (m_value.index()) {
    case 0:
        return std::hash<std::int64_t>()(std::get<0>(m_value));
    case 1: {
        const double d = std::get<1>(m_value);
        // Equal values need equal hashes, and 1 == 1.0, so a double holding an integer hashes as
        // that integer. This also gives -0.0 and 0.0 one hash.
        if (const auto i = exactInt(d)) {
            return std::hash<std::int64_t>()(*i);
        }
        return std::hash<double>()(d);
    }
    default:
        return std::get<2>(m_value).hash();
    }
}

std::string BagNum::toString() const
{
    switch (m_value.index()) {
    case 0:
        return "BagNum:" + std::to_string(std::get<0>(m_value));
    case 1:
        return "BagNum:" + shortestDoubleText(std::get<1>(m_value));
    default:
        return "BagNum:" + std::get<2>(m_value).toStringAsFixed(17);
    }
}

Decimal toDecimal(std::int64_t value)
{
    return Decimal(value);
}

Decimal toDecimal(double value)
{
    return Decimal::fromDouble(value);
}

} // namespace lumo_kline
