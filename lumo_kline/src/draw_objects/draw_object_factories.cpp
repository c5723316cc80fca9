/*
 * Maps each drawing tool type to a function that creates its object and collects these in a
 * registry. The registry is built on first use by walking drawTypeRegistryOrder and asking
 * drawToolFactoryOf for each type. A new tool therefore needs both a case in the switch and a
 * place in that order.
 */
#include "lumo_kline/src/draw_objects/draw_object_factories.h"

#include "lumo_kline/src/draw_objects/arrow_line_draw_object.h"
#include "lumo_kline/src/draw_objects/cross_line_draw_object.h"
#include "lumo_kline/src/draw_objects/extended_trend_line_draw_object.h"
#include "lumo_kline/src/draw_objects/fib_expansion_draw_object.h"
#include "lumo_kline/src/draw_objects/fib_fans_draw_object.h"
#include "lumo_kline/src/draw_objects/fib_retracement_draw_object.h"
#include "lumo_kline/src/draw_objects/horizontal_line_draw_object.h"
#include "lumo_kline/src/draw_objects/horizontal_ray_line_draw_object.h"
#include "lumo_kline/src/draw_objects/horizontal_trend_line_draw_object.h"
#include "lumo_kline/src/draw_objects/paralle_channel_draw_object.h"
#include "lumo_kline/src/draw_objects/price_line_draw_object.h"
#include "lumo_kline/src/draw_objects/ray_line_draw_object.h"
#include "lumo_kline/src/draw_objects/rectangle_draw_object.h"
#include "lumo_kline/src/draw_objects/trend_angle_draw_object.h"
#include "lumo_kline/src/draw_objects/trend_line_draw_object.h"
#include "lumo_kline/src/draw_objects/vertical_line_draw_object.h"
#include "lumo_kline/src/framework/draw/draw_type.h"

namespace lumo_kline {
namespace {

// Gives every tool the same creation signature, so a plain function pointer serves as its factory.
// The tool class must be constructible from an overlay and a config; the overlay is moved on, so
// the caller should not rely on its contents afterwards.
template <class Tool>
std::shared_ptr<DrawObject> makeDrawTool(Overlay&& overlay, const DrawConfig& config)
{
    return std::make_shared<Tool>(std::move(overlay), config);
}

DrawObjectFactory drawToolFactoryOf(DrawType type)
{
    // There is no default case, which lets compilers that check enum switches warn about a type
    // left out.
    switch (type) {
    case DrawType::trendLine: return &makeDrawTool<TrendLineDrawObject>;
    case DrawType::arrowLine: return &makeDrawTool<ArrowLineDrawObject>;
    case DrawType::extendedTrendLine: return &makeDrawTool<ExtendedTrendLineDrawObject>;
    case DrawType::trendAngle: return &makeDrawTool<TrendAngleDrawObject>;
    case DrawType::rayLine: return &makeDrawTool<RayLineDrawObject>;
    case DrawType::horizontalTrendLine: return &makeDrawTool<HorizontalTrendLineDrawObject>;
    case DrawType::horizontalRayLine: return &makeDrawTool<HorizontalRayLineDrawObject>;
    case DrawType::horizontalLine: return &makeDrawTool<HorizontalLineDrawObject>;
    case DrawType::verticalLine: return &makeDrawTool<VerticalLineDrawObject>;
    case DrawType::crossLine: return &makeDrawTool<CrossLineDrawObject>;
    case DrawType::priceLine: return &makeDrawTool<PriceLineDrawObject>;
    case DrawType::rectangle: return &makeDrawTool<RectangleDrawObject>;
    case DrawType::parallelChannel: return &makeDrawTool<ParalleChannelDrawObject>;
    case DrawType::fibRetracement: return &makeDrawTool<FibRetracementDrawObject>;
    case DrawType::fibExpansion: return &makeDrawTool<FibExpansionDrawObject>;
    case DrawType::fibFans: return &makeDrawTool<FibFansDrawObject>;
    }
    // Reached only for a value that has no case above, which gets an empty factory.
    return nullptr;
}

} // namespace

const DrawObjectRegistry& builtInDrawObjectRegistry()
{
    // A function-local static is initialized once, even with concurrent first calls, and callers
    // share the same const registry by reference.
    static const auto registry = [] {
        DrawObjectRegistry out;
        // Types are added in the order the list gives, so that list decides the sequence of
        // registration.
        for (DrawType type : drawTypeRegistryOrder()) {
            out.add(drawTypeOf(type), drawToolFactoryOf(type));
        }
        return out;
    }();
    return registry;
}

} // namespace lumo_kline
