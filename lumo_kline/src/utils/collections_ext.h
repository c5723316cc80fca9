#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace lumo_kline {

// The element at `position`, or none when the sequence is shorter.
template <std::ranges::input_range R>
std::optional<std::ranges::range_value_t<R>> elementOrNull(const R& sequence, std::size_t position)
{
    std::size_t i = 0;
    for (const auto& element : sequence) {
        if (i++ == position) {
            return element;
        }
    }
    return std::nullopt;
}

template <std::ranges::input_range R>
std::optional<std::ranges::range_value_t<R>> secondOrNull(const R& sequence)
{
    return elementOrNull(sequence, 1);
}

template <std::ranges::input_range R>
std::optional<std::ranges::range_value_t<R>> thirdOrNull(const R& sequence)
{
    return elementOrNull(sequence, 2);
}

// Non-empty with at least one present element (optionals, pointers).
template <std::ranges::input_range R>
bool hasValidData(const R& sequence)
{
    for (const auto& element : sequence) {
        if (static_cast<bool>(element)) {
            return true;
        }
    }
    return false;
}

// convert(index, element) for the elements in order.
template <std::ranges::input_range R, class F>
auto mapIndexed(const R& sequence, F convert)
{
    using Out = std::invoke_result_t<F, std::size_t, const std::ranges::range_value_t<R>&>;
    std::vector<Out> out;
    std::size_t index = 0;
    for (const auto& element : sequence) {
        out.push_back(convert(index++, element));
    }
    return out;
}

} // namespace lumo_kline
