/*
 * Builds a value range from a list with gaps, then widens or adjusts it in place. Both list forms
 * go through one template scan, and an empty result means there was no value to scale by.
 */
#include "lumo_kline/src/model/minmax.h"

namespace lumo_kline {

const MinMax& MinMax::zero()
{
    static const MinMax kZero(BagNum::zero(), BagNum::zero());
    return kZero;
}

std::optional<MinMax> MinMax::getMinMaxByList(const std::vector<std::optional<BagNum>>& values)
{
    return minMaxOf(values);
}

namespace {

template <class Slot>
std::optional<MinMax> boundsOf(std::span<const Slot> values)
{
    // The first present value seeds both bounds, so no sentinel is needed: absent, 5, 2 gives (5,
    // 5), then min drops to 2.
    std::optional<MinMax> result;
    for (const auto& slot : values) {
        if (!slot) {
            continue;
        }
        const BagNum& v = *slot;
        if (!result) {
            result.emplace(v, v);
            continue;
        }
        if (v > result->max) {
            result->max = v;
        }
        if (v < result->min) {
            result->min = v;
        }
    }
    return result;
}

} // namespace

std::optional<MinMax> MinMax::minMaxOf(std::span<const std::optional<BagNum>> values)
{
    return boundsOf(values);
}

std::optional<MinMax> MinMax::minMaxOf(std::span<const OptionalBagNum> values)
{
    return boundsOf(values);
}

BagNum MinMax::diffDivisor() const
{
    // Keeps a flat range usable as a divisor: 7 to 7 gives 1 instead of 0.
    if (max == min) {
        return BagNum::one();
    }
    return max - min;
}

bool MinMax::isZero() const
{
    return max == BagNum::zero() && min == BagNum::zero();
}

void MinMax::updateMinMax(const std::optional<MinMax>& other)
{
    if (other) {
        updateMinMax(*other);
    }
}

void MinMax::updateMinMax(const MinMax& other)
{
    if (max < other.max) {
        max = other.max;
    }
    if (min > other.min) {
        min = other.min;
    }
}

// A range of 3 to 8 becomes 0 to 8; a min of -2 stays, and max is never touched.
void MinMax::minToZero()
{
    if (min > BagNum::zero()) {
        min = BagNum::zero();
    }
}

std::string MinMax::toString() const
{
    return "MinMax(max:" + max.toString() + ", min:" + min.toString() + ")";
}

} // namespace lumo_kline
