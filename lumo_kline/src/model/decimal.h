#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstddef>
#include <cstdint>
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

    Decimal() = default;
    explicit Decimal(std::int64_t value);
    explicit Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}

    // Optional sign, digits, optional fraction, optional exponent; blanks
    // around the text are ignored. Throws DecimalFormatException.
    static Decimal parse(std::string_view text);
    static std::optional<Decimal> tryParse(std::string_view text);
    // Through the shortest text that reads back as the same double, so 0.1
    // becomes exactly 0.1. Throws DecimalFormatException for NaN and infinities.
    static Decimal fromDouble(double value);
    static Decimal pow10(int exponent);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Throws DecimalZeroDenominatorException for a zero divisor.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const;

    bool operator==(const Decimal& o) const { return m_value == o.m_value; }
    std::strong_ordering operator<=>(const Decimal& o) const;

    bool isZero() const { return sgn(m_value) == 0; }
    bool isNegative() const { return sgn(m_value) < 0; }
    int signum() const { return sgn(m_value); }
    Decimal abs() const;
    bool isInteger() const;

    // Nearest double, correctly rounded.
    double toDouble() const;
    // Nearest double of any rational (also one without a finite expansion).
    static double nearestDouble(const mpq_class& value);
    // Exactly `digits` fraction digits, rounded half away from zero.
    std::string toStringAsFixed(int digits) const;
    // Mantissa with `digits` fraction digits rounded half away from zero,
    // then "e", the sign and the exponent: 1.50e+22, 1.00e-16.
    std::string toStringAsExponential(int digits) const;
    // The exact value, without exponent: "-12.5", "3", "0.0009765625".
    std::string toString() const;

    std::size_t hash() const;
    const mpq_class& rational() const { return m_value; }

private:
    explicit Decimal(mpq_class value) : m_value(std::move(value)) {}
    static Decimal fromQuotient(mpq_class quotient);

    mpq_class m_value;
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::Decimal> {
    std::size_t operator()(const lumo_kline::Decimal& d) const noexcept { return d.hash(); }
};
