/*
 * Keeps a number in one 64-bit word, either a double stored inline under a key or the address of a
 * heap copy that this object owns. Words below kBoxLimit are addresses, so every stored word must
 * fall on the right side of that limit.
 */
#include "lumo_kline/src/model/optional_bag_num.h"

#include <new>
#include <variant>

namespace lumo_kline {

BagNum OptionalBagNum::value() const
{
    if (!has_value()) {
        throw std::bad_optional_access();
    }
    return **this;
}

std::uint64_t OptionalBagNum::box(const BagNum& value)
{
    const auto* boxed = new BagNum(value);
    const auto word = reinterpret_cast<std::uint64_t>(boxed);
    if (word >= kBoxLimit) {
        // Heap addresses stay below 2^48 on the systems the chart runs on.
        delete boxed;
        throw std::bad_alloc();
    }
    return word;
}

void OptionalBagNum::setBoxedDouble(double value)
{
    const std::uint64_t word = std::bit_cast<std::uint64_t>(value) ^ kDoubleKey;
    // A double whose keyed word falls below the limit would be taken for an address, so it is
    // boxed instead.
    const std::uint64_t held = word >= kBoxLimit ? word : box(BagNum::fromNum(value));
    release();
    m_word = held;
}

void OptionalBagNum::hold(const BagNum& value)
{
    if (const auto* d = std::get_if<double>(&value.value())) {
        setDouble(*d);
        return;
    }
    // Copy first, release after: a failed allocation leaves the old content in place, and `value`
    // may refer to the box about to be released.
    const std::uint64_t word = box(value);
    release();
    m_word = word;
}

bool operator==(const OptionalBagNum& a, const OptionalBagNum& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    if (!a.has_value()) {
        return true;
    }
    // Two inline doubles compare directly, with no BagNum needed; any other pairing uses BagNum's
    // own equality.
    if (a.inlineDouble() && b.inlineDouble()) {
        return a.asDouble() == b.asDouble();
    }
    return *a == *b;
}

bool operator==(const OptionalBagNum& a, const std::optional<BagNum>& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a.has_value() || *a == *b;
}

} // namespace lumo_kline
