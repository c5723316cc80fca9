/*
 * Folds the hashes of several values into one seed from left to right, so the order of the values
 * matters.
 */
#pragma once

#include <cstddef>
#include <functional>

namespace lumo_kline {

inline void hashCombine(std::size_t& seed, std::size_t h)
{
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// One hash of several values.
template <class... Ts>
std::size_t hashOf(const Ts&... values)
{
    std::size_t seed = 0;
    (hashCombine(seed, std::hash<Ts>()(values)), ...);
    return seed;
}

} // namespace lumo_kline
