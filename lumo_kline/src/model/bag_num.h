#pragma once

#include "lumo_kline/src/model/decimal.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace lumo_kline {

// Raised by a BagNum operation that meets a value of neither kind. The
// closed variant below cannot hold such a value; the type and its messages
// are kept for callers that report them.
class BagNumException : public std::runtime_error {
public:
    enum class Operation {
        Add, Subtract, Multiply, Divide, Less, LessEqual, Greater, GreaterEqual,
        Abs, Signum, IsZero, DivNum, MulNum, Clamp, ToDouble, ToDecimal,
    };

    explicit BagNumException(Operation op);
    static std::string messageFor(Operation op);

    Operation operation() const { return m_operation; }

private:
    Operation m_operation;
};

// The chart's number: a plain number (64-bit integer or double) or an exact
// Decimal. Arithmetic and comparisons follow the kind of the left operand:
// a number receiver turns a decimal operand into its nearest double, a
// decimal receiver turns a number operand into a decimal (doubles through
// their shortest text). Equality and hash use the held value unconverted,
// so the double 5.0 never equals the decimal 5 while 1 == 1.0.
class BagNum {
public:
    using Value = std::variant<std::int64_t, double, Decimal>;

    // The integer 0.
    BagNum() : m_value(std::int64_t{0}) {}

    static BagNum fromInt(std::int64_t value) { return BagNum(Value(std::in_place_index<0>, value)); }
    static BagNum fromNum(double value) { return BagNum(Value(std::in_place_index<1>, value)); }
    static BagNum fromDecimal(Decimal value) { return BagNum(Value(std::in_place_index<2>, std::move(value))); }

    // Shared integer constants.
    static const BagNum& zero();
    static const BagNum& one();
    static const BagNum& two();
    static const BagNum& three();
    static const BagNum& fifty();
    static const BagNum& hundred();

    bool isDecimal() const { return m_value.index() == 2; }
    bool isInt() const { return m_value.index() == 0; }
    bool isDouble() const { return m_value.index() == 1; }
    const Value& value() const { return m_value; }

    BagNum operator+(const BagNum& o) const;
    BagNum operator-(const BagNum& o) const;
    BagNum operator*(const BagNum& o) const;
    // Number kind: always a double (x / 0 gives an infinity or NaN).
    // Decimal kind: exact when the quotient terminates, else cut to 17
    // fraction digits; throws DecimalZeroDenominatorException for zero.
    BagNum operator/(const BagNum& o) const;
    BagNum divNum(std::int64_t n) const;
    BagNum mulNum(double x) const;
    BagNum mulNum(std::int64_t x) const;
    BagNum mulNum(int x) const { return mulNum(static_cast<std::int64_t>(x)); }

    bool operator<(const BagNum& o) const;
    bool operator<=(const BagNum& o) const;
    bool operator>(const BagNum& o) const;
    bool operator>=(const BagNum& o) const;

    bool operator==(const BagNum& o) const;

    bool isZero() const;
    // Number kind: -1, 0 or 1 as the held kind (a double for a double);
    // decimal kind: the integer -1, 0 or 1.
    BagNum signum() const;
    BagNum abs() const;
    // The caller passes lower <= upper.
    BagNum clamp(const BagNum& lower, const BagNum& upper) const;

    double toDouble() const;
    // Throws DecimalFormatException for a non-finite double.
    Decimal toDecimal() const;

    // Natural order (numbers among numbers, decimals among decimals; a mixed
    // pair compares by the left operand's kind like the operators).
    int compareTo(const BagNum& o) const;
    std::size_t hash() const;
    // "BagNum:" and the value: decimals with 17 fraction digits, integers
    // plainly, doubles as the shortest text ("0.25", "2.0").
    std::string toString() const;

private:
    explicit BagNum(Value v) : m_value(std::move(v)) {}

    Value m_value;
};

// Conversions of plain numbers: integers exactly, doubles through their
// shortest round-trip text (0.1 becomes exactly 0.1).
Decimal toDecimal(std::int64_t value);
Decimal toDecimal(double value);
inline Decimal toDecimal(int value) { return toDecimal(static_cast<std::int64_t>(value)); }

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::BagNum> {
    std::size_t operator()(const lumo_kline::BagNum& n) const noexcept { return n.hash(); }
};
