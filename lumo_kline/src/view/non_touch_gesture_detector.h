#pragma once

#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/utils/logger/kline_log.h"
#include "lumo_kline/src/view/inertial_glide.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace lumo_kline {

class LumoKlineController;
class DrawState;

// Mouse and trackpad input turned into controller calls: hover crosshair,
// pan with glide, long-press crosshair, trackpad pinch zoom, and placing,
// selecting and moving drawings. Positions are in canvas coordinates. It
// keeps one record per kind of gesture and no chart state.
class NonTouchGestureDetector : public KlineLog {
public:
    explicit NonTouchGestureDetector(LumoKlineController& controller);
    ~NonTouchGestureDetector();

    NonTouchGestureDetector(const NonTouchGestureDetector&) = delete;
    NonTouchGestureDetector& operator=(const NonTouchGestureDetector&) = delete;

    void onTapUp(QPointF position);
    void onPanStart(QPointF position);
    void onPanUpdate(QPointF position);
    // `velocityX` in logical pixels per second.
    void onPanEnd(double velocityX);
    void onLongPressStart(QPointF position);
    void onLongPressMoveUpdate(QPointF position);
    void onLongPressEnd();
    void onEnter(QPointF position);
    void onHover(QPointF position);
    void onExit();
    void onPointerPanZoomStart(QPointF position);
    // `scale` is the pinch's scale since its start.
    void onPointerPanZoomUpdate(QPointF position, double scale);
    void onPointerPanZoomEnd();

    const std::optional<GestureData>& panData() const { return m_panData; }
    const std::optional<GestureData>& hoverData() const { return m_hoverData; }
    const std::optional<GestureData>& longData() const { return m_longData; }
    const std::optional<GestureData>& scaleData() const { return m_scaleData; }
    const InertialGlide& glide() const { return m_glide; }

private:
    LumoKlineController& m_controller;
    InertialGlide m_glide;
    std::optional<GestureData> m_scaleData;
    std::optional<GestureData> m_hoverData;
    std::optional<GestureData> m_panData;
    std::optional<GestureData> m_longData;
};

// Shared by the mouse and touch layers.
namespace gesture_rules {

bool isVisible(LumoKlineController& controller);
// Visible, and a drawing is held while placing or editing it.
bool isDrawingMode(LumoKlineController& controller);
// The held drawing is locked.
bool isLocked(LumoKlineController& controller);
// Auto picks by the third of the canvas width the position lies in (the
// limits count as the middle); any other setting wins over the position.
ScalePosition scaleAnchor(LumoKlineController& controller, QPointF position);
// Both coordinates finite.
bool isFinitePoint(QPointF p);
// ln(s) + 1 for s != 1.
double pinchScale(double scale);
// Ends the record and drops it.
void endAndClear(std::optional<GestureData>& record);
// Debug texts: "Offset(x, y)", a record or "null".
QString pointText(QPointF p);
QString recordText(const std::optional<GestureData>& record);
// Editing: selects the drawing hit at p when it is another one.
bool switchEditedDrawing(LumoKlineController& controller, const KlineLog& log, QPointF p);
// Prepared, or Exited with allowSelectWhenExit: selects the drawing hit at p.
bool selectDrawingAt(LumoKlineController& controller, const KlineLog& log, QPointF p);
// The long press of both layers, on the layer's own record.
void longPressStart(LumoKlineController& controller, const KlineLog& log, std::optional<GestureData>& longData, QPointF p);
void longPressMoveUpdate(LumoKlineController& controller, std::optional<GestureData>& longData, QPointF p);
void longPressEnd(LumoKlineController& controller, const KlineLog& log, std::optional<GestureData>& longData);

} // namespace gesture_rules

} // namespace lumo_kline
