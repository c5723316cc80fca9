#include "lumo_kline/src/model/decimal.h"
#include "lumo_kline/src/utils/char_util.h"

#include <gmpxx.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <system_error>

namespace lumo_kline {

// The GMP rational held in a decimal's storage.
class DecimalRational {
public:
    static mpq_ptr of(Decimal& d) { return std::launder(reinterpret_cast<mpq_ptr>(d.m_rep)); }
    static mpq_srcptr of(const Decimal& d) { return std::launder(reinterpret_cast<mpq_srcptr>(d.m_rep)); }

    // A decimal holding the value of `q`, which is left zero.
    static Decimal take(mpq_class& q)
    {
        Decimal d;
        mpq_swap(of(d), q.get_mpq_t());
        return d;
    }

    static_assert(sizeof(__mpq_struct) == Decimal::kRepSize);
    static_assert(alignof(__mpq_struct) <= 8);
    static_assert(offsetof(__mpq_struct, _mp_num) + offsetof(__mpz_struct, _mp_alloc) == Decimal::kNumAllocOffset);
    static_assert(offsetof(__mpq_struct, _mp_den) + offsetof(__mpz_struct, _mp_alloc) == Decimal::kDenAllocOffset);
    static_assert(sizeof(__mpz_struct::_mp_alloc) == sizeof(int));
    static_assert(offsetof(__mpq_struct, _mp_num) + offsetof(__mpz_struct, _mp_size) == Decimal::kNumSizeOffset);
    static_assert(offsetof(__mpq_struct, _mp_num) + offsetof(__mpz_struct, _mp_d) == Decimal::kNumLimbsOffset);
    static_assert(offsetof(__mpq_struct, _mp_den) + offsetof(__mpz_struct, _mp_d) == Decimal::kDenLimbsOffset);
    static_assert(sizeof(__mpz_struct::_mp_size) == sizeof(int));
};

namespace {

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed long must hold 64 bits");

// Exponents beyond this are rejected: no real value needs them, and a huge
// power of ten would exhaust memory.
constexpr long kMaxExponent = 10000;

mpq_ptr decimalRep(Decimal& d) { return DecimalRational::of(d); }
mpq_srcptr decimalRep(const Decimal& d) { return DecimalRational::of(d); }

mpz_class pow10z(unsigned long e)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
    return r;
}

[[noreturn]] void throwFormat(std::string_view text)
{
    throw DecimalFormatException("Invalid decimal text: \"" + std::string(text) + "\"");
}

mpq_class absOf(mpq_srcptr value)
{
    mpq_class a;
    mpq_abs(a.get_mpq_t(), value);
    return a;
}

// |value| * 10^digits rounded half away from zero, as a non-negative integer.
mpz_class scaledRounded(const mpq_class& absValue, long digits)
{
    mpz_class num = absValue.get_num();
    mpz_class den = absValue.get_den();
    if (digits >= 0) {
        num *= pow10z(static_cast<unsigned long>(digits));
    } else {
        den *= pow10z(static_cast<unsigned long>(-digits));
    }
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    r *= 2;
    if (r >= den) {
        ++q;
    }
    return q;
}

// Digits of n with a point before the last `fractionDigits` of them.
std::string withPoint(const mpz_class& n, int fractionDigits)
{
    std::string s = n.get_str();
    if (fractionDigits <= 0) {
        return s;
    }
    const auto width = static_cast<std::size_t>(fractionDigits) + 1;
    if (s.size() < width) {
        s.insert(0, width - s.size(), '0');
    }
    s.insert(s.size() - static_cast<std::size_t>(fractionDigits), 1, '.');
    return s;
}

std::size_t hashMpz(mpz_srcptr z)
{
    std::size_t h = static_cast<std::size_t>(mpz_sgn(z) + 1);
    const std::size_t n = mpz_size(z);
    for (std::size_t i = 0; i < n; ++i) {
        const auto limb = static_cast<std::size_t>(mpz_getlimbn(z, static_cast<mp_size_t>(i)));
        h ^= limb + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
}

// A quotient without a finite decimal expansion is cut toward zero to
// kDivisionScale fraction digits.
void cutToDivisionScale(mpq_ptr quotient)
{
    mpz_class rest(mpq_denref(quotient));
    mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
    mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (rest == 1) {
        return;
    }
    const mpz_class scale = pow10z(Decimal::kDivisionScale);
    mpz_class n = mpz_class(mpq_numref(quotient)) * scale;
    mpz_tdiv_q(n.get_mpz_t(), n.get_mpz_t(), mpq_denref(quotient));
    mpz_set(mpq_numref(quotient), n.get_mpz_t());
    mpz_set(mpq_denref(quotient), scale.get_mpz_t());
    mpq_canonicalize(quotient);
}

// Nearest double of any rational, correctly rounded.
double nearestDoubleOf(mpq_srcptr value)
{
    const mpz_srcptr num = mpq_numref(value);
    const mpz_srcptr den = mpq_denref(value);
    if (mpz_sgn(num) == 0) {
        return 0.0;
    }
    if (mpz_sizeinbase(num, 2) <= 53 && mpz_sizeinbase(den, 2) <= 53) {
        return mpz_get_d(num) / mpz_get_d(den);
    }
    // Scale |num| / den so that the integer quotient has at least 55 bits,
    // keep a sticky bit for a non-zero remainder and round to 53 bits, half
    // to even.
    mpz_class a(num);
    a = ::abs(a);
    mpz_class b(den);
    const long shift = 55 - (static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2)));
    if (shift >= 0) {
        a <<= static_cast<mp_bitcnt_t>(shift);
    } else {
        b <<= static_cast<mp_bitcnt_t>(-shift);
    }
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    const bool sticky = sgn(r) != 0;
    const long bits = static_cast<long>(mpz_sizeinbase(q.get_mpz_t(), 2));
    const long drop = bits - 53;
    mpz_class mantissa = q >> static_cast<mp_bitcnt_t>(drop);
    const mpz_class rest = q - (mantissa << static_cast<mp_bitcnt_t>(drop));
    const mpz_class half = mpz_class(1) << static_cast<mp_bitcnt_t>(drop - 1);
    const int c = cmp(rest, half);
    if (c > 0 || (c == 0 && sticky) || (c == 0 && mpz_odd_p(mantissa.get_mpz_t()))) {
        mantissa += 1;
    }
    const double magnitude = std::ldexp(mantissa.get_d(), static_cast<int>(drop - shift));
    return mpz_sgn(num) < 0 ? -magnitude : magnitude;
}

