#pragma once

#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/optional_bag_num.h"
#include "lumo_kline/src/utils/collection/inline_vector.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumo_kline {

// Value range of the visible candles that a painter scales by.
class MinMax {
public:
    MinMax(BagNum maxValue, BagNum minValue) : max(std::move(maxValue)), min(std::move(minValue)) {}

    // Both bounds the integer 0. Shared and read-only: copy it to change it.
    static const MinMax& zero();

    // The bounds of the present values (absent ones are skipped); none when
    // the list holds no value.
    static std::optional<MinMax> getMinMaxByList(const std::vector<std::optional<BagNum>>& values);
    template <std::size_t N>
    static std::optional<MinMax> getMinMaxByList(const InlineVector<std::optional<BagNum>, N>& values)
    {
        return minMaxOf(values);
    }
    template <std::size_t N>
    static std::optional<MinMax> getMinMaxByList(const InlineVector<OptionalBagNum, N>& values)
    {
        return minMaxOf(values);
    }
    static std::optional<MinMax> minMaxOf(std::span<const std::optional<BagNum>> values);
    static std::optional<MinMax> minMaxOf(std::span<const OptionalBagNum> values);

    // max - min, or 1 when the bounds are equal.
    BagNum diffDivisor() const;
    // Both bounds equal the integer 0 (a decimal zero does not count).
    bool isZero() const;
    // Widens this range to include `other`; none is ignored.
    void updateMinMax(const std::optional<MinMax>& other);
    void updateMinMax(const MinMax& other);
    // Lowers a positive min to 0.
    void minToZero();

    bool operator==(const MinMax& o) const = default;
    // "MinMax(max:BagNum:9, min:BagNum:0)"
    std::string toString() const;

    BagNum max;
    BagNum min;
};

} // namespace lumo_kline
