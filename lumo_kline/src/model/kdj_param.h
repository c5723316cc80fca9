#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <functional>
#include <string>

namespace lumo_kline {

// RSV window and the K and D smoothing periods.
struct KDJParam {
    int n = 9;
    int m1 = 3;
    int m2 = 3;

    bool operator==(const KDJParam& o) const = default;
    // hash(n) ^ hash(m1) ^ hash(m2)
    std::size_t hash() const;
    // "KDJParam{n:9, m1:3, m2:3}"
    std::string toString() const;

    // {"n", "m1", "m2"}, all required numbers (truncated).
    Json toJson() const;
    static KDJParam fromJson(const Json& json);
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::KDJParam> {
    std::size_t operator()(const lumo_kline::KDJParam& p) const noexcept { return p.hash(); }
};
