/*
 * Splits a number's text in one pass into sign, digits, point and exponent, without computing the
 * value. The parts are views into the caller's text, which must outlive the result. The later
 * queries work from these parts alone, so they hold only for a result that scan returned.
 */
#include "lumo_kline/src/model/number_text.h"

#include <algorithm>

namespace lumo_kline {

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits from `p` up to the first other character into `n`, from the
// first non-zero one (at most the first kExactDigits in `digits`).
const char* addDigits(NumberText& n, const char* p, const char* end)
{
    // Continues from the digits already gathered, so the fraction extends the integer part: "12.5"
    // goes from 12 to 125.
    std::uint64_t digits = n.digits;
    int significant = n.significant;
    for (; p < end && isDecimalDigit(*p); ++p) {
        // Leading zeros are skipped across the point too: "0.05" leaves digits 5 and significant
        // 1, while fractionPart keeps both characters for the scale.
        if (significant == 0 && *p == '0') {
            continue;
        }
        // Nineteen nines still fit in 64 unsigned bits. Later digits are only counted, which lets
        // scale() make up for them.
        if (significant < NumberText::kExactDigits) {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        ++significant;
    }
    n.digits = digits;
    n.significant = significant;
    return p;
}

} // namespace

std::optional<NumberText> NumberText::scan(std::string_view text)
{
    NumberText n;
    n.text = text;
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p < end && (*p == '-' || *p == '+')) {
        n.negative = *p == '-';
        n.plusSign = *p == '+';
        ++p;
    }
    const char* const integer = p;
    p = addDigits(n, p, end);
    n.integerPart = std::string_view(integer, static_cast<std::size_t>(p - integer));
    if (p < end && *p == '.') {
        n.point = true;
        const char* const fraction = ++p;
        p = addDigits(n, p, end);
        n.fractionPart = std::string_view(fraction, static_cast<std::size_t>(p - fraction));
    }
    // Refuses a text such as "-", "." or "e5"; one side of the point is enough.
    if (n.integerPart.empty() && n.fractionPart.empty()) {
        return std::nullopt;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* const first = p;
        long exponent = 0;
        for (; p < end && isDecimalDigit(*p); ++p) {
            // Past any exponent a reader takes; kept from overflowing.
            if (exponent < 1'000'000) {
                // Reaches at most 999,999 * 10 + 9 = 9,999,999, which fits even a 32-bit long.
                exponent = exponent * 10 + (*p - '0');
            }
        }
        if (p == first) {
            return std::nullopt;
        }
        n.exponentDigits = static_cast<int>(p - first);
        n.exponent = negative ? -exponent : exponent;
    }
    // Anything left over, a trailing blank included, makes the whole text no number.
    if (p != end) {
        return std::nullopt;
    }
    return n;
}

bool NumberText::isJson() const
{
    return !plusSign && !integerPart.empty() && (integerPart.size() == 1 || integerPart.front() != '0')
        && (!point || !fractionPart.empty());
}

// "12.50" has digits 1250 and scale -2. An integer of 21 significant digits has scale 2, as its
// last two were dropped.
long NumberText::scale() const
{
    // Digits after the kExactDigits-th significant one are not in `digits`.
    return exponent - static_cast<long>(fractionPart.size()) + std::max(0, significant - kExactDigits);
}

// "123.4" gives 2 and "0.05" gives -2, before the exponent is added. A zero has no significant
// digit and counts as one place past its written fraction, so "0.00" gives -3.
long NumberText::magnitude() const
{
    const std::size_t firstInteger = integerPart.find_first_not_of('0');
    if (firstInteger != std::string_view::npos) {
        return static_cast<long>(integerPart.size() - firstInteger) - 1 + exponent;
    }
    const std::size_t firstFraction = fractionPart.find_first_not_of('0');
    const std::size_t zeros = firstFraction == std::string_view::npos ? fractionPart.size() : firstFraction;
    return -(static_cast<long>(zeros) + 1) + exponent;
}

} // namespace lumo_kline
