#pragma once

#include "lumo_kline/src/constant/kline_enums.h"

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

namespace lumo_kline {

// Identity of an indicator: a built-in IndicatorType or the host's own text.
// Two keys are equal when they hold equal values of the same kind.
class IndicatorKey {
public:
    IndicatorKey(IndicatorType type) : m_value(type) {} // NOLINT(google-explicit-constructor)
    explicit IndicatorKey(std::string text) : m_value(std::move(text)) {}

    bool isType() const { return m_value.index() == 0; }
    // Only valid when isType().
    IndicatorType type() const { return std::get<0>(m_value); }
    // Only valid when !isType().
    const std::string& text() const { return std::get<1>(m_value); }

    bool operator==(const IndicatorKey& o) const = default;
    // The type's name or the text itself.
    std::string toString() const;
    std::size_t hash() const;

private:
    std::variant<IndicatorType, std::string> m_value;
};

// The same key under the name the indicator records use.
using ValueKey = IndicatorKey;

} // namespace lumo_kline

template <>
struct std::hash<lumo_kline::IndicatorKey> {
    std::size_t operator()(const lumo_kline::IndicatorKey& k) const noexcept { return k.hash(); }
};
