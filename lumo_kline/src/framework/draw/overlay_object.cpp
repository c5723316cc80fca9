/*
 * Tells unfinished drawings from finished ones by looking for a null point slot.
 */
#include "lumo_kline/src/framework/draw/overlay_object.h"

#include <algorithm>

namespace lumo_kline {

bool OverlayObject::isDrawing() const
{
    const auto& points = m_overlay.points();
    return std::find(points.begin(), points.end(), nullptr) != points.end();
}

} // namespace lumo_kline
