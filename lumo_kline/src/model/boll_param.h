#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace lumo_kline {

// Bollinger window and band multiplier (in standard deviations).
struct BOLLParam {
    int n = 20;
    int std = 2;

    bool operator==(const BOLLParam& o) const = default;
    std::size_t hash() const;
    BOLLParam copyWith(std::optional<int> newN = std::nullopt, std::optional<int> newStd = std::nullopt) const
    {
        return {newN.value_or(n), newStd.value_or(std)};
    }

    // {"n", "std"}, both required numbers (truncated).
    Json toJson() const;
    static BOLLParam fromJson(const Json& json);
};

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::BOLLParam> {
    std::size_t operator()(const lumo_kline::BOLLParam& p) const noexcept { return p.hash(); }
};
