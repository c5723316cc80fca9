#pragma once

#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/magnet_mode.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

namespace lumo_kline {

class IDrawContext;
class IDrawType;
class OverlayDrawObjectManager;

// The drawing tools of one chart as the drawing menu and toolbar drive
// them (KlineChart::drawingTools()): the state, the visibility of drawings,
// the magnet and continuous modes, and the commands on the held drawing.
// DrawBinding wires them to the chart's lifecycle, gestures and painting.
class DrawingTools {
public:
    DrawingTools(const DrawingTools&) = delete;
    DrawingTools& operator=(const DrawingTools&) = delete;

    // Observables: the state, the visibility of drawings, the magnet mode
    // and continuous drawing.
    KlineStateNotifier<DrawState>& drawStateNotifier() { return m_stateNotifier; }
    KlineStateNotifier<bool>& drawVisibilityNotifier() { return m_visibilityNotifier; }
    KlineStateNotifier<MagnetMode>& drawMagnetNotifier() { return m_magnetNotifier; }
    KlineStateNotifier<bool>& drawContinuousNotifier() { return m_continuousNotifier; }

    const DrawState& drawState() const { return m_stateNotifier.value(); }
    MagnetMode drawMagnet() const { return m_magnetNotifier.value(); }
    bool isDrawVisibility() const { return m_visibilityNotifier.value(); }
    bool isDrawContinuous() const { return m_continuousNotifier.value(); }
    // The creatable tools in menu order (empty before the binding's init).
    std::vector<const IDrawType*> supportDrawTypes() const;

    // Commands of the drawing menu and toolbar.
    void prepareDraw();
    void exitDraw();
    void startDraw(const IDrawType& type);
    void setDrawVisibility(bool visible);
    void setDrawMagnetMode(MagnetMode mode);
    void setDrawContinuous(bool continuous);
    void deleteDrawObject();
    void deleteAllDrawObject();
    bool setDrawLockState(bool lock);
    bool changeDrawLineStyle(const DrawLineStyleChange& change);
    bool moveDrawStateObjectToTop();
    bool moveDrawStateObjectToBottom();
    bool isDrawOnTop() const;
    bool isDrawOnBottom() const;

protected:
    // The chart is seen through `context`, which must outlive the tools.
    explicit DrawingTools(IDrawContext& context);
    ~DrawingTools();

    void setDrawState(DrawState state) { m_stateNotifier.setValue(std::move(state)); }
    void notifyDrawStateChange() { m_stateNotifier.notifyListeners(); }
    void markRepaint();
    // The offset snapped by the magnet mode: x to the centre of its candle
    // slot, y to the candle's nearest price level.
    QPointF magneticSnap(QPointF offset) const;
    // The candle slot under x (index rounded down), none without a main
    // chart; the centre x of a slot.
    std::optional<int> slotOf(double x) const;
    std::optional<double> slotCentre(int slot) const;

    IDrawContext& m_context;
    KlineStateNotifier<int> m_repaintCounter{ 0 };
    KlineStateNotifier<DrawState> m_stateNotifier{ DrawState::exited() };
    KlineStateNotifier<PointPtr> m_pointerNotifier{ nullptr };
    KlineStateNotifier<bool> m_visibilityNotifier{ true };
    KlineStateNotifier<MagnetMode> m_magnetNotifier{ MagnetMode::normal };
    KlineStateNotifier<bool> m_continuousNotifier{ true };
    // Made by the binding's init.
    std::unique_ptr<OverlayDrawObjectManager> m_manager;

private:
    // Removes the held drawing and goes back to prepared; false without one.
    bool dropHeldDrawing();
    // Applies `change` to the held drawing, then repaints and tells its
    // state; false without one.
    template <class Change>
    bool changeHeldDrawing(Change&& change);
    bool restackDrawStateObject(bool toTop);
};

} // namespace lumo_kline
