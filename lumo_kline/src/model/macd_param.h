#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <functional>

namespace lumo_kline {

// Short and long EMA periods and the signal period.
struct MACDParam {
    int s = 12;
    int l = 26;
    int m = 9;

    bool operator==(const MACDParam& o) const = default;
    std::size_t hash() const;
    // Periods usable (0 < s < l, m > 0) and enough candles: length >= m + max(s, l).
    bool isValid(int length) const;

    // {"s", "l", "m"}, all required numbers (truncated).
    Json toJson() const;
    static MACDParam fromJson(const Json& json);
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::MACDParam> {
    std::size_t operator()(const lumo_kline::MACDParam& p) const noexcept { return p.hash(); }
};
