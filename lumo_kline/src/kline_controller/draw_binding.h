#pragma once

#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/framework/draw/magnet_mode.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"
#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

class IConfiguration;
class ILogger;

// The drawing tools of one chart: the state machine, the drawings of the
// shown instrument, the magnet and continuous modes and the visibility of
// drawings, with the commands of the drawing menu and toolbar, the handlers
// of the gesture layer and the painting of the drawing layer. The chart is
// seen through `context`, which must outlive the binding.
class DrawBinding {
public:
    explicit DrawBinding(IDrawContext& context);
    ~DrawBinding();

    DrawBinding(const DrawBinding&) = delete;
    DrawBinding& operator=(const DrawBinding&) = delete;

    // Lifecycle. init creates the drawing manager (a second call throws
    // std::logic_error); initState takes the shown request's instrument and
    // follows it;
    // dispose disposes the six observables and empties the list, and may run
    // more than once.
    void init(IConfiguration* configuration, std::shared_ptr<ILogger> logger);
    void initState();
    void dispose();

    // Observables: the drawing layer's repaint counter, the state, the point
    // being dragged (for the magnifier), the visibility of drawings, the
    // magnet mode and continuous drawing.
    KlineStateNotifier<int>& drawRepaintCounter() { return m_repaintCounter; }
    KlineStateNotifier<DrawState>& drawStateNotifier() { return m_stateNotifier; }
    KlineStateNotifier<PointPtr>& drawPointerNotifier() { return m_pointerNotifier; }
    KlineStateNotifier<bool>& drawVisibilityNotifier() { return m_visibilityNotifier; }
    KlineStateNotifier<MagnetMode>& drawMagnetNotifier() { return m_magnetNotifier; }
    KlineStateNotifier<bool>& drawContinuousNotifier() { return m_continuousNotifier; }

    const DrawState& drawState() const { return m_stateNotifier.value(); }
    MagnetMode drawMagnet() const { return m_magnetNotifier.value(); }
    bool isDrawVisibility() const { return m_visibilityNotifier.value(); }
    bool isDrawContinuous() const { return m_continuousNotifier.value(); }
    // The creatable tools in menu order (empty before init).
    std::vector<const IDrawType*> supportDrawTypes() const;
    // Null before init.
    OverlayDrawObjectManager* drawObjectManager() const { return m_manager.get(); }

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
    // Repaints only while a drawing is held or listed.
    void markRepaintDraw();

    // Handlers of the gesture layer.
    void onDrawUpdate(const GestureData& data);
    void onDrawConfirm(const GestureData& data);
    void onDrawSelect(const DrawObjectPtr& object);
    DrawObjectPtr hitTestDrawObject(QPointF offset) const;
    bool onDrawMoveStart(const GestureData& data);
    void onDrawMoveUpdate(const GestureData& data);
    void onDrawMoveEnd();

    // The offset snapped by the magnet mode: x to the centre of its candle
    // slot, y to the candle's nearest price level.
    QPointF magneticSnap(QPointF offset) const;
    // Each present point's time and price from its position, where both
    // convert.
    void updateDrawObjectPointsData(DrawObject& object) const;
    // Every point sits at the same distance from its slot's centre.
    bool isMagneticDrawObject(const DrawObject& object) const;

    // Drawing layer: the listed drawings bottom to top, then the held one
    // (only while the configuration enables drawing).
    void paintDraw(QPainter& canvas);
    void drawOverlayObjectList(QPainter& canvas);
    void drawStateOverlayObject(QPainter& canvas);
    // The held drawing's axis labels.
    void drawStateAxisTicksText(QPainter& canvas);

    IDrawContext& context() const { return m_context; }

private:
    void setDrawState(DrawState state) { m_stateNotifier.setValue(std::move(state)); }
    void notifyDrawStateChange() { m_stateNotifier.notifyListeners(); }
    void markRepaint();
    bool restackDrawStateObject(bool toTop);
    // The candle slot under x (index rounded down), none without a main
    // chart; the centre x of a slot.
    std::optional<int> slotOf(double x) const;
    std::optional<double> slotCentre(int slot) const;
    // Sets each point's position from its time and price; false when a
    // point is empty or does not convert.
    bool placePointsFromData(DrawObject& object) const;
    void onCandleRequestChanged();

    IDrawContext& m_context;
    KlineStateNotifier<int> m_repaintCounter{ 0 };
    KlineStateNotifier<DrawState> m_stateNotifier{ DrawState::exited() };
    KlineStateNotifier<PointPtr> m_pointerNotifier{ nullptr };
    KlineStateNotifier<bool> m_visibilityNotifier{ true };
    KlineStateNotifier<MagnetMode> m_magnetNotifier{ MagnetMode::normal };
    KlineStateNotifier<bool> m_continuousNotifier{ true };
    std::unique_ptr<OverlayDrawObjectManager> m_manager;
    KlineStateNotifier<CandleReq>::ListenerId m_requestListener = 0;
    // Lets a listener outliving the binding see that it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lumo_kline