// Parts of a decimal that own no digits (allocation count 0) point at
// shared read-only limbs: the numerators below 2^16 (prices in cents and
// small counts) and the denominators 2^a 5^b (a, b <= 18) that plain
// decimal texts give. GMP never frees such a part and allocates before
// writing to it (its own empty integers look the same), so most values
// built here allocate nothing, and copies share such parts.
constexpr int kSharedPowers = 19;
constexpr long kSharedNumerators = 1L << 16;

struct SharedLimbs {
    mp_limb_t zero = 0;
    mp_limb_t denominators[kSharedPowers][kSharedPowers] = {};
    mp_limb_t numerators[kSharedNumerators] = {};

    constexpr SharedLimbs()
    {
        for (long i = 0; i < kSharedNumerators; ++i) {
            numerators[i] = static_cast<mp_limb_t>(i);
        }
        for (int twos = 0; twos < kSharedPowers; ++twos) {
            mp_limb_t value = mp_limb_t{ 1 } << twos;
            for (int fives = 0; fives < kSharedPowers; ++fives) {
                denominators[twos][fives] = value;
                value *= 5;
            }
        }
    }
};

constexpr SharedLimbs kShared;

__mpz_struct sharedPart(const mp_limb_t* limb, int size)
{
    return __mpz_struct{ 0, size, const_cast<mp_limb_t*>(limb) };
}

// Zero, without allocating.
void setZero(mpq_ptr q)
{
    q->_mp_num = sharedPart(&kShared.zero, 0);
    q->_mp_den = sharedPart(&kShared.denominators[0][0], 1);
}

// `numerator` / (2^twos 5^fives), in lowest terms, into a decimal made by
// setZero.
void setSmall(mpq_ptr q, long numerator, int twos, int fives)
{
    if (numerator > -kSharedNumerators && numerator < kSharedNumerators) {
        q->_mp_num = sharedPart(
            &kShared.numerators[numerator < 0 ? -numerator : numerator], numerator < 0 ? -1 : (numerator > 0 ? 1 : 0));
    } else {
        mpz_set_si(&q->_mp_num, numerator);
    }
    q->_mp_den = sharedPart(&kShared.denominators[twos][fives], 1);
}

