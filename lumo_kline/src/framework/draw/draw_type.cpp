/*
 * Holds one constant type object per built-in tool and converts both ways between enum values and
 * these objects. drawTypeOf uses the enum value as a table index, while builtInValueOf searches by
 * address, so callers must pass the table's own objects by reference and not copies. The menu
 * order is a separate list that does not affect the lookup.
 */
#include "lumo_kline/src/framework/draw/draw_type.h"

namespace lumo_kline {
namespace {

// Rows must follow the enum's declaration order: DrawType::rectangle has value 11, so its row must
// be the twelfth. The assertion below checks only the number of enum values.
const std::array<BuiltInDrawType, 16> kDrawTypeTable{ {
    { DrawType::trendLine, 2, "lines" },
    { DrawType::arrowLine, 2, "lines" },
    { DrawType::extendedTrendLine, 2, "lines" },
    { DrawType::trendAngle, 2, "lines" },
    { DrawType::rayLine, 2, "lines" },
    { DrawType::horizontalTrendLine, 2, "lines" },
    { DrawType::horizontalRayLine, 2, "lines" },
    { DrawType::horizontalLine, 1, "lines" },
    { DrawType::verticalLine, 1, "lines" },
    { DrawType::crossLine, 1, "lines" },
    { DrawType::priceLine, 1, "unknown" },
    { DrawType::rectangle, 2, "projection" },
    { DrawType::parallelChannel, 3, "projection" },
    { DrawType::fibRetracement, 2, "patterns" },
    { DrawType::fibExpansion, 3, "patterns" },
    { DrawType::fibFans, 2, "patterns" },
} };

static_assert(enumCount<DrawType>() == 16);

} // namespace

const BuiltInDrawType& drawTypeOf(DrawType value)
{
    return kDrawTypeTable[static_cast<std::size_t>(value)];
}

std::optional<DrawType> builtInValueOf(const IDrawType& type)
{
    for (const auto& entry : kDrawTypeTable) {
        // Compares addresses, so a host type with the id "trendLine" still gives none.
        if (&entry == &type) {
            return entry.value();
        }
    }
    return std::nullopt;
}

const std::array<DrawType, 16>& drawTypeRegistryOrder()
{
    static constexpr std::array<DrawType, 16> order{
        DrawType::trendLine,
        DrawType::trendAngle,
        DrawType::crossLine,
        DrawType::horizontalLine,
        DrawType::horizontalRayLine,
        DrawType::horizontalTrendLine,
        DrawType::verticalLine,
        DrawType::extendedTrendLine,
        DrawType::arrowLine,
        DrawType::rayLine,
        DrawType::priceLine,
        DrawType::parallelChannel,
        DrawType::rectangle,
        DrawType::fibRetracement,
        DrawType::fibExpansion,
        DrawType::fibFans,
    };
    return order;
}

} // namespace lumo_kline
