#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace lumo_kline {

// Text that is not a decimal number (or a non-finite double).
class DecimalFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Division of a decimal by zero.
class DecimalZeroDenominatorException : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// Exact decimal number. Every value has a finite decimal expansion: sums,
// differences and products are exact, and a quotient without a finite
// expansion is cut toward zero to kDivisionScale fraction digits.
class Decimal {
public:
    static constexpr int kDivisionScale = 17;

    Decimal() noexcept : m_mantissa(0), m_scale(0) { }
    explicit Decimal(std::int64_t value) noexcept : m_mantissa(value), m_scale(0) { }
    explicit Decimal(int value) noexcept : Decimal(static_cast<std::int64_t>(value)) { }
    Decimal(const Decimal& o) : m_mantissa(o.m_mantissa), m_scale(o.m_scale)
    {
        if (o.isBig()) {
            copyBig(o);
        }
    }
    Decimal(Decimal&& o) noexcept : m_mantissa(o.m_mantissa), m_scale(o.m_scale)
    {
        o.m_mantissa = 0;
        o.m_scale = 0;
    }
    Decimal& operator=(const Decimal& o)
    {
        Decimal copy(o);
        swap(copy);
        return *this;
    }
    Decimal& operator=(Decimal&& o) noexcept
    {
        swap(o);
        return *this;
    }
    ~Decimal()
    {
        if (isBig()) {
            releaseBig();
        }
    }

    void swap(Decimal& o) noexcept
    {
        std::swap(m_mantissa, o.m_mantissa);
        std::swap(m_scale, o.m_scale);
    }

    // Optional sign, digits, optional fraction, optional exponent; blanks
    // around the text are ignored. Throws DecimalFormatException.
    static Decimal parse(std::string_view text);
    static std::optional<Decimal> tryParse(std::string_view text);
    // Through the shortest text that reads back as the same double, so 0.1
    // becomes exactly 0.1. Throws DecimalFormatException for NaN and infinities.
    static Decimal fromDouble(double value);
    // mantissa * 10^exponent, exactly: fromScaled(-1250, -2) is -12.5.
    // Throws DecimalFormatException for an exponent beyond +-10000.
    static Decimal fromScaled(std::int64_t mantissa, int exponent)
    {
        // A fraction of at most 18 digits without a trailing zero, or an
        // integer: the short form as it stands.
        if (exponent == 0 || (exponent < 0 && exponent >= -kShortScale && mantissa % 10 != 0)) {
            Decimal d;
            d.m_mantissa = mantissa;
            d.m_scale = -exponent;
            return d;
        }
        return fromScaledOtherwise(mantissa, exponent);
    }
    static Decimal pow10(int exponent);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Throws DecimalZeroDenominatorException for a zero divisor.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const;

    bool operator==(const Decimal& o) const
    {
        // Each value has one form: a short value is never held in GMP.
        if (!isBig() && !o.isBig()) {
            return m_mantissa == o.m_mantissa && m_scale == o.m_scale;
        }
        return isBig() && o.isBig() && bigEqual(o);
    }
    std::strong_ordering operator<=>(const Decimal& o) const;

    // Zero is always short.
    bool isZero() const { return !isBig() && m_mantissa == 0; }
    bool isNegative() const { return signum() < 0; }
    int signum() const
    {
        if (isBig()) {
            return bigSignum();
        }
        return (m_mantissa > 0) - (m_mantissa < 0);
    }
    Decimal abs() const;
    bool isInteger() const { return m_scale == 0 || (isBig() && bigIsInteger()); }

    // Nearest double, correctly rounded.
    double toDouble() const;
    // Nearest double of the exact quotient numerator / denominator, also one
    // without a finite expansion (not cut to kDivisionScale digits). Throws
    // DecimalZeroDenominatorException for a zero denominator.
    static double nearestDouble(const Decimal& numerator, const Decimal& denominator);
    // Exactly `digits` fraction digits, rounded half away from zero.
    std::string toStringAsFixed(int digits) const;
    // Mantissa with `digits` fraction digits rounded half away from zero,
    // then "e", the sign and the exponent: 1.50e+22, 1.00e-16.
    std::string toStringAsExponential(int digits) const;
    // The exact value, without exponent: "-12.5", "3", "0.0009765625".
    std::string toString() const;

    std::size_t hash() const;

    // Hints the cache to load the digits of a value held in GMP.
    void prefetchDigits() const
    {
        if (isBig()) {
            __builtin_prefetch(m_big, 0);
        }
    }

private:
    friend class DecimalRational;

    // A value beyond the short form: a GMP rational on the heap, owned.
    struct Big;

    // m_scale of a value held in GMP.
    static constexpr std::int32_t kBigScale = -1;
    // The most fraction digits of a short value.
    static constexpr int kShortScale = 18;

    static Decimal fromScaledOtherwise(std::int64_t mantissa, int exponent);

    bool isBig() const { return m_scale == kBigScale; }
    void copyBig(const Decimal& o);
    void releaseBig() noexcept;
    bool bigEqual(const Decimal& o) const;
    int bigSignum() const;
    bool bigIsInteger() const;

    // The short form: m_mantissa * 10^-m_scale, with 0 <= m_scale <= 18 as
    // small as the value allows (no trailing zero in the mantissa of a
    // fraction), zero as 0 * 10^0. A value without this form is held in
    // GMP (m_scale kBigScale), so each value has exactly one form.
    union {
        std::int64_t m_mantissa;
        Big* m_big;
    };
    std::int32_t m_scale;
};

inline void swap(Decimal& a, Decimal& b) noexcept { a.swap(b); }

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::Decimal> {
    std::size_t operator()(const lumo_kline::Decimal& d) const noexcept { return d.hash(); }
};
