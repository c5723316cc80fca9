/*
 * Exact decimal arithmetic on values held in one of two forms: a 64-bit mantissa with a scale of 0
 * to 18, or a GMP rational on the heap. Operations first try the short form in 64 or 128-bit
 * integers and go to GMP when the result does not fit. Both ways end in setScaled or
 * DecimalRational::of, which give a value one fixed form, short whenever it fits. Comparing,
 * hashing and printing rely on that, so new code that builds a Decimal has to go through them too.
 */
#include "lumo_kline/src/model/decimal.h"
#include "lumo_kline/src/model/number_text.h"
#include "lumo_kline/src/utils/char_util.h"

#include <gmpxx.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <system_error>

namespace lumo_kline {

// The rational has to stay in lowest terms with a positive denominator: bigEqual, bigIsInteger,
// hash and fractionDigitsOf read numerator and denominator as they stand.
struct Decimal::Big {
    mpq_class q;
};

namespace {

// __extension__ keeps pedantic builds quiet about the non-standard 128-bit types.
__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed long must hold 64 bits");

// Exponents beyond this are rejected: no real value needs them, and a huge
// power of ten would exhaust memory.
constexpr long kMaxExponent = 10000;

// Also the last index of both power tables below, so a scale has to be checked against it before
// it is used as an index.
constexpr int kShortScale = 18;

constexpr std::uint64_t kPow10[] = { 1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL };

// Powers of ten up to 1e22 are exact doubles, so dividing by an entry rounds just once.
constexpr double kPow10Double[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18 };

// 2^63, one more than INT64_MAX: a negative mantissa may reach it, a positive one may not.
constexpr std::uint64_t kInt64MinMagnitude = std::uint64_t{ 1 } << 63;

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

mpq_class absOf(const mpq_class& value)
{
    mpq_class a;
    mpq_abs(a.get_mpq_t(), value.get_mpq_t());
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
    // Comparing twice the remainder with the denominator finds the half without fractions. For 1/8
    // at 2 digits, 100 / 8 gives 12 rest 4, and 8 >= 8 makes it 13.
    r *= 2;
    if (r >= den) {
        ++q;
    }
    return q;
}

// `s` (digits) with a point before the last `fractionDigits` of them.
std::string withPoint(std::string s, int fractionDigits)
{
    if (fractionDigits <= 0) {
        return s;
    }
    const auto width = static_cast<std::size_t>(fractionDigits) + 1;
    // Pads so that at least one digit stands before the point: "5" with 3 fraction digits becomes
    // "0005", then "0.005".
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
void cutToDivisionScale(mpq_class& quotient)
{
    // In lowest terms an expansion is finite exactly when the denominator has no prime factor but
    // 2 and 5. 3/40 leaves 1 and is kept in full, however many digits it needs; 5/6 leaves 3 and
    // is cut.
    mpz_class rest(quotient.get_den());
    mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
    mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (rest == 1) {
        return;
    }
    const mpz_class scale = pow10z(Decimal::kDivisionScale);
    mpz_class n = quotient.get_num() * scale;
    mpz_tdiv_q(n.get_mpz_t(), n.get_mpz_t(), quotient.get_den_mpz_t());
    quotient = mpq_class(n, scale);
    // The new fraction over a power of ten can usually be reduced, and DecimalRational::of needs
    // lowest terms.
    quotient.canonicalize();
}

// Nearest double of any rational, correctly rounded.
double nearestDoubleOf(const mpq_class& value)
{
    const mpz_srcptr num = value.get_num_mpz_t();
    const mpz_srcptr den = value.get_den_mpz_t();
    if (mpz_sgn(num) == 0) {
        return 0.0;
    }
    if (mpz_sizeinbase(num, 2) <= 53 && mpz_sizeinbase(den, 2) <= 53) {
        // Both terms are exact as doubles here, so the single division is correctly rounded.
        return mpz_get_d(num) / mpz_get_d(den);
    }
    // Scale |num| / den so that the integer quotient has at least 55 bits,
    // keep a sticky bit for a non-zero remainder and round to 53 bits, half
    // to even.
    mpz_class a(num);
    a = ::abs(a);
    mpz_class b(den);
    // After this shift the numerator is 55 bits longer than the denominator, so the quotient has
    // 55 or 56 bits. drop below is then 2 or 3, which leaves a valid half bit to round on.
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
    // An exact half counts as more than half when the division left a remainder; without one the
    // tie goes to the even mantissa.
    if (c > 0 || (c == 0 && sticky) || (c == 0 && mpz_odd_p(mantissa.get_mpz_t()))) {
        // A carry may give 2^53, which is still an exact double, so no second shift is needed.
        mantissa += 1;
    }
    const double magnitude = std::ldexp(mantissa.get_d(), static_cast<int>(drop - shift));
    return mpz_sgn(num) < 0 ? -magnitude : magnitude;
}

// The fraction digits of an exact rational: the larger power of 2 or 5 in
// its denominator.
int fractionDigitsOf(const mpq_class& value)
{
    const mpz_srcptr den = value.get_den_mpz_t();
    const auto twos = static_cast<long>(mpz_scan1(den, 0));
    mpz_class rest(den);
    const auto fives = static_cast<long>(mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t()));
    // For 1/40 the denominator is 2^3 * 5, so 3 digits are needed: 0.025.
    return static_cast<int>(std::max(twos, fives));
}

std::string fixedText(const mpq_class& value, int digits)
{
    const mpz_class q = scaledRounded(absOf(value), digits);
    std::string s = withPoint(q.get_str(), digits);
    // The sign depends on the rounded digits too: -0.004 at 2 digits gives "0.00", not "-0.00".
    if (sgn(value) < 0 && sgn(q) != 0) {
        s.insert(0, 1, '-');
    }
    return s;
}

std::string exponentialText(const mpq_class& value, int digits)
{
    std::string mantissa;
    long exponent = 0;
    if (sgn(value) == 0) {
        mantissa = withPoint("0", digits);
    } else {
        // The difference in digit counts can be off by a little either way, and the two loops
        // settle it. For 1/20 it is 1 - 2 = -1; 0.05 is below 0.1, so the exponent becomes -2.
        const mpq_class a = absOf(value);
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
        // Rounding can add a digit. 9.99 at 1 digit gives 100, which is one digit too many, so the
        // exponent rises to 1 and the value is rounded again to 10, printed "1.0e+1".
        if (q >= pow10z(static_cast<unsigned long>(digits) + 1)) {
            ++exponent;
            q = scaledRounded(a, digits - exponent);
        }
        mantissa = withPoint(q.get_str(), digits);
        if (sgn(value) < 0) {
            mantissa.insert(0, 1, '-');
        }
    }
    return mantissa + (exponent >= 0 ? "e+" : "e-") + std::to_string(exponent >= 0 ? exponent : -exponent);
}

// The magnitude of a 64-bit integer, INT64_MIN's as well.
std::uint64_t magnitudeOf(std::int64_t value)
{
    // The negation is done unsigned, where it wraps: negating INT64_MIN as a signed number would
    // overflow.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The mantissa of a short value from its sign and magnitude, when it fits.
bool signedMantissa(bool negative, std::uint64_t magnitude, std::int64_t& out)
{
    if (magnitude > (negative ? kInt64MinMagnitude : static_cast<std::uint64_t>(INT64_MAX))) {
        return false;
    }
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

} // namespace

// The access to a decimal's two forms.
class DecimalRational {
    // Decimal's own methods see the class constant, while the helpers here use the one that
    // matches the power tables; the two have to agree.
    static_assert(kShortScale == Decimal::kShortScale);

public:
    // Stores the pair as given. The caller has to pass a normalized one: no trailing zero in the
    // mantissa while the scale is above 0.
    static Decimal shortOf(std::int64_t mantissa, std::int32_t scale)
    {
        Decimal d;
        d.m_mantissa = mantissa;
        d.m_scale = scale;
        return d;
    }

    // ±magnitude * 10^exponent in the short form, when it has one.
    static bool setScaled(Decimal& d, bool negative, std::uint64_t magnitude, long exponent)
    {
        // Zero gets scale 0 whatever its exponent, so 0 and 0.00 are the same pair.
        if (magnitude == 0) {
            d.m_mantissa = 0;
            d.m_scale = 0;
            return true;
        }
        // Trailing zeros of the mantissa move into the exponent.
        while (exponent < 0 && magnitude % 10 == 0) {
            // This gives each value a single pair: 2500 * 10^-3 becomes 25 * 10^-1. Without it 2.5
            // and 2.50 would differ in mantissa, scale and hash.
            magnitude /= 10;
            ++exponent;
        }
        if (exponent > 0) {
            // The short form has no negative scale, so a positive exponent is multiplied out. The
            // limit is tested by division beforehand because the product itself could wrap.
            if (exponent > kShortScale || magnitude > std::numeric_limits<std::uint64_t>::max() / kPow10[exponent]) {
                return false;
            }
            magnitude *= kPow10[exponent];
            exponent = 0;
        }
        std::int64_t mantissa = 0;
        // On failure d is left untouched, so a caller can go on to fill it through GMP.
        if (exponent < -kShortScale || !signedMantissa(negative, magnitude, mantissa)) {
            return false;
        }
        d.m_mantissa = mantissa;
        d.m_scale = static_cast<std::int32_t>(-exponent);
        return true;
    }

    // value * 10^-scale (0 <= scale <= 2 * kShortScale) in the short form,
    // when it has one.
    static bool setWide(Decimal& d, Int128 value, int scale)
    {
        if (value == 0) {
            d.m_mantissa = 0;
            d.m_scale = 0;
            return true;
        }
        const bool negative = value < 0;
        UInt128 magnitude = negative ? 0 - static_cast<UInt128>(value) : static_cast<UInt128>(value);
        // Drops just enough zeros to reach 64 bits; setScaled strips the rest and checks the final
        // scale. A product such as 10^20 at scale 4 shrinks to 10^19 at scale 3 and passes on.
        while (scale > 0 && magnitude > UINT64_MAX && magnitude % 10 == 0) {
            magnitude /= 10;
            --scale;
        }
        if (magnitude > UINT64_MAX) {
            return false;
        }
        return setScaled(d, negative, static_cast<std::uint64_t>(magnitude), -scale);
    }

    // The rational of a value.
    static mpq_class rationalOf(const Decimal& d)
    {
        if (d.isBig()) {
            return d.m_big->q;
        }
        mpq_class q(mpz_class(static_cast<long>(d.m_mantissa)), mpz_class(static_cast<unsigned long>(kPow10[d.m_scale])));
        // GMP's rational arithmetic and comparison expect lowest terms: 2.5 is built as 25/10 and
        // has to become 5/2.
        q.canonicalize();
        return q;
    }

    // For the GMP form only. The reference is valid as long as the decimal keeps its Big.
    static const mpq_class& bigOf(const Decimal& d) { return d.m_big->q; }

    // A decimal of any rational with a finite expansion: short when it fits.
    static Decimal of(mpq_class&& q)
    {
        Decimal d;
        const mpz_srcptr num = q.get_num_mpz_t();
        const mpz_srcptr den = q.get_den_mpz_t();
        // q has to be in lowest terms, or the powers counted below would be too high. 3/40 has
        // three twos and one five, so k is 3, the factor is 1000 / 40 = 25 and the result is
        // mantissa 75 at scale 3, 0.075.
        if (mpz_fits_slong_p(num) != 0 && mpz_fits_ulong_p(den) != 0) {
            const std::uint64_t denominator = mpz_get_ui(den);
            const int twos = std::countr_zero(denominator);
            std::uint64_t rest = denominator >> twos;
            int fives = 0;
            while (rest % 5 == 0) {
                rest /= 5;
                ++fives;
            }
            const int k = std::max(twos, fives);
            if (rest == 1 && k <= kShortScale) {
                const auto factor = static_cast<std::int64_t>(kPow10[k] / denominator);
                std::int64_t mantissa = 0;
                if (!__builtin_mul_overflow(static_cast<std::int64_t>(mpz_get_si(num)), factor, &mantissa)) {
                    d.m_mantissa = mantissa;
                    d.m_scale = k;
                    return d;
                }
            }
        }
        // The returned decimal owns this allocation, and kBigScale in m_scale marks the form.
        d.m_big = new Decimal::Big{ std::move(q) };
        d.m_scale = Decimal::kBigScale;
        return d;
    }

    static std::int64_t mantissaOf(const Decimal& d) { return d.m_mantissa; }
    static int scaleOf(const Decimal& d) { return d.m_scale; }
    static bool isBig(const Decimal& d) { return d.isBig(); }
};

namespace {

using R = DecimalRational;

// The mantissa of a short value at `scale` fraction digits (at least its own).
Int128 widened(const Decimal& d, int scale)
{
    // The product stays below 2^123, so two widened mantissas can be added or subtracted in 128
    // bits without overflow.
    return static_cast<Int128>(R::mantissaOf(d)) * static_cast<Int128>(kPow10[scale - R::scaleOf(d)]);
}

bool bothShort(const Decimal& a, const Decimal& b) { return !R::isBig(a) && !R::isBig(b); }

// mantissa * 10^scale through GMP, in lowest terms.
Decimal scaledThroughGmp(const mpz_class& mantissa, long scale)
{
    mpq_class value;
    if (scale >= 0) {
        value = mpq_class(mantissa * pow10z(static_cast<unsigned long>(scale)));
    } else {
        value = mpq_class(mantissa, pow10z(static_cast<unsigned long>(-scale)));
        // Shared factors have to go before R::of counts the twos and fives: 125 / 1000 becomes 1 /
        // 8.
        value.canonicalize();
    }
    return R::of(std::move(value));
}

// A decimal text of more than 18 significant digits or beyond the short
// form, through GMP.
Decimal parseThroughGmp(const NumberText& n, std::string_view text)
{
    // The search for the first non-zero digit below needs one to exist; for all zeros substr would
    // throw.
    if (n.significant == 0) {
        return Decimal();
    }
    std::string digits;
    digits.reserve(n.integerPart.size() + n.fractionPart.size());
    digits.append(n.integerPart).append(n.fractionPart);
    mpz_class mantissa(digits.substr(digits.find_first_not_of('0')), 10);
    if (n.negative) {
        mantissa = -mantissa;
    }
    // The digits are read as one integer, so each fraction digit lowers the scale by one: "12.5e3"
    // is 125 * 10^2.
    const long scale = n.exponent - static_cast<long>(n.fractionPart.size());
    // The lower bound is widened by the digit count because a long fraction lowers the scale
    // without the exponent itself being extreme.
    if (scale < -kMaxExponent - static_cast<long>(digits.size()) || scale > kMaxExponent) {
        throwFormat(text);
    }
    return scaledThroughGmp(mantissa, scale);
}

// The exact quotient of two short values when its terms fit 64 bits: the
// value itself when it has a finite expansion, else cut to kDivisionScale
// digits. False for the GMP path.
bool shortQuotient(const Decimal& a, const Decimal& b, Decimal& out)
{
    // a / b = (ma * 10^sb) / (mb * 10^sa).
    const std::int64_t ma = R::mantissaOf(a);
    const std::int64_t mb = R::mantissaOf(b);
    const bool negative = (ma < 0) != (mb < 0);
    // Cross-multiplying by the other side's power of ten removes both scales. 0.3 / 0.4 becomes 30
    // / 40, reduced below to 3 / 4: two twos, so k is 2 and 3 * 25 = 75 gives 0.75.
    const UInt128 num = static_cast<UInt128>(magnitudeOf(ma)) * kPow10[R::scaleOf(b)];
    const UInt128 den = static_cast<UInt128>(magnitudeOf(mb)) * kPow10[R::scaleOf(a)];
    if (num > UINT64_MAX || den > UINT64_MAX) {
        return false;
    }
    const auto n64 = static_cast<std::uint64_t>(num);
    const auto d64 = static_cast<std::uint64_t>(den);
    // The caller has ruled out a zero divisor, so d64 and the gcd are not zero. A zero dividend
    // reduces to 0 / 1.
    const std::uint64_t g = std::gcd(n64, d64);
    const std::uint64_t reducedNum = n64 / g;
    const std::uint64_t reducedDen = d64 / g;
    const int twos = std::countr_zero(reducedDen);
    std::uint64_t rest = reducedDen >> twos;
    int fives = 0;
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    if (rest == 1) {
        const int k = std::max(twos, fives);
        // The expansion is finite but longer than the short form holds; the GMP path keeps it
        // exactly instead of cutting it.
        if (k > kShortScale) {
            return false;
        }
        const UInt128 magnitude = static_cast<UInt128>(reducedNum) * (kPow10[k] / reducedDen);
        if (magnitude > UINT64_MAX) {
            return false;
        }
        return R::setScaled(out, negative, static_cast<std::uint64_t>(magnitude), -k);
    }
    // Integer division of the magnitudes cuts toward zero for either sign, as cutToDivisionScale
    // does. 1 / 3 leaves a run of kDivisionScale threes.
    const UInt128 cut = static_cast<UInt128>(n64) * kPow10[Decimal::kDivisionScale] / d64;
    if (cut > UINT64_MAX) {
        return false;
    }
    return R::setScaled(out, negative, static_cast<std::uint64_t>(cut), -Decimal::kDivisionScale);
}

} // namespace

// Deep copy, as each decimal deletes its own Big. m_big is overwritten without being freed and
// m_scale is not set, so both are the caller's concern.
void Decimal::copyBig(const Decimal& o)
{
    m_big = new Big{ o.m_big->q };
}

// Big is complete only in this source file, so the delete has to stand here. m_big is left
// dangling, and the caller has to destroy or refill the decimal.
void Decimal::releaseBig() noexcept
{
    delete m_big;
}

// Both sides have to be in the GMP form; neither is checked.
bool Decimal::bigEqual(const Decimal& o) const
{
    return m_big->q == o.m_big->q;
}

int Decimal::bigSignum() const
{
    return sgn(m_big->q);
}

bool Decimal::bigIsInteger() const
{
    return m_big->q.get_den() == 1;
}

// The short forms are set in the returned object itself (one return
// value, so no move).
Decimal Decimal::parse(std::string_view text)
{
    // Trimming works on a second view so that the error message can quote the whole text.
    std::string_view t = text;
    while (!t.empty() && isBlank(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && isBlank(t.back())) {
        t.remove_suffix(1);
    }
    const std::optional<NumberText> n = NumberText::scan(t);
    // Has to come before any power of ten is built, since the exponent comes straight from the
    // text.
    if (!n || n->exponent > kMaxExponent || n->exponent < -kMaxExponent) {
        throwFormat(text);
    }
    Decimal d;
    // Few digits are not enough for the short form: 1e30 has one, but setScaled refuses an
    // exponent above 18, and the value goes through GMP.
    if (n->significant > kShortScale || !R::setScaled(d, n->negative, n->digits, n->scale())) {
        d = parseThroughGmp(*n, text);
    }
    return d;
}

Decimal Decimal::fromScaledOtherwise(std::int64_t mantissa, int exponent)
{
    if (exponent > kMaxExponent || exponent < -kMaxExponent) {
        throw DecimalFormatException("Decimal exponent out of range: " + std::to_string(exponent));
    }
    Decimal d;
    // Normalizes on the way: mantissa 1500 with exponent -2 is stored as 15 at scale 0.
    if (!R::setScaled(d, mantissa < 0, magnitudeOf(mantissa), exponent)) {
        d = scaledThroughGmp(mpz_class(static_cast<long>(mantissa)), exponent);
    }
    return d;
}

std::optional<Decimal> Decimal::tryParse(std::string_view text)
{
    // Only the format exception turns into an empty result; others, such as a failed allocation,
    // pass through.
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
    // to_chars without a precision writes the shortest text that reads back as the same double, so
    // 0.1 becomes exactly 0.1 and not its long binary expansion.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

Decimal Decimal::pow10(int exponent)
{
    if (exponent >= -kShortScale && exponent <= kShortScale) {
        // Both results are already normalized, so setScaled is not needed.
        return exponent >= 0 ? Decimal(static_cast<std::int64_t>(kPow10[exponent])) : R::shortOf(1, -exponent);
    }
    mpq_class value;
    if (exponent >= 0) {
        value = mpq_class(pow10z(static_cast<unsigned long>(exponent)));
    } else {
        // Widened to long before the minus, as negating the lowest int would overflow.
        value = mpq_class(mpz_class(1), pow10z(static_cast<unsigned long>(-static_cast<long>(exponent))));
    }
    return R::of(std::move(value));
}

Decimal Decimal::operator+(const Decimal& o) const
{
    Decimal r;
    if (bothShort(*this, o)) {
        const int scale = std::max(m_scale, o.m_scale);
        // Both mantissas are brought to the larger scale first: 1.5 + 0.25 is 150 + 25 = 175 at
        // scale 2. When the sum does not fit, r is still untouched and is filled below.
        if (R::setWide(r, widened(*this, scale) + widened(o, scale), scale)) {
            return r;
        }
    }
    r = R::of(mpq_class(R::rationalOf(*this) + R::rationalOf(o)));
    return r;
}

Decimal Decimal::operator-(const Decimal& o) const
{
    Decimal r;
    if (bothShort(*this, o)) {
        const int scale = std::max(m_scale, o.m_scale);
        if (R::setWide(r, widened(*this, scale) - widened(o, scale), scale)) {
            return r;
        }
    }
    r = R::of(mpq_class(R::rationalOf(*this) - R::rationalOf(o)));
    return r;
}

Decimal Decimal::operator*(const Decimal& o) const
{
    Decimal r;
    // The scales add up to at most 36, the most setWide accepts, and the product of two 64-bit
    // mantissas fits 128 bits. 0.5 * 0.2 is 10 at scale 2, stored as 0.1.
    if (bothShort(*this, o)
        && R::setWide(r, static_cast<Int128>(m_mantissa) * static_cast<Int128>(o.m_mantissa), m_scale + o.m_scale)) {
        return r;
    }
    r = R::of(mpq_class(R::rationalOf(*this) * R::rationalOf(o)));
    return r;
}

Decimal Decimal::operator/(const Decimal& o) const
{
    // Has to come first: shortQuotient and GMP's division both need a non-zero divisor.
    if (o.isZero()) {
        throw DecimalZeroDenominatorException("Decimal division by zero");
    }
    Decimal r;
    if (bothShort(*this, o) && shortQuotient(*this, o, r)) {
        return r;
    }
    mpq_class quotient(R::rationalOf(*this) / R::rationalOf(o));
    cutToDivisionScale(quotient);
    r = R::of(std::move(quotient));
    return r;
}

Decimal Decimal::operator-() const
{
    // INT64_MIN has no positive counterpart in 64 bits, so its negation becomes a GMP value.
    // Negating that one again returns to the short form through R::of.
    if (!isBig() && m_mantissa != INT64_MIN) {
        return R::shortOf(-m_mantissa, m_scale);
    }
    return R::of(mpq_class(-R::rationalOf(*this)));
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (bothShort(*this, o)) {
        if (m_scale == o.m_scale) {
            return m_mantissa <=> o.m_mantissa;
        }
        // Compared exactly at a common scale: 1.5 and 1.25 become 150 and 125.
        const int scale = std::max(m_scale, o.m_scale);
        const Int128 a = widened(*this, scale);
        const Int128 b = widened(o, scale);
        return a < b ? std::strong_ordering::less : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    const int c = cmp(R::rationalOf(*this), R::rationalOf(o));
    return c < 0 ? std::strong_ordering::less : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::abs() const
{
    return isNegative() ? -*this : *this;
}

double Decimal::nearestDouble(const Decimal& numerator, const Decimal& denominator)
{
    if (denominator.isZero()) {
        throw DecimalZeroDenominatorException("Decimal division by zero");
    }
    if (numerator.isZero()) {
        return 0.0;
    }
    if (bothShort(numerator, denominator)) {
        // Both terms exact as doubles: one IEEE division is correctly rounded.
        constexpr UInt128 kExact = UInt128{ 1 } << 53;
        // Cross-multiplied as in shortQuotient, but left unreduced. Going straight to a double
        // avoids rounding twice, which dividing first and converting afterwards could do.
        const UInt128 num = static_cast<UInt128>(magnitudeOf(numerator.m_mantissa)) * kPow10[denominator.m_scale];
        const UInt128 den = static_cast<UInt128>(magnitudeOf(denominator.m_mantissa)) * kPow10[numerator.m_scale];
        if (num <= kExact && den <= kExact) {
            const double magnitude = static_cast<double>(num) / static_cast<double>(den);
            return numerator.isNegative() != denominator.isNegative() ? -magnitude : magnitude;
        }
    }
    return nearestDoubleOf(mpq_class(R::rationalOf(numerator) / R::rationalOf(denominator)));
}

double Decimal::toDouble() const
{
    if (!isBig()) {
        // Mantissa and power of ten both exact as doubles: one IEEE
        // division is correctly rounded.
        constexpr std::uint64_t kExact = std::uint64_t{ 1 } << 53;
        if (magnitudeOf(m_mantissa) <= kExact) {
            return static_cast<double>(m_mantissa) / kPow10Double[m_scale];
        }
        // The exact text read back by from_chars is correctly rounded.
        char text[40];
        // At most 20 characters of mantissa and 4 of exponent, so 40 bytes are enough. A mantissa
        // of 9007199254740993 at scale 2 is written "9007199254740993e-2".
        char* end = std::to_chars(text, text + 24, m_mantissa).ptr;
        end[0] = 'e';
        end[1] = '-';
        end = std::to_chars(end + 2, text + sizeof text, m_scale).ptr;
        double result = 0.0;
        std::from_chars(text, end, result);
        return result;
    }
    const mpq_class& q = R::bigOf(*this);
    const mpz_srcptr num = q.get_num_mpz_t();
    const mpz_srcptr den = q.get_den_mpz_t();
    if (mpz_sizeinbase(num, 2) <= 53 && mpz_sizeinbase(den, 2) <= 53) {
        return mpz_get_d(num) / mpz_get_d(den);
    }
    // The exact text read back by from_chars is correctly rounded
    // (GMP's own conversion truncates).
    const std::string text = toString();
    double result = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    // from_chars leaves result unchanged when out of range, for too large and too small alike.
    // Comparing with 1 tells them apart: infinity or zero, with the sign added after.
    if (res.ec == std::errc::result_out_of_range) {
        const bool huge = cmp(absOf(q), 1) >= 0;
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
    if (isBig()) {
        return fixedText(R::bigOf(*this), digits);
    }
    const std::uint64_t magnitude = magnitudeOf(m_mantissa);
    std::string s;
    std::uint64_t rounded = magnitude;
    if (digits >= m_scale) {
        s = std::to_string(magnitude);
        // Missing fraction digits are filled with zeros before the point is set: 1.5 at 3 digits
        // goes from "15" to "1500" to "1.500".
        if (magnitude != 0) {
            s.append(static_cast<std::size_t>(digits - m_scale), '0');
        }
    } else {
        const std::uint64_t unit = kPow10[m_scale - digits];
        rounded = magnitude / unit;
        // Rounds half away from zero on the magnitude: 2.345 at 2 digits is 234 rest 5, and 10 >=
        // 10 makes it 235. The unit is at most 10^18, so doubling the rest fits 64 bits.
        if (magnitude % unit * 2 >= unit) {
            ++rounded;
        }
        s = std::to_string(rounded);
    }
    s = withPoint(std::move(s), digits);
    if (m_mantissa < 0 && rounded != 0) {
        s.insert(0, 1, '-');
    }
    return s;
}

std::string Decimal::toStringAsExponential(int digits) const
{
    // A negative digit count is taken as 0. 1250 at 2 digits gives "1.25e+3".
    return exponentialText(R::rationalOf(*this), std::max(digits, 0));
}

std::string Decimal::toString() const
{
    if (isBig()) {
        return fixedText(R::bigOf(*this), fractionDigitsOf(R::bigOf(*this)));
    }
    // A normalized scale has no trailing zeros to print, so the text is the shortest exact one.
    return toStringAsFixed(m_scale);
}

std::size_t Decimal::hash() const
{
    // The two forms hash differently, which is sound because a value that fits the short form is
    // not kept as a rational; equal decimals therefore take the same branch.
    if (isBig()) {
        const mpq_class& q = R::bigOf(*this);
        const std::size_t h = hashMpz(q.get_num_mpz_t());
        return h ^ (hashMpz(q.get_den_mpz_t()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
    const auto h = static_cast<std::size_t>(m_mantissa) * 0x9e3779b97f4a7c15ULL;
    return h ^ (static_cast<std::size_t>(m_scale) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

} // namespace lumo_kline
