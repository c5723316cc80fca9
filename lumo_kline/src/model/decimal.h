#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

    Decimal();
    explicit Decimal(std::int64_t value);
    explicit Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}
    Decimal(const Decimal& o);
    Decimal(Decimal&& o) noexcept;
    Decimal& operator=(const Decimal& o);
    Decimal& operator=(Decimal&& o) noexcept
    {
        swap(o);
        return *this;
    }
    ~Decimal()
    {
        // Parts that own no digits (shared limbs) need no call into GMP.
        if (allocationAt(kNumAllocOffset) != 0 || allocationAt(kDenAllocOffset) != 0) {
            release();
        }
    }

    void swap(Decimal& o) noexcept
    {
        unsigned char tmp[kRepSize];
        std::memcpy(tmp, m_rep, kRepSize);
        std::memcpy(m_rep, o.m_rep, kRepSize);
        std::memcpy(o.m_rep, tmp, kRepSize);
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
    static Decimal fromScaled(std::int64_t mantissa, int exponent);
    static Decimal pow10(int exponent);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Throws DecimalZeroDenominatorException for a zero divisor.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const;

    bool operator==(const Decimal& o) const;
    std::strong_ordering operator<=>(const Decimal& o) const;

    bool isZero() const { return numeratorSize() == 0; }
    bool isNegative() const { return numeratorSize() < 0; }
    int signum() const
    {
        const int size = numeratorSize();
        return (size > 0) - (size < 0);
    }
    Decimal abs() const;
    bool isInteger() const;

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

    // Hints the cache to load the digits of numerator and denominator.
    void prefetchDigits() const
    {
        __builtin_prefetch(limbsAt(kNumLimbsOffset), 0);
        __builtin_prefetch(limbsAt(kDenLimbsOffset), 0);
    }

private:
    friend class DecimalRational;

    // The GMP rational lives in m_rep: numerator then denominator, each an
    // allocation count, a signed size (the sign is the number's sign) and a
    // digit pointer. decimal.cpp checks these offsets against gmp.h.
    static constexpr std::size_t kRepSize = 32;
    static constexpr std::size_t kNumAllocOffset = 0;
    static constexpr std::size_t kDenAllocOffset = 16;
    static constexpr std::size_t kNumSizeOffset = 4;
    static constexpr std::size_t kNumLimbsOffset = 8;
    static constexpr std::size_t kDenLimbsOffset = 24;

    int allocationAt(std::size_t offset) const
    {
        int allocation = 0;
        std::memcpy(&allocation, m_rep + offset, sizeof allocation);
        return allocation;
    }
    // Frees the digits the parts own.
    void release();

    int numeratorSize() const
    {
        int size = 0;
        std::memcpy(&size, m_rep + kNumSizeOffset, sizeof size);
        return size;
    }
    const void* limbsAt(std::size_t offset) const
    {
        const void* limbs = nullptr;
        std::memcpy(&limbs, m_rep + offset, sizeof limbs);
        return limbs;
    }

    alignas(8) unsigned char m_rep[kRepSize];
};

inline void swap(Decimal& a, Decimal& b) noexcept { a.swap(b); }

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::Decimal> {
    std::size_t operator()(const lumo_kline::Decimal& d) const noexcept { return d.hash(); }
};
