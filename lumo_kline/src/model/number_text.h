#pragma once
// A number's text read once, for the decimal parser and for readers of
// JSON numbers: [+-]?digits*(.digits*)?([eE][+-]?digits+)? with a digit
// before the exponent. The forms JSON does not allow (a '+', a leading zero,
// an empty integer or fraction part) are told apart, for a reader of that
// grammar to refuse.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo_kline {

struct NumberText {
    // The significant digits kept exactly in `digits`.
    static constexpr int kExactDigits = 19;

    std::string_view text;
    // The digits before and after the point, as written.
    std::string_view integerPart;
    std::string_view fractionPart;
    // The digits from the first non-zero one, the first kExactDigits of them.
    std::uint64_t digits = 0;
    // Digits from the first non-zero one (trailing zeros included).
    int significant = 0;
    // As written, 0 without one; its magnitude stops growing past 10^6.
    long exponent = 0;
    int exponentDigits = 0;
    bool negative = false;
    bool plusSign = false;
    bool point = false;

    // None for a text that is no number of the grammar above.
    static std::optional<NumberText> scan(std::string_view text);

    // In JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    [[nodiscard]] bool isJson() const;
    // Neither point nor exponent.
    [[nodiscard]] bool integerForm() const { return !point && exponentDigits == 0; }
    // The value is -?digits * 10^scale() while significant <= kExactDigits.
    [[nodiscard]] long scale() const;
    // The power of ten of the first significant digit.
    [[nodiscard]] long magnitude() const;
};

} // namespace lumo_kline
