#pragma once

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/framework/draw/overlay_object.h"
#include "lumo_kline/src/render/paint.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace lumo_kline {

// Named arguments of a restyle; unset keeps the current value.
struct DrawLineStyleChange {
    std::optional<QColor> color{};
    std::optional<LineType> lineType{};
    std::optional<double> strokeWidth{};
};

// A drawing with its editing state: the point that follows the input, the
// moving mark, and the styles derived from the line colour (computed on
// first use, dropped by cleanTmpConfig).
class DrawStateObject : public OverlayObject {
public:
    using OverlayObject::OverlayObject;

    // While placing: the next point, not yet in the list. While editing: the
    // grabbed point, the list's own object at its index.
    const PointPtr& pointer() const { return m_pointer; }
    // Takes the point when its index is in [0, steps), else clears.
    void setPointer(PointPtr point);
    // Stores the point at its index; the pointer becomes a new point at the
    // next index and the same position, none after the last.
    void addPointer(const PointPtr& point);
    // Stores the pointer at its index, then clears it and the moving mark.
    void confirmPointer();
    // The points with the pointer in place of the one at its index.
    std::vector<PointPtr> allPoints() const;
    // Only the last point is left to place and it is the pointer.
    bool isReady() const;
    // The last entry of the points (possibly empty).
    PointPtr lastPoint() const;

    bool moving() const { return m_moving; }
    void setMoving(bool moving) { m_moving = moving; }

    void setDrawLockState(bool lock) { overlay().setLock(lock); }
    void setDrawLineConfig(LineConfig line) { overlay().setLine(std::move(line)); }
    // A new line from the current one with the given values; a new colour
    // drops the derived styles. Always true.
    bool changeDrawLineStyle(const DrawLineStyleChange& change);

    // Drops the five derived styles.
    void cleanTmpConfig();
    // Guide lines while placing.
    const LineConfig& crosshairConfig() const;
    // The pointer's dot.
    const PointConfig& crosspointConfig() const;
    // Band between the axis labels; none when transparent.
    const std::optional<Paint>& ticksGapBgPaint() const;
    // Axis labels.
    const TextAreaConfig& ticksTextConfig() const;
    // Point dots.
    const PointConfig& drawPointConfig() const;

protected:
    // The rectangle spanned by the last two finite positions of allPoints in
    // index order; empty at a lone position; none without any.
    std::optional<QRectF> lastTwoPointsBounds() const;
    void clearPointer() { m_pointer.reset(); }

private:
    PointPtr m_pointer;
    bool m_moving = false;
    mutable std::optional<LineConfig> m_crosshairConfig;
    mutable std::optional<PointConfig> m_crosspointConfig;
    mutable std::optional<std::optional<Paint>> m_ticksGapBgPaint;
    mutable std::optional<TextAreaConfig> m_ticksTextConfig;
    mutable std::optional<PointConfig> m_drawPointConfig;
};

} // namespace lumo_kline
