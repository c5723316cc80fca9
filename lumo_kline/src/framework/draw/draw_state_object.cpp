/*
 * Keeps the editing state of a drawing: the pointer moves through the overlay's point slots, and
 * derived styles are cached on first read. While placing, addPointer stores a point and opens the
 * next slot until none is left; while editing, setPointer grabs a point and confirmPointer puts it
 * back. Indexes are checked against steps() before the point list is accessed, so that list must
 * hold at least steps() entries.
 */
#include "lumo_kline/src/framework/draw/draw_state_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"

#include <algorithm>

namespace lumo_kline {
void DrawStateObject::setPointer(PointPtr point)
{
    if (point && point->index >= 0 && point->index < steps()) {
        m_pointer = std::move(point);
    } else {
        m_pointer.reset();
    }
}

void DrawStateObject::addPointer(const PointPtr& point)
{
    if (!point || point->index < 0 || point->index >= steps()) {
        return;
    }
    overlay().points()[static_cast<std::size_t>(point->index)] = point;
    if (point->index + 1 < steps()) {
        // The new pointer starts where the stored point is, so there is something to draw before
        // the input moves. With three steps, storing index 0 gives a pointer at 1, and storing
        // index 2 leaves none.
        m_pointer = Point::pointer(point->index + 1, point->offset);
    } else {
        m_pointer.reset();
    }
}

void DrawStateObject::confirmPointer()
{
    if (!m_pointer) {
        return;
    }
    // A pointer whose index is out of range is dropped without being stored.
    if (m_pointer->index >= 0 && m_pointer->index < steps()) {
        overlay().points()[static_cast<std::size_t>(m_pointer->index)] = m_pointer;
    }
    m_pointer.reset();
    m_moving = false;
}

std::vector<PointPtr> DrawStateObject::allPoints() const
{
    // This copies the list of shared pointers, so replacing an entry leaves the overlay's list
    // alone, though the points themselves are shared.
    std::vector<PointPtr> out = overlay().points();
    if (m_pointer && m_pointer->index >= 0 && m_pointer->index < steps()) {
        out[static_cast<std::size_t>(m_pointer->index)] = m_pointer;
    }
    return out;
}

bool DrawStateObject::isReady() const
{
    return m_pointer && m_pointer->index == steps() - 1;
}

PointPtr DrawStateObject::lastPoint() const
{
    const auto& points = overlay().points();
    return points.empty() ? nullptr : points.back();
}

std::optional<QRectF> DrawStateObject::lastTwoPointsBounds() const
{
    std::optional<QRectF> bounds;
    std::optional<QPointF> previous;
    for (const auto& point : allPoints()) {
        if (!point || !isFiniteOffset(point->offset)) {
            continue;
        }
        // Each finite point overwrites the result, so the last pair remains: (10, 10), (50, 30),
        // (20, 80) end with x from 20 to 50 and y from 30 to 80. For the first point both corners
        // are the same, giving an empty rectangle.
        bounds = spanRect(previous.value_or(point->offset), point->offset);
        previous = point->offset;
    }
    return bounds;
}

bool DrawStateObject::changeDrawLineStyle(const DrawLineStyleChange& change)
{
    // Of the three values only the colour feeds the derived styles, so a new type or width leaves
    // the cache in place.
    if (change.color) {
        cleanTmpConfig();
    }
    const LineConfig& line = overlay().line();
    const PaintConfig paint = line.paint().copyWith({ .color = change.color, .strokeWidth = change.strokeWidth });
    overlay().setLine(line.copyWith({ .type = change.lineType, .paint = paint }));
    return true;
}

void DrawStateObject::cleanTmpConfig()
{
    m_crosshairConfig.reset();
    m_crosspointConfig.reset();
    m_ticksGapBgPaint.reset();
    m_ticksTextConfig.reset();
    m_drawPointConfig.reset();
}

const LineConfig& DrawStateObject::crosshairConfig() const
{
    // The returned reference points into the cache, so it must not be held across cleanTmpConfig.
    if (!m_crosshairConfig) {
        const LineConfig& base = config().crosshair();
        m_crosshairConfig = config().useDrawLineColor()
            ? base.copyWith({ .paint = base.paint().copyWith({ .color = lineColor() }) })
            : base;
    }
    return *m_crosshairConfig;
}

const PointConfig& DrawStateObject::crosspointConfig() const
{
    if (!m_crosspointConfig) {
        const PointConfig& base = config().crosspoint();
        if (config().useDrawLineColor()) {
            QColor border = lineColor();
            // The border takes the line's colour but keeps the configured alpha; with no
            // configured border colour it becomes fully transparent.
            border.setAlpha(base.borderColor() ? base.borderColor()->alpha() : 0);
            m_crosspointConfig = base.copyWith({ .color = lineColor(), .borderColor = std::optional<QColor>(border) });
        } else {
            m_crosspointConfig = base;
        }
    }
    return *m_crosspointConfig;
}

const std::optional<Paint>& DrawStateObject::ticksGapBgPaint() const
{
    // The outer optional records that the paint was worked out, the inner one whether there is a
    // band. A result of no band is therefore cached too.
    if (!m_ticksGapBgPaint) {
        const double opacity = std::clamp(config().ticksGapBgOpacity(), 0.0, 1.0);
        std::optional<Paint> paint;
        std::optional<QColor> color;
        if (config().useDrawLineColor()) {
            color = lineColor();
        } else if (const auto& bg = config().ticksText().background(); bg && bg->alpha() != 0) {
            // Without the line colour, the band follows the label background, and a missing or
            // fully transparent background means no band.
            color = *bg;
        }
        if (opacity > 0 && color) {
            paint = Paint::fill(colorWithOpacity(*color, opacity));
        }
        m_ticksGapBgPaint = paint;
    }
    return *m_ticksGapBgPaint;
}

const TextAreaConfig& DrawStateObject::ticksTextConfig() const
{
    if (!m_ticksTextConfig) {
        const TextAreaConfig& base = config().ticksText();
        // Only the background follows the line colour; the rest of the label style stays as
        // configured.
        m_ticksTextConfig = config().useDrawLineColor()
            ? base.copyWith({ .background = std::optional<QColor>(lineColor()) })
            : base;
    }
    return *m_ticksTextConfig;
}

const PointConfig& DrawStateObject::drawPointConfig() const
{
    if (!m_drawPointConfig) {
        const PointConfig& base = config().drawPoint();
        // Here just the border takes the line colour, unlike the crosspoint, whose fill changes as
        // well.
        m_drawPointConfig = config().useDrawLineColor()
            ? base.copyWith({ .borderColor = std::optional<QColor>(lineColor()) })
            : base;
    }
    return *m_drawPointConfig;
}

} // namespace lumo_kline
