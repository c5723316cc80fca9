#pragma once

#include "lumo_kline/src/model/tips_config.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace lumo_kline {

// A period in candles with the tip of its series. MaParam (MA, EMA,
// volume MA) and RsiParam are distinct types of this shape; equality and
// hash use the period alone.
template <class Tag>
struct PeriodParam {
    int count = 0;
    TipsConfig tips;

    bool operator==(const PeriodParam& o) const { return count == o.count; }
    std::size_t hash() const { return std::hash<int>()(count); }

    // {"count", "tips"}
    Json toJson() const;
    // "count" (a number, truncated) and "tips" (an object) are required; a
    // period below 1 fails the read.
    static PeriodParam fromJson(const Json& json);
};

struct MaParamTag;
using MaParam = PeriodParam<MaParamTag>;

// The smallest period of the list; none for an empty list.
template <class Tag>
std::optional<int> getMinCountByList(const std::vector<PeriodParam<Tag>>& params)
{
    std::optional<int> result;
    for (const auto& p : params) {
        if (!result || p.count < *result) {
            result = p.count;
        }
    }
    return result;
}

} // namespace lumo_kline

template <class Tag>
struct std::hash<lumo_kline::PeriodParam<Tag>> {
    std::size_t operator()(const lumo_kline::PeriodParam<Tag>& p) const noexcept { return p.hash(); }
};
