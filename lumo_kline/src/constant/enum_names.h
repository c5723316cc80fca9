#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumo_kline {

// Names of an enumeration's values, in declaration order. Each enumeration
// that is printed or stored by name specialises this with
//   static constexpr std::string_view typeName;
//   static constexpr std::array<std::string_view, N> names;
template <class E>
struct EnumInfo;

template <class E>
constexpr std::size_t enumCount()
{
    return EnumInfo<E>::names.size();
}

// The value's name as written in JSON ("dashed").
template <class E>
constexpr std::string_view enumName(E value)
{
    const auto i = static_cast<std::size_t>(value);
    return i < EnumInfo<E>::names.size() ? EnumInfo<E>::names[i] : std::string_view();
}

// The printed form "LineType.dashed".
template <class E>
std::string enumToString(E value)
{
    return std::string(EnumInfo<E>::typeName) + "." + std::string(enumName(value));
}

// The first value whose name equals the text exactly.
template <class E>
constexpr std::optional<E> enumFromName(std::string_view name)
{
    for (std::size_t i = 0; i < EnumInfo<E>::names.size(); ++i) {
        if (EnumInfo<E>::names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <class E>
constexpr E enumFromName(std::string_view name, E fallback)
{
    return enumFromName<E>(name).value_or(fallback);
}

// Every value in declaration order.
template <class E>
constexpr std::array<E, EnumInfo<E>::names.size()> enumValues()
{
    std::array<E, EnumInfo<E>::names.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<E>(i);
    }
    return out;
}

} // namespace lumo_kline

// Declares EnumInfo<E> with the given value names; use it inside
// namespace lumo_kline, with the enumeration's unqualified name.
#define LUMO_KLINE_ENUM_NAMES(E, ...)                                         \
    template <>                                                               \
    struct EnumInfo<E> {                                                      \
        static constexpr std::string_view typeName = #E;                      \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }
