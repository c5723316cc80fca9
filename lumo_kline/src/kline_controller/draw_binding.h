#pragma once

#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"
#include "lumo_kline/src/kline_controller/drawing_tools.h"
#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QPointF>

#include <memory>

class QPainter;

namespace lumo_kline {

class IConfiguration;
class ILogger;

// The drawing tools of one chart wired to it: the lifecycle (the
// drawings of the shown instrument), the handlers of the gesture layer and
// the painting of the drawing layer, over the tools' state and commands.
// The chart is seen through `context`, which must outlive the binding.
class DrawBinding : public DrawingTools {
public:
    explicit DrawBinding(IDrawContext& context);
    ~DrawBinding();

    // Lifecycle. init creates the drawing manager (a second call throws
    // std::logic_error); initState takes the shown request's instrument and
    // follows it;
    // dispose disposes the six observables and empties the list, and may run
    // more than once.
    void init(IConfiguration* configuration, std::shared_ptr<ILogger> logger);
    void initState();
    void dispose();

    // Observables besides the tools': the drawing layer's repaint counter
    // and the point being dragged (for the magnifier).
    KlineStateNotifier<int>& drawRepaintCounter() { return m_repaintCounter; }
    KlineStateNotifier<PointPtr>& drawPointerNotifier() { return m_pointerNotifier; }
    // Null before init.
    OverlayDrawObjectManager* drawObjectManager() const { return m_manager.get(); }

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

    using DrawingTools::magneticSnap;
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
    // Sets each point's position from its time and price; false when a
    // point is empty or does not convert.
    bool placePointsFromData(DrawObject& object) const;
    void onCandleRequestChanged();

    KlineStateNotifier<CandleReq>::ListenerId m_requestListener = 0;
    // Lets a listener outliving the binding see that it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lumo_kline
