/*
 * Moves the drawing tools between exited, prepared and the states that hold a drawing, and applies
 * the user's commands to that drawing. The held drawing lives inside the state notifier's value,
 * so commands read it from there, and those that alter what is drawn also bump the repaint
 * counter. The manager is null until the binding's init, so each use of it is guarded. The magnet
 * turns a position into a slot centre and a candle price level through the chart context.
 */
#include "lumo_kline/src/kline_controller/drawing_tools.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"

#include <cmath>
#include <limits>
#include <utility>

namespace lumo_kline {

DrawingTools::DrawingTools(IDrawContext& context) : m_context(context)
{
}

DrawingTools::~DrawingTools() = default;

std::vector<const IDrawType*> DrawingTools::supportDrawTypes() const
{
    return m_manager ? m_manager->supportDrawTypes() : std::vector<const IDrawType*>{};
}

void DrawingTools::markRepaint()
{
    m_repaintCounter.setValue(m_repaintCounter.value() + 1);
}

// Acts only from the exited state, so calling it while a drawing is held does not lose that
// drawing.
void DrawingTools::prepareDraw()
{
    if (drawState().isExited()) {
        setDrawState(DrawState::prepared());
        markRepaint();
    }
}

void DrawingTools::exitDraw()
{
    // The reference points into the state's value, so the drawing is disposed before setDrawState
    // replaces that value.
    if (const auto& object = drawState().object()) {
        object->dispose();
    }
    setDrawState(DrawState::exited());
    markRepaint();
}

void DrawingTools::startDraw(const IDrawType& type)
{
    if (!isDrawVisibility()) {
        return;
    }
    const auto& current = drawState().object();
    // Tools are compared by address, so choosing the held drawing's own tool again works as a
    // toggle and leaves no drawing held.
    if (current && &current->overlay().type() == &type) {
        setDrawState(DrawState::prepared());
    } else {
        DrawObjectPtr object = m_manager ? m_manager->createDrawObject(m_context.drawConfig(), type) : nullptr;
        // Without a manager, or when it creates nothing, the tools wait in prepared instead of
        // holding a null drawing.
        setDrawState(object ? DrawState::draw(std::move(object)) : DrawState::prepared());
    }
    m_context.cancelCross();
    markRepaint();
}

void DrawingTools::setDrawVisibility(bool visible)
{
    m_visibilityNotifier.setValue(visible);
    if (visible) {
        prepareDraw();
    } else {
        exitDraw();
    }
}

void DrawingTools::setDrawMagnetMode(MagnetMode mode)
{
    m_magnetNotifier.setValue(mode);
    const auto& object = drawState().object();
    // Switching the magnet on in the middle of a drawing snaps the current pointer at once,
    // without waiting for the next gesture.
    if (drawMagnet() != MagnetMode::normal && object && object->pointer()) {
        const PointPtr pointer = object->pointer();
        object->onUpdateDrawPoint(*pointer, magneticSnap(pointer->offset));
    }
    markRepaint();
}

void DrawingTools::setDrawContinuous(bool continuous)
{
    m_continuousNotifier.setValue(continuous);
}

bool DrawingTools::dropHeldDrawing()
{
    // A copy of the pointer, not a reference into the state, which is replaced below.
    const DrawObjectPtr object = drawState().object();
    if (!object) {
        return false;
    }
    if (m_manager) {
        m_manager->removeDrawObject(object);
    } else {
        object->dispose();
    }
    setDrawState(DrawState::prepared());
    return true;
}

void DrawingTools::deleteDrawObject()
{
    if (dropHeldDrawing()) {
        markRepaint();
    }
}

void DrawingTools::deleteAllDrawObject()
{
    if (m_manager) {
        m_manager->cleanAllDrawObject();
    }
    // The held drawing is dropped separately from the manager's list, and the repaint follows even
    // when none was held.
    dropHeldDrawing();
    markRepaint();
}

template <class Change>
bool DrawingTools::changeHeldDrawing(Change&& change)
{
    const auto& object = drawState().object();
    if (!object) {
        return false;
    }
    std::forward<Change>(change)(*object);
    // The drawing was changed in place and the state value was not set anew, so its listeners have
    // to be notified explicitly.
    markRepaint();
    notifyDrawStateChange();
    return true;
}

bool DrawingTools::setDrawLockState(bool lock)
{
    return changeHeldDrawing([lock](DrawObject& object) { object.setDrawLockState(lock); });
}

bool DrawingTools::changeDrawLineStyle(const DrawLineStyleChange& change)
{
    return changeHeldDrawing([&change](DrawObject& object) { object.changeDrawLineStyle(change); });
}

bool DrawingTools::moveDrawStateObjectToTop()
{
    return restackDrawStateObject(true);
}

bool DrawingTools::moveDrawStateObjectToBottom()
{
    return restackDrawStateObject(false);
}

bool DrawingTools::restackDrawStateObject(bool toTop)
{
    const auto& object = drawState().object();
    if (!drawState().isEditing() || !object || !m_manager) {
        return false;
    }
    if (toTop) {
        m_manager->moveToTop(object);
    } else {
        m_manager->moveToBottom(object);
    }
    markRepaint();
    return true;
}

bool DrawingTools::isDrawOnTop() const
{
    return m_manager && m_manager->isOnTop(drawState().object());
}

bool DrawingTools::isDrawOnBottom() const
{
    return m_manager && m_manager->isOnBottom(drawState().object());
}

// Floors the fractional index, so 3.7 gives slot 3 and -0.2 gives slot -1. Non-finite and
// out-of-range values are turned away first, because converting them to int is undefined
// behaviour.
std::optional<int> DrawingTools::slotOf(double x) const
{
    const std::optional<double> index = m_context.dxToFractionalIndex(x);
    if (!index || !std::isfinite(*index)) {
        return std::nullopt;
    }
    const double slot = std::floor(*index);
    if (slot < std::numeric_limits<int>::min() || slot > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(slot);
}

std::optional<double> DrawingTools::slotCentre(int slot) const
{
    const std::optional<double> right = m_context.indexToDx(slot);
    if (!right) {
        return std::nullopt;
    }
    // indexToDx gives the slot's right edge: at 200 with slots 8 wide, the centre is 196.
    return *right - m_context.candleActualWidth() / 2;
}

QPointF DrawingTools::magneticSnap(QPointF offset) const
{
    const MagnetMode mode = drawMagnet();
    if (mode == MagnetMode::normal) {
        return offset;
    }
    const std::optional<int> slot = slotOf(offset.x());
    const std::optional<double> centre = slot ? slotCentre(*slot) : std::nullopt;
    const double x = centre.value_or(offset.x());
    double y = offset.y();

    const std::optional<BagNum> price = m_context.dyToValue(y);
    const CandlePtr candle = slot ? m_context.shownKlineData().getCandle(*slot) : nullptr;
    // Outside the candles, or where y has no price, only x is snapped.
    if (!price || !candle) {
        return { x, y };
    }
    const bool strong = mode == MagnetMode::strong;
    const double limit = m_context.drawConfig().magnetMinDistance();
    const BagNum& high = candle->high();
    const BagNum& low = candle->low();
    if (*price > high) {
        // y grows downwards, so a pointer above the high has the smaller y. With the high at 100
        // and a limit of 10, a pointer at 92 snaps and one at 85 stays, unless the mode is strong.
        if (const auto yHigh = m_context.valueToDy(high); yHigh && (strong || *yHigh - y <= limit)) {
            y = *yHigh;
        }
    } else if (*price < low) {
        if (const auto yLow = m_context.valueToDy(low); yLow && (strong || y - *yLow <= limit)) {
            y = *yLow;
        }
    } else {
        // Within the candle's range the distance limit does not apply: y goes to the nearer of the
        // two levels around the price.
        const bool rising = candle->close() >= candle->open();
        const BagNum& bodyBottom = rising ? candle->open() : candle->close();
        const BagNum& bodyTop = rising ? candle->close() : candle->open();
        const BagNum* lower = nullptr;
        const BagNum* upper = nullptr;
        if (*price < bodyBottom) {
            lower = &low;
            upper = &bodyBottom;
        } else if (*price < bodyTop) {
            lower = &bodyBottom;
            upper = &bodyTop;
        } else if (*price < high) {
            lower = &bodyTop;
            upper = &high;
        } else {
            // Reached only when the price equals the high, so y is already on a level.
            return { x, y };
        }
        // With low 10, open 14, close 20 and high 26, a price of 15 goes to 14. A price of 17 is
        // equally far from 14 and 20, and the tie goes to the upper level, 20.
        const BagNum& level = (*upper - *price) > (*price - *lower) ? *lower : *upper;
        if (const auto yLevel = m_context.valueToDy(level)) {
            y = *yLevel;
        }
    }
    return { x, y };
}

} // namespace lumo_kline
