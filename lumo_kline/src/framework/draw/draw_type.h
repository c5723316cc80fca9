#pragma once

#include "lumo_kline/src/constant/enum_names.h"

#include <array>
#include <optional>
#include <string_view>

namespace lumo_kline {

// A drawing tool: its name and how many points make one drawing. Types are
// compared by identity, so a type must outlive the drawings made of it.
class IDrawType {
public:
    virtual ~IDrawType() = default;
    virtual std::string_view id() const = 0;
    // At least 1.
    virtual int steps() const = 0;
};

// The built-in tools, in declaration order.
enum class DrawType {
    trendLine,
    arrowLine,
    extendedTrendLine,
    trendAngle,
    rayLine,
    horizontalTrendLine,
    horizontalRayLine,
    horizontalLine,
    verticalLine,
    crossLine,
    priceLine,
    rectangle,
    parallelChannel,
    fibRetracement,
    fibExpansion,
    fibFans,
};
LUMO_KLINE_ENUM_NAMES(DrawType, "trendLine", "arrowLine", "extendedTrendLine", "trendAngle", "rayLine",
    "horizontalTrendLine", "horizontalRayLine", "horizontalLine", "verticalLine", "crossLine", "priceLine",
    "rectangle", "parallelChannel", "fibRetracement", "fibExpansion", "fibFans");

// The constant type object of a built-in tool; its id is the value's name.
class BuiltInDrawType final : public IDrawType {
public:
    constexpr BuiltInDrawType(DrawType value, int steps, std::string_view group)
        : m_value(value), m_steps(steps), m_group(group)
    {
    }

    std::string_view id() const override { return enumName(m_value); }
    int steps() const override { return m_steps; }
    DrawType value() const { return m_value; }
    // "lines", "projection", "patterns" or "unknown"; informative only.
    std::string_view group() const { return m_group; }

private:
    DrawType m_value;
    int m_steps;
    std::string_view m_group;
};

const BuiltInDrawType& drawTypeOf(DrawType value);
// The built-in value of a type object, none for a host's own type.
std::optional<DrawType> builtInValueOf(const IDrawType& type);

// The tools in menu order (trendLine, trendAngle, crossLine, ...).
const std::array<DrawType, 16>& drawTypeRegistryOrder();

} // namespace lumo_kline