// A copy of a part: one owning no digits is shared, any other copied.
void initCopy(mpz_ptr to, mpz_srcptr from)
{
    if (from->_mp_alloc == 0) {
        *to = *from;
    } else {
        mpz_init_set(to, from);
    }
}

constexpr int kShortDigits = 18;
constexpr std::uint64_t kPow10[] = { 1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL };

// ±mantissa * 10^scale in lowest terms, set straight from the 64-bit
// mantissa (no GMP parse, no gcd) into a zero made by setZero, when the
// result has a numerator below 2^63 and a denominator of at most 10^18.
// False leaves `out` zero, for the general path.
bool setScaledShort(mpq_ptr out, bool negative, std::uint64_t mantissa, long scale)
{
    if (mantissa == 0) {
        return true;
    }
    // Trailing zeros of the mantissa move into the scale.
    while (scale < 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++scale;
    }
    if (mantissa > static_cast<std::uint64_t>(LONG_MAX)) {
        return false;
    }
    if (scale >= 0) {
        if (scale > kShortDigits || mantissa > static_cast<std::uint64_t>(LONG_MAX) / kPow10[scale]) {
            return false;
        }
        const auto value = static_cast<long>(mantissa * kPow10[scale]);
        setSmall(out, negative ? -value : value, 0, 0);
        return true;
    }
    const auto k = static_cast<int>(-scale);
    if (k > kShortDigits) {
        return false;
    }
    // The denominator 2^k 5^k shares only twos or only fives with the
    // mantissa (it has no factor ten left).
    const int twos = std::min(std::countr_zero(mantissa), k);
    mantissa >>= twos;
    int fives = 0;
    while (fives < k && mantissa % 5 == 0) {
        mantissa /= 5;
        ++fives;
    }
    const auto value = static_cast<long>(mantissa);
    setSmall(out, negative ? -value : value, k - twos, k - fives);
    return true;
}

