/*
 * Turns a double into text by taking the shortest round-trip digits from std::to_chars and placing
 * the decimal point itself. Special values and zero leave early; the rest is split into digits and
 * a decimal exponent, then written in fixed or exponent form.
 */
#include "lumo_kline/src/utils/double_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lumo_kline {

std::string shortestDoubleText(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Read from the sign bit because -0.0 compares equal to 0.0.
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0.0) {
        return negative ? "-0.0" : "0.0";
    }
    // Shortest digits and decimal exponent from the scientific form d.ddde±XX.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') {
            digits += c;
        }
    }
    // Parsing to int drops the padding, so "-07" is later written as 7.
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (a >= 1e-6 && a < 1e21) {
        // 0.00025 has digits "25" and exponent -4, so pointPos is -3 and three zeros follow "0.".
        // 1200 has "12" and pointPos 4, giving "1200.0"; 1234.5 splits "12345" after four digits.
        const int pointPos = exponent + 1; // digits before the point
        if (pointPos <= 0) {
            out.append("0.");
            out.append(static_cast<std::size_t>(-pointPos), '0');
            out.append(digits);
        } else if (static_cast<std::size_t>(pointPos) >= digits.size()) {
            out.append(digits);
            out.append(static_cast<std::size_t>(pointPos) - digits.size(), '0');
            out.append(".0");
        } else {
            out.append(digits, 0, static_cast<std::size_t>(pointPos));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(pointPos));
        }
        return out;
    }
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out.push_back('.');
        out.append(digits, 1);
    }
    out.append(exponent >= 0 ? "e+" : "e-");
    out.append(std::to_string(std::abs(exponent)));
    return out;
}

} // namespace lumo_kline
