/*
 * Turns mouse and trackpad callbacks into calls on the controller and its draw binding. Each
 * gesture family opens a GestureData record at its start, updates it while it runs, and ends and
 * drops it at the finish; an empty record makes the later callbacks of that gesture do nothing.
 * The handlers ask first whether a drawing is being placed or edited, and if so the input goes to
 * the drawing instead of the chart or crosshair. The gesture_rules functions hold decisions that
 * take the record as an argument, so that another detector can run them on its own.
 */
#include "lumo_kline/src/view/non_touch_gesture_detector.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/utils/geometry_ext.h"

#include <cmath>

namespace lumo_kline {

namespace gesture_rules {

bool isVisible(LumoKlineController& controller)
{
    return controller.drawBinding().isDrawVisibility();
}

// Hiding the drawings switches this off even while one is ongoing, so gestures then reach the
// chart and crosshair.
bool isDrawingMode(LumoKlineController& controller)
{
    return isVisible(controller) && controller.drawBinding().drawState().isOngoing();
}

// With no held object the result is false, so callers need no null check of their own.
bool isLocked(LumoKlineController& controller)
{
    const auto& object = controller.drawBinding().drawState().object();
    return object && object->overlay().lock();
}

// On a canvas 900 wide, x = 299 gives left, 300 and 600 give middle, and 601 gives right, because
// both comparisons are strict.
ScalePosition scaleAnchor(LumoKlineController& controller, QPointF position)
{
    const ScalePosition configured = controller.gestureConfig().scalePosition();
    if (configured != ScalePosition::auto_) {
        return configured;
    }
    const double width = controller.canvasRect().width();
    if (position.x() < width / 3) {
        return ScalePosition::left;
    }
    if (position.x() > width * 2 / 3) {
        return ScalePosition::right;
    }
    return ScalePosition::middle;
}

bool isFinitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The logarithm damps large pinches and meets 1 without a jump: a scale of 2 becomes about 1.69,
// and 1.5 becomes about 1.41.
double pinchScale(double scale)
{
    return scale != 1 ? std::log(scale) + 1 : 1.0;
}

// An empty record is left alone, so failure and finish paths can call this without checking first.
void endAndClear(std::optional<GestureData>& record)
{
    if (record) {
        record->end();
        record.reset();
    }
}

QString pointText(QPointF p)
{
    return QStringLiteral("Offset(%1, %2)").arg(p.x()).arg(p.y());
}

QString recordText(const std::optional<GestureData>& record)
{
    return record ? QString::fromStdString(record->toString()) : QStringLiteral("null");
}

// Returns false both for a miss and for a hit on the drawing already held. The callers then treat
// the tap as a confirmation of the current edit.
bool switchEditedDrawing(LumoKlineController& controller, const KlineLog& log, QPointF p)
{
    DrawBinding& draw = controller.drawBinding();
    const DrawObjectPtr hit = draw.hitTestDrawObject(p);
    if (!hit || hit == draw.drawState().object()) {
        return false;
    }
    log.logd([&] { return QStringLiteral("onTapUp draw(editing) switch object:") + pointText(p); });
    draw.onDrawSelect(hit);
    return true;
}

// The state is checked before the hit test, so an exited state without allowSelectWhenExit never
// selects. True means a drawing was selected and the tap is used up; false leaves the caller free
// to do something else with it.
bool selectDrawingAt(LumoKlineController& controller, const KlineLog& log, QPointF p)
{
    DrawBinding& draw = controller.drawBinding();
    const DrawState state = draw.drawState();
    if (!state.isPrepared() && !(state.isExited() && controller.drawConfig().allowSelectWhenExit())) {
        return false;
    }
    const DrawObjectPtr hit = draw.hitTestDrawObject(p);
    if (!hit) {
        return false;
    }
    log.logd([&] {
        return (state.isExited() ? QStringLiteral("onTapUp draw(exited) select object:")
                                 : QStringLiteral("onTapUp draw(prepared) select object:"))
            + pointText(p);
    });
    draw.onDrawSelect(hit);
    return true;
}

void longPressStart(LumoKlineController& controller, const KlineLog& log, std::optional<GestureData>& longData, QPointF p)
{
    // A crosshair that is already showing, such as the one hover starts, keeps control, and the
    // long press opens no record.
    if (!controller.gestureConfig().supportLongPress() || controller.isCrossing()) {
        log.logd([&] {
            return QStringLiteral("onLongPressStart ignore! > crossing:")
                + (controller.isCrossing() ? QStringLiteral("true") : QStringLiteral("false"));
        });
        return;
    }
    if (isDrawingMode(controller)) {
        // A drawing still being placed, or a locked one, is not dragged. Returning before the
        // record is made also silences the following move and end calls.
        if (controller.drawBinding().drawState().isDrawing() || isLocked(controller)) {
            return;
        }
        longData.emplace(GestureType::long_, p);
        log.logd([&] { return QStringLiteral("onLongPressStart draw > details:") + pointText(p); });
        // The binding can refuse the drag. Dropping the record then keeps longPressMoveUpdate from
        // moving anything.
        if (!controller.drawBinding().onDrawMoveStart(*longData)) {
            endAndClear(longData);
        }
        return;
    }
    longData.emplace(GestureType::long_, p);
    log.logd([&] { return QStringLiteral("onLongPressStart cross > details:") + pointText(p); });
    if (!controller.startCross(*longData)) {
        endAndClear(longData);
    }
}

void longPressMoveUpdate(LumoKlineController& controller, std::optional<GestureData>& longData, QPointF p)
{
    if (!controller.gestureConfig().supportLongPress() || !longData) {
        return;
    }
    longData->update(p);
    // The mode is asked again on each move rather than remembered from the start, so the target
    // follows the current draw state.
    if (isDrawingMode(controller)) {
        controller.drawBinding().onDrawMoveUpdate(*longData);
    } else {
        controller.updateCross(*longData);
    }
}

// Finishes the drawing move or removes the crosshair before the record is dropped. Without a
// record nothing is cancelled, so a long press that was refused at its start leaves a hover
// crosshair standing.
void longPressEnd(LumoKlineController& controller, const KlineLog& log, std::optional<GestureData>& longData)
{
    if (!controller.gestureConfig().supportLongPress() || !longData) {
        log.logd([&] { return QStringLiteral("onLongPressEnd ignore! > details:") + recordText(longData); });
        return;
    }
    if (isDrawingMode(controller)) {
        controller.drawBinding().onDrawMoveEnd();
    } else {
        controller.cancelCross();
    }
    endAndClear(longData);
}

} // namespace gesture_rules

NonTouchGestureDetector::NonTouchGestureDetector(LumoKlineController& controller)
    : KlineLog(controller.logger())
    , m_controller(controller)
{
}

NonTouchGestureDetector::~NonTouchGestureDetector()
{
    // m_panData is declared after m_glide and so is destroyed before it. Stopping in the
    // destructor body ends a glide started on that record while both members still exist.
    m_glide.stop();
}

void NonTouchGestureDetector::onTapUp(QPointF p)
{
    if (!gesture_rules::isVisible(m_controller)) {
        return;
    }
    DrawBinding& draw = m_controller.drawBinding();
    const DrawState state = draw.drawState();
    if (state.isDrawing()) {
        // The confirmed point is the drawing's own pointer when it has one, and the tap position
        // otherwise. A non-finite point is dropped before it can reach the drawing.
        const QPointF q = state.pointerOffset().value_or(p);
        if (!gesture_rules::isFinitePoint(q)) {
            return;
        }
        m_hoverData.emplace(GestureType::tap, q);
        logd([&] { return QStringLiteral("onTapUp draw(drawing) confirm pointer:") + gesture_rules::pointText(q); });
        draw.onDrawConfirm(*m_hoverData);
        // The state is read again because the confirmation may have changed it. If placing goes
        // on, the crosshair gives way to the drawing's pointer.
        if (draw.drawState().isDrawing() && m_controller.isCrossing()) {
            m_controller.cancelCross();
        }
        return;
    }
    if (state.isEditing()) {
        // Another drawing under the tap takes over the edit, and the current one is then not
        // confirmed.
        if (gesture_rules::switchEditedDrawing(m_controller, *this, p)) {
            return;
        }
        m_hoverData.emplace(GestureType::tap, p);
        logd([&] { return QStringLiteral("onTapUp draw(editing) confirm offset:") + gesture_rules::pointText(p); });
        draw.onDrawConfirm(*m_hoverData);
        if (!m_controller.isCrossing()) {
            m_controller.startCross(*m_hoverData);
        }
        return;
    }
    // The result is not needed: a tap that selects nothing has no further effect here, since the
    // crosshair follows hover rather than taps.
    gesture_rules::selectDrawingAt(m_controller, *this, p);
}

void NonTouchGestureDetector::onPanStart(QPointF p)
{
    // A record that has not ended still belongs to an earlier pan or its glide, and replacing it
    // would cut that movement off midway.
    if (m_panData && !m_panData->isEnd()) {
        return;
    }
    if (gesture_rules::isDrawingMode(m_controller)) {
        if (m_controller.drawBinding().drawState().isDrawing() || gesture_rules::isLocked(m_controller)) {
            return;
        }
        m_panData.emplace(GestureType::pan, p);
        logd([&] { return QStringLiteral("onPanStart draw > details:") + gesture_rules::pointText(p); });
        // After a refusal the empty record makes onPanUpdate and onPanEnd return early.
        if (!m_controller.drawBinding().onDrawMoveStart(*m_panData)) {
            gesture_rules::endAndClear(m_panData);
        }
        return;
    }
    logd([&] { return QStringLiteral("onPanStart pan local:") + gesture_rules::pointText(p); });
    m_panData.emplace(GestureType::pan, p);
}

void NonTouchGestureDetector::onPanUpdate(QPointF p)
{
    if (!m_panData) {
        logd([&] { return QStringLiteral("onPanUpdate panData is empty! details:") + gesture_rules::pointText(p); });
        return;
    }
    // A dragged drawing is held inside the main rectangle, while a chart pan may use the whole
    // canvas. Clamping keeps the record valid when the mouse leaves the area with its button held.
    if (gesture_rules::isDrawingMode(m_controller)) {
        m_panData->update(clamp(p, m_controller.mainRect()));
        m_controller.drawBinding().onDrawMoveUpdate(*m_panData);
        return;
    }
    m_panData->update(clamp(p, m_controller.canvasRect()));
    m_controller.moveChart(*m_panData);
}

void NonTouchGestureDetector::onPanEnd(double velocityX)
{
    if (!m_panData) {
        logd([&] { return QStringLiteral("onPanEnd panData is empty! details:") + QString::number(velocityX); });
        return;
    }
    // A moved drawing stops where it is released; only chart pans may glide.
    if (gesture_rules::isDrawingMode(m_controller)) {
        m_controller.drawBinding().onDrawMoveEnd();
        gesture_rules::endAndClear(m_panData);
        return;
    }
    logd([&] {
        return QStringLiteral("onPanEnd inertial movement, velocity:") + QString::number(velocityX)
            + QStringLiteral(" => ") + m_controller.gestureConfig().tolerance().toString();
    });
    // Once a glide starts, the record stays in place for it, and this method neither ends it nor
    // checks for more candles. Without a glide, the pan finishes here and both happen at once.
    if (m_glide.startOnRecord(m_controller, velocityX, m_panData)) {
        return;
    }
    gesture_rules::endAndClear(m_panData);
    m_controller.checkAndLoadMoreCandlesWhenPanEnd();
}

void NonTouchGestureDetector::onLongPressStart(QPointF p)
{
    gesture_rules::longPressStart(m_controller, *this, m_longData, p);
}

void NonTouchGestureDetector::onLongPressMoveUpdate(QPointF p)
{
    gesture_rules::longPressMoveUpdate(m_controller, m_longData, p);
}

void NonTouchGestureDetector::onLongPressEnd()
{
    gesture_rules::longPressEnd(m_controller, *this, m_longData);
}

void NonTouchGestureDetector::onEnter(QPointF p)
{
    if (!include(m_controller.canvasRect(), p)) {
        return;
    }
    logd([&] { return QStringLiteral("onEnter ") + gesture_rules::pointText(p); });
    // onExit keeps the hover record during drawing mode, so coming back resumes the same
    // placement: the drawing's pointer, if it has one, jumps to the entry point and no new
    // crosshair starts.
    if (m_hoverData && gesture_rules::isDrawingMode(m_controller)) {
        const auto& object = m_controller.drawBinding().drawState().object();
        if (const PointPtr pointer = object->pointer()) {
            object->onUpdateDrawPoint(*pointer, p);
        }
        m_hoverData->update(p);
        return;
    }
    m_hoverData.emplace(GestureType::hover, p);
    m_controller.startCross(*m_hoverData, true);
}

void NonTouchGestureDetector::onHover(QPointF p)
{
    if (!m_hoverData) {
        return;
    }
    if (gesture_rules::isDrawingMode(m_controller)) {
        const DrawState state = m_controller.drawBinding().drawState();
        // While editing, hovering changes nothing; the drawing moves only by a pan or long press.
        if (state.isEditing()) {
            return;
        }
        const auto pointer = state.pointerOffset();
        // A drawing with a finite pointer takes the hover, and the crosshair is removed so that
        // the two do not show together. Without such a pointer, control falls through to the
        // crosshair below.
        if (state.isDrawing() && pointer && gesture_rules::isFinitePoint(*pointer)) {
            if (m_controller.isCrossing()) {
                m_controller.cancelCross();
            }
            m_hoverData->update(p);
            m_controller.drawBinding().onDrawUpdate(*m_hoverData);
            return;
        }
    }
    m_hoverData->update(p);
    // The crosshair may have been cancelled since the last hover, for example by the end of a long
    // press, so it is started again when missing.
    if (m_controller.isCrossing()) {
        m_controller.updateCross(*m_hoverData);
    } else {
        m_controller.startCross(*m_hoverData, true);
    }
}

// The crosshair goes in every case, but in drawing mode the record survives for onEnter to pick
// up.
void NonTouchGestureDetector::onExit()
{
    logd([&] { return QStringLiteral("onExit ") + gesture_rules::recordText(m_hoverData); });
    m_controller.cancelCross();
    if (m_hoverData && !gesture_rules::isDrawingMode(m_controller)) {
        gesture_rules::endAndClear(m_hoverData);
    }
}

void NonTouchGestureDetector::onPointerPanZoomStart(QPointF p)
{
    if (!include(m_controller.canvasRect(), p)) {
        logd([&] { return QStringLiteral("onPointerPanZoomStart ") + gesture_rules::pointText(p) + QStringLiteral(" is not in the canvas."); });
        // Dropping an older record makes the updates of a pinch that began outside the canvas do
        // nothing.
        gesture_rules::endAndClear(m_scaleData);
        return;
    }
    logd([&] { return QStringLiteral("onPointerPanZoomStart ") + gesture_rules::pointText(p); });
    // The anchor is chosen once, so the zoom keeps its fixed side even if the pointer drifts into
    // another third.
    m_scaleData.emplace(GestureType::scale, p, gesture_rules::scaleAnchor(m_controller, p));
}

void NonTouchGestureDetector::onPointerPanZoomUpdate(QPointF p, double scale)
{
    if (!m_scaleData) {
        logd([&] { return QStringLiteral("onPointerPanZoomUpdate scaleData is empty! ") + QString::number(scale); });
        return;
    }
    if (m_scaleData->type() != GestureType::scale) {
        return;
    }
    if (std::abs(scale - m_scaleData->scale()) > 0.01) {
        m_scaleData->update(p, gesture_rules::pinchScale(scale));
        m_controller.scaleChart(*m_scaleData);
    }
}

void NonTouchGestureDetector::onPointerPanZoomEnd()
{
    if (!m_scaleData) {
        logd([] { return QStringLiteral("onPointerPanZoomEnd scaledata is empty! > event:"); });
        return;
    }
    if (m_scaleData->type() == GestureType::scale) {
        logd([&] { return QStringLiteral("onPointerPanZoomEnd scale. ") + gesture_rules::recordText(m_scaleData); });
        gesture_rules::endAndClear(m_scaleData);
    }
}

} // namespace lumo_kline