// The value of a plain decimal text of at most 18 significant digits and a
// small exponent, through setScaledShort. False leaves `out` zero, for the
// general reader.
bool parseShort(std::string_view t, mpq_ptr out)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    while (i < t.size() && isDigit(t[i])) {
        if (mantissa != 0 || t[i] != '0') {
            if (++digits > kShortDigits) {
                return false;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(t[i] - '0');
        }
        anyDigit = true;
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            if (mantissa != 0 || t[i] != '0') {
                if (++digits > kShortDigits) {
                    return false;
                }
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(t[i] - '0');
            }
            ++fractionDigits;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) {
        return false;
    }
    int exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        int expDigits = 0;
        while (i < t.size() && isDigit(t[i])) {
            if (++expDigits > 3) {
                return false;
            }
            exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (expDigits == 0) {
            return false;
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    if (i != t.size()) {
        return false;
    }
    return setScaledShort(out, negative, mantissa, exponent - fractionDigits);
}

// mantissa * 10^scale through GMP, in lowest terms.
Decimal scaledThroughGmp(const mpz_class& mantissa, long scale)
{
    mpq_class value;
    if (scale >= 0) {
        value = mpq_class(mantissa * pow10z(static_cast<unsigned long>(scale)));
    } else {
        value = mpq_class(mantissa, pow10z(static_cast<unsigned long>(-scale)));
        value.canonicalize();
    }
    return DecimalRational::take(value);
}

} // namespace

Decimal::Decimal()
{
    setZero(decimalRep(*this));
}

Decimal::Decimal(std::int64_t value)
{
    setZero(decimalRep(*this));
    setSmall(decimalRep(*this), static_cast<long>(value), 0, 0);
}

Decimal::Decimal(const Decimal& o)
{
    initCopy(mpq_numref(decimalRep(*this)), mpq_numref(decimalRep(o)));
    initCopy(mpq_denref(decimalRep(*this)), mpq_denref(decimalRep(o)));
}

Decimal::Decimal(Decimal&& o) noexcept
{
    std::memcpy(m_rep, o.m_rep, kRepSize);
    setZero(decimalRep(o));
}

Decimal& Decimal::operator=(const Decimal& o)
{
    Decimal copy(o);
    swap(copy);
    return *this;
}

void Decimal::release()
{
    mpq_clear(decimalRep(*this));
}

namespace {

// Any decimal text (`t` is `text` without its blanks), through GMP.
Decimal parseThroughGmp(std::string_view t, std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::string digits;
    long fractionDigits = 0;
    bool anyDigit = false;
    while (i < t.size() && isDigit(t[i])) {
        digits += t[i++];
        anyDigit = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            digits += t[i++];
            ++fractionDigits;
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        throwFormat(text);
    }
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        if (i >= t.size() || !isDigit(t[i])) {
            throwFormat(text);
        }
        while (i < t.size() && isDigit(t[i])) {
            exponent = exponent * 10 + (t[i++] - '0');
            if (exponent > kMaxExponent) {
                throwFormat(text);
            }
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    if (i != t.size()) {
        throwFormat(text);
    }
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        return Decimal();
    }
    mpz_class mantissa(digits.substr(firstNonZero), 10);
    if (negative) {
        mantissa = -mantissa;
    }
    const long scale = exponent - fractionDigits;
    if (scale < -kMaxExponent - static_cast<long>(digits.size()) || scale > kMaxExponent) {
        throwFormat(text);
    }
    return scaledThroughGmp(mantissa, scale);
}

} // namespace

// The short forms are set in the returned object itself (one return
// value, so no move): a move right after the narrow writes of a fresh
// value would read it back through the store buffer, which stalls.
Decimal Decimal::parse(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && isBlank(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && isBlank(t.back())) {
        t.remove_suffix(1);
    }
    Decimal d;
    if (!parseShort(t, decimalRep(d))) {
        d = parseThroughGmp(t, text);
    }
    return d;
}

Decimal Decimal::fromScaled(std::int64_t mantissa, int exponent)
{
    if (exponent > kMaxExponent || exponent < -kMaxExponent) {
        throw DecimalFormatException("Decimal exponent out of range: " + std::to_string(exponent));
    }
    const bool negative = mantissa < 0;
    // The magnitude of INT64_MIN as well.
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(mantissa) : static_cast<std::uint64_t>(mantissa);
    Decimal d;
    if (!setScaledShort(decimalRep(d), negative, magnitude, exponent)) {
        d = scaledThroughGmp(mpz_class(static_cast<long>(mantissa)), exponent);
    }
    return d;
}

std::optional<Decimal> Decimal::tryParse(std::string_view text)
{
    try {
        return parse(text);
    } catch (const DecimalFormatException&) {
        return std::nullopt;
    }
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value)) {
        throw DecimalFormatException("Invalid decimal text: \"" + std::string(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity")) + "\"");
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

Decimal Decimal::pow10(int exponent)
{
    mpq_class value;
    if (exponent >= 0) {
        value = mpq_class(pow10z(static_cast<unsigned long>(exponent)));
    } else {
        value = mpq_class(mpz_class(1), pow10z(static_cast<unsigned long>(-static_cast<long>(exponent))));
    }
    return DecimalRational::take(value);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Decimal r;
    mpq_add(decimalRep(r), decimalRep(*this), decimalRep(o));
    return r;
}

Decimal Decimal::operator-(const Decimal& o) const
{
    Decimal r;
    mpq_sub(decimalRep(r), decimalRep(*this), decimalRep(o));
    return r;
}

Decimal Decimal::operator*(const Decimal& o) const
{
    Decimal r;
    mpq_mul(decimalRep(r), decimalRep(*this), decimalRep(o));
    return r;
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.isZero()) {
        throw DecimalZeroDenominatorException("Decimal division by zero");
    }
    Decimal r;
    mpq_div(decimalRep(r), decimalRep(*this), decimalRep(o));
    cutToDivisionScale(decimalRep(r));
    return r;
}

Decimal Decimal::operator-() const
{
    Decimal r;
    mpq_neg(decimalRep(r), decimalRep(*this));
    return r;
}

bool Decimal::operator==(const Decimal& o) const
{
    return mpq_equal(decimalRep(*this), decimalRep(o)) != 0;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    const int c = mpq_cmp(decimalRep(*this), decimalRep(o));
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::abs() const
{
    Decimal r;
    mpq_abs(decimalRep(r), decimalRep(*this));
    return r;
}

bool Decimal::isInteger() const
{
    return mpz_cmp_ui(mpq_denref(decimalRep(*this)), 1) == 0;
}

double Decimal::nearestDouble(const Decimal& numerator, const Decimal& denominator)
{
    if (denominator.isZero()) {
        throw DecimalZeroDenominatorException("Decimal division by zero");
    }
    mpq_class quotient;
    mpq_div(quotient.get_mpq_t(), decimalRep(numerator), decimalRep(denominator));
    return nearestDoubleOf(quotient.get_mpq_t());
}

double Decimal::toDouble() const
{
    // Numerator and denominator both exact as doubles: one IEEE division
    // is correctly rounded. One limb each, as prices are, read straight.
    const mpz_srcptr num = mpq_numref(decimalRep(*this));
    const mpz_srcptr den = mpq_denref(decimalRep(*this));
    constexpr mp_limb_t kExact = mp_limb_t{ 1 } << 53;
    if (num->_mp_size == 0) {
        return 0.0;
    }
    if ((num->_mp_size == 1 || num->_mp_size == -1) && den->_mp_size == 1 && num->_mp_d[0] < kExact
        && den->_mp_d[0] < kExact) {
        const double magnitude = static_cast<double>(num->_mp_d[0]) / static_cast<double>(den->_mp_d[0]);
        return num->_mp_size < 0 ? -magnitude : magnitude;
    }
    if (mpz_sizeinbase(num, 2) <= 53 && mpz_sizeinbase(den, 2) <= 53) {
        return mpz_get_d(num) / mpz_get_d(den);
    }
    // The exact text read back by from_chars is correctly rounded
    // (GMP's own conversion truncates).
    const std::string text = toString();
    double result = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    if (res.ec == std::errc::result_out_of_range) {
        const bool huge = cmp(absOf(decimalRep(*this)), 1) >= 0;
        result = huge ? HUGE_VAL : 0.0;
        if (isNegative()) {
            result = -result;
        }
    }
    return result;
}

std::string Decimal::toStringAsFixed(int digits) const
{
    if (digits < 0) {
        digits = 0;
    }
    const mpz_class q = scaledRounded(absOf(decimalRep(*this)), digits);
    std::string s = withPoint(q, digits);
    if (isNegative() && sgn(q) != 0) {
        s.insert(0, 1, '-');
    }
    return s;
}

std::string Decimal::toStringAsExponential(int digits) const
{
    if (digits < 0) {
        digits = 0;
    }
    std::string mantissa;
    long exponent = 0;
    if (isZero()) {
        mantissa = withPoint(mpz_class(0), digits);
    } else {
        const mpq_class a = absOf(decimalRep(*this));
        // Estimate floor(log10 |v|), then correct it.
        exponent = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) - static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
        auto power = [](long e) {
            return e >= 0 ? mpq_class(pow10z(static_cast<unsigned long>(e)))
                          : mpq_class(mpz_class(1), pow10z(static_cast<unsigned long>(-e)));
        };
        while (cmp(a, power(exponent)) < 0) {
            --exponent;
        }
        while (cmp(a, power(exponent + 1)) >= 0) {
            ++exponent;
        }
        mpz_class q = scaledRounded(a, digits - exponent);
        if (q >= pow10z(static_cast<unsigned long>(digits) + 1)) {
            ++exponent;
            q = scaledRounded(a, digits - exponent);
        }
        mantissa = withPoint(q, digits);
        if (isNegative()) {
            mantissa.insert(0, 1, '-');
        }
    }
    return mantissa + (exponent >= 0 ? "e+" : "e-") + std::to_string(exponent >= 0 ? exponent : -exponent);
}

std::string Decimal::toString() const
{
    const mpz_srcptr den = mpq_denref(decimalRep(*this));
    const auto twos = static_cast<long>(mpz_scan1(den, 0));
    mpz_class rest(den);
    const auto fives = static_cast<long>(mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t()));
    const int digits = static_cast<int>(std::max(twos, fives));
    return toStringAsFixed(digits);
}

std::size_t Decimal::hash() const
{
    const std::size_t h = hashMpz(mpq_numref(decimalRep(*this)));
    return h ^ (hashMpz(mpq_denref(decimalRep(*this))) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

} // namespace lumo_kline
