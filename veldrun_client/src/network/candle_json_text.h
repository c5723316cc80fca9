#pragma once
// The candle reader's walk over a reply's text: values' raw tokens, keys,
// literals, texts and numbers, read and checked as the JSON decoder would.
// Anything the reader does not take throws HandOver (or a simdjson, record
// or decimal error), which the reply's reader turns into nothing.

#include "lumo_kline/src/model/number_text.h"

#include <QString>

#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

namespace veldrun::candle_text {

namespace od = simdjson::ondemand;
using lumo_kline::NumberText;

struct HandOver { };

[[noreturn]] inline void handOver()
{
    throw HandOver{};
}

inline bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline const char* skipDigits(const char* p, const char* end)
{
    while (p < end && isDigit(*p)) {
        ++p;
    }
    return p;
}

// A number's text read once, its JSON grammar checked: the value is
// -?digits * 10^scale() while `significant` is at most 19.
inline NumberText scanNumber(std::string_view token)
{
    const std::optional<NumberText> n = NumberText::scan(token);
    if (!n || !n->isJson()) {
        handOver();
    }
    return *n;
}

// Whether the decimal of the text is the decimal of its double: zero, or at
// most 15 significant digits (so the double's shortest text has the same
// value) and a magnitude well inside the normal doubles.
inline bool decimalIsOwnText(const NumberText& n)
{
    const long magnitude = n.magnitude();
    return n.significant == 0 ||
        (n.significant <= 15 && n.exponentDigits <= 4 && magnitude >= -300 && magnitude <= 300);
}

// The double the tree gives: an integer that fits 64 bits converted, any
// other number read as a floating number (both correctly rounded).
inline double doubleOf(const NumberText& n)
{
    if (n.integerForm() && n.significant <= NumberText::kExactDigits) {
        // -0 is the integer 0.
        const auto magnitude = static_cast<double>(n.digits);
        return n.negative && n.digits != 0 ? -magnitude : magnitude;
    }
    double value = 0;
    const char* end = n.text.data() + n.text.size();
    const auto [ptr, ec] = std::from_chars(n.text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        handOver();
    }
    return value;
}

// A value's raw text without the blanks after it (never empty).
[[gnu::always_inline]] inline std::string_view tokenOf(od::value& value)
{
    std::string_view token = value.raw_json_token();
    while (!token.empty() && isJsonBlank(token.back())) {
        token.remove_suffix(1);
    }
    if (token.empty()) {
        handOver();
    }
    return token;
}

inline bool startsNumber(char c)
{
    return c == '-' || isDigit(c);
}

// A number value, checked.
inline NumberText numberOf(od::value& value)
{
    const std::string_view token = tokenOf(value);
    if (!startsNumber(token.front())) {
        handOver();
    }
    return scanNumber(token);
}

// Whether the value is null (any other literal hands over).
inline bool isNull(std::string_view token)
{
    if (token.front() != 'n') {
        return false;
    }
    if (token != "null") {
        handOver();
    }
    return true;
}

inline bool isNull(od::value& value)
{
    return isNull(tokenOf(value));
}

// A number the tree reader reads must be inside the doubles: the decoder
// fails on one beyond them.
inline void checkFinite(const NumberText& n)
{
    if (n.magnitude() > 300 || n.exponentDigits > 4) {
        (void)doubleOf(n);
    }
}

// A text value without copying it when it holds no escape (stage one has
// checked its bytes already).
inline std::string_view textOf(od::value& value, std::string_view token)
{
    if (token.size() >= 2 && token.back() == '"' && std::memchr(token.data() + 1, '\\', token.size() - 2) == nullptr) {
        return token.substr(1, token.size() - 2);
    }
    return value.get_string();
}

// A JSON integer that fits 64 bits, or `fallback` for null.
inline std::int64_t integerOr(od::value& value, std::int64_t fallback)
{
    const std::string_view token = tokenOf(value);
    if (isNull(token)) {
        return fallback;
    }
    if (!startsNumber(token.front())) {
        handOver();
    }
    const NumberText n = scanNumber(token);
    if (!n.integerForm()) {
        handOver();
    }
    std::int64_t result = 0;
    const char* end = n.text.data() + n.text.size();
    const auto [ptr, ec] = std::from_chars(n.text.data(), end, result);
    if (ec != std::errc() || ptr != end) {
        handOver();
    }
    return result;
}

// A member's key: its raw text, unescaped only when it holds an escape.
template <class Field>
[[gnu::always_inline]] inline std::string_view keyOf(Field& field)
{
    const char* raw = field.key().raw();
    const char* end = raw;
    while (*end != '"') {
        if (*end == '\\') {
            return field.unescaped_key();
        }
        ++end;
    }
    return {raw, static_cast<std::size_t>(end - raw)};
}

// Whether `token` is a number in JSON grammar without exponent of at most
// 19 characters (a double, always finite).
inline bool isShortPlainNumber(std::string_view token)
{
    if (token.size() > 19) {
        return false;
    }
    const char* p = token.data();
    const char* const end = p + token.size();
    p += *p == '-' ? 1 : 0;
    const char* const integer = p;
    p = skipDigits(p, end);
    if (p == integer || (*integer == '0' && p - integer > 1)) {
        return false;
    }
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        p = skipDigits(p, end);
        if (p == fraction) {
            return false;
        }
    }
    return p == end;
}

inline void skipChecked(od::value value);

// Reads a value that is not used, its token at hand, checking it as the
// decoder would.
inline void skipChecked(od::value& value, std::string_view token)
{
    switch (token.front()) {
    case '{':
        for (od::field field : value.get_object()) {
            const std::string_view key = keyOf(field);
            (void)key;
            skipChecked(field.value());
        }
        break;
    case '[':
        for (od::value element : value.get_array()) {
            skipChecked(element);
        }
        break;
    case '"':
        (void)textOf(value, token);
        break;
    case 't':
    case 'f':
        if (token != "true" && token != "false") {
            handOver();
        }
        break;
    case 'n':
        (void)isNull(token);
        break;
    default:
        if (!startsNumber(token.front())) {
            handOver();
        }
        if (!isShortPlainNumber(token)) {
            checkFinite(scanNumber(token));
        }
        break;
    }
}

// Reads a value that is not used, checking it as the decoder would.
inline void skipChecked(od::value value)
{
    skipChecked(value, tokenOf(value));
}

// The reply's "message" as the client takes it: a text, or empty for null.
inline QString messageOf(od::value& value)
{
    if (isNull(value)) {
        return {};
    }
    if (value.type() != od::json_type::string) {
        handOver();
    }
    const std::string_view text = value.get_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace veldrun::candle_text
