/*
 * A pair of candle indexes that can key a hash container.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace lumo_kline {

// Half-open range of candle indexes [start, end).
struct Range {
    int start = 0;
    int end = 0;

    // A reversed range such as [5, 2) counts as empty too.
    bool isNotEmpty() const { return end - start > 0; }
    bool operator==(const Range& o) const = default;
    // "Range[2, 5]"
    std::string toString() const { return "Range[" + std::to_string(start) + ", " + std::to_string(end) + "]"; }
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::Range> {
    std::size_t operator()(const lumo_kline::Range& r) const noexcept
    {
        // The unsigned cast keeps a negative end from sign-extending over the bits of start.
        return std::hash<long long>()((static_cast<long long>(r.start) << 32) ^ static_cast<unsigned int>(r.end));
    }
};
