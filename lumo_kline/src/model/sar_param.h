#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <functional>

namespace lumo_kline {

// Parabolic SAR acceleration: start, increment and upper limit.
struct SARParam {
    double startAf = 0.02;
    double step = 0.02;
    double maxAf = 0.2;

    bool operator==(const SARParam& o) const = default;
    std::size_t hash() const;

    // {"startAf", "step", "maxAf"}; an absent or null key reads as its default.
    Json toJson() const;
    static SARParam fromJson(const Json& json);
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::SARParam> {
    std::size_t operator()(const lumo_kline::SARParam& p) const noexcept { return p.hash(); }
};
