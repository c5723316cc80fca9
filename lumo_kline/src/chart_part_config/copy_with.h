#pragma once

#include <optional>

namespace lumo_kline {

// A copy-with argument of an optional field: left out (std::nullopt) keeps
// the receiver's value, an empty inner value unsets the field:
//   line.copyWith({.length = std::optional<double>()})
template <class T>
using Unsettable = std::optional<std::optional<T>>;

// Replaces `field` when a change is given.
template <class T, class U>
void applyChange(T& field, const std::optional<U>& change)
{
    if (change) {
        field = *change;
    }
}

} // namespace lumo_kline
