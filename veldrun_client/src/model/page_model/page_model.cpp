/*
 * Reads the parts common to paged replies: the items go one by one to the caller's callback, and
 * the page, size and total are returned as numbers. The items are strict, as an exception from the
 * callback ends the read, while the numbers are lenient and become 0 when they cannot be read.
 */
#include "veldrun_client/src/model/page_model/page_model.h"

#include <charconv>
#include <cmath>

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun::page_model_detail {
namespace {

using Json = nlohmann::ordered_json;

// Decimal digits with an optional sign; 0 when that is not the whole text.
std::int64_t parseWhole(const std::string& text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A digit must follow the sign, so "-", "+-5" and " 5" all give 0.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return 0;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // The end check rejects trailing text such as "12a", and the error code reports a magnitude
    // too large for 64 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (magnitude > limit) {
        return 0;
    }
    // The negation is done unsigned, where it wraps by definition; negating the lowest value's
    // magnitude as a signed number would overflow.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::int64_t readNumber(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end()) {
        return 0;
    }
    // Tested before the general integer case, which is also true for unsigned numbers and would
    // skip the range check.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > 9223372036854775807ULL ? 0 : static_cast<std::int64_t>(value);
    }
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    if (it->is_number_float()) {
        // An integral floating number (25.0) gives that integer.
        const double value = it->get<double>();
        // The upper bound is exclusive because 2^63 is exact as a double but does not fit the
        // result. 25.5 fails the first test and gives 0.
        if (std::trunc(value) == value && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0) {
            return static_cast<std::int64_t>(value);
        }
        return 0;
    }
    if (it->is_string()) {
        return parseWhole(it->get_ref<const std::string&>());
    }
    return 0;
}

}  // namespace

PageNumbers readPage(const Json& json, const std::function<void(const Json&)>& eachItem)
{
    record::requireObject(json);
    const auto items = json.find("items");
    // When "items" is missing or not a list, the callback is not called and the numbers are still
    // read.
    if (items != json.end() && items->is_array()) {
        record::atKey("items", [&] {
            for (std::size_t i = 0; i < items->size(); ++i) {
                // The index scope places an error from the callback at its item, such as the third
                // one at index 2 under "items".
                record::atIndex(i, [&] { eachItem((*items)[i]); });
            }
        });
    }
    return PageNumbers{readNumber(json, "page"), readNumber(json, "size"), readNumber(json, "total")};
}

}  // namespace veldrun::page_model_detail
