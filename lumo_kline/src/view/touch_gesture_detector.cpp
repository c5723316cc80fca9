/*
 * Recognises gestures from raw touch points and passes them to the controller and its draw
 * binding. handleTouchEvent updates the map of fingers, and m_phase moves from idle to possible on
 * the first press, then to scaling, longPressing or resolved, and back to idle when the last
 * finger lifts. The scale handlers serve one-finger pans as well as pinches. Moves are offered
 * first to onPointerMove, which can claim the gesture for a visible crosshair or a drawing being
 * placed; a claimed gesture becomes neither a pan nor a long press, though a short one still ends
 * as a tap.
 */
#include "lumo_kline/src/view/touch_gesture_detector.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/view/mouse_gesture_recognizer.h"
#include "lumo_kline/src/view/non_touch_gesture_detector.h"

#include <QLineF>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>

namespace lumo_kline {
namespace {

// A touch point's position in `target`, else as the event gives it.
QPointF touchPosition(const QEventPoint& point, const QWidget* target)
{
    // Mapping from the global position gives coordinates in the target's frame even when the event
    // was delivered relative to another widget.
    return target ? target->mapFromGlobal(point.globalPosition()) : point.position();
}

} // namespace

// The lambda can capture this without a context object, because the timer is a member and its
// connection ends with the detector. Qt's default coarse timers may be off by about 5 percent,
// hence the precise type.
TouchGestureDetector::TouchGestureDetector(LumoKlineController& controller, GestureClock clock)
    : KlineLog(controller.logger())
    , m_controller(controller)
    , m_clock(std::move(clock))
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this] { holdTimedOut(); });
}

TouchGestureDetector::~TouchGestureDetector()
{
    // Stops the glide before the members it was started with are destroyed.
    m_glide.stop();
}

// Handlers.

void TouchGestureDetector::onTapUp(QPointF p)
{
    DrawBinding& draw = m_controller.drawBinding();
    if (gesture_rules::isVisible(m_controller)) {
        const DrawState state = draw.drawState();
        if (state.isDrawing()) {
            const auto q = state.pointerOffset();
            // Unlike a mouse click, a touch confirms only the drawing's pointer and never falls
            // back to the finger's position, because the finger steers the pointer from a
            // distance.
            if (!q || !gesture_rules::isFinitePoint(*q)) {
                return;
            }
            m_tapData.emplace(GestureType::tap, *q);
            logd([&] { return QStringLiteral("onTapUp draw(editing) confirm pointer:") + gesture_rules::pointText(*q); });
            draw.onDrawConfirm(*m_tapData);
            // When the last confirmation turns placing into editing, the record has done its work.
            // Otherwise it stays for onPointerMove to steer the next point.
            if (draw.drawState().isEditing()) {
                gesture_rules::endAndClear(m_tapData);
            }
            return;
        }
        if (state.isEditing()) {
            if (gesture_rules::switchEditedDrawing(m_controller, *this, p)) {
                return;
            }
            m_tapData.emplace(GestureType::tap, p);
            logd([&] { return QStringLiteral("onTapUp draw(editing) confirm offset:") + gesture_rules::pointText(p); });
            draw.onDrawConfirm(*m_tapData);
            gesture_rules::endAndClear(m_tapData);
            return;
        }
        // A tap that hits no drawing goes on to the crosshair below, as does every tap while
        // drawings are hidden.
        if (gesture_rules::selectDrawingAt(m_controller, *this, p)) {
            return;
        }
    }
    m_tapData.emplace(GestureType::tap, p);
    logd([&] { return QStringLiteral("onTapUp cross start details:") + gesture_rules::pointText(p); });
    // On success the record stays, and onPointerMove later drags the crosshair through it. If the
    // controller refuses, it is dropped so that no stale position remains.
    if (!m_controller.startCross(*m_tapData)) {
        gesture_rules::endAndClear(m_tapData);
    }
}

// Takes a displacement, not a position, so the crosshair or drawing pointer moves by as much as
// the finger does without jumping under it. A pointer at (100, 50) and a move of (5, -2) give
// (105, 48).
void TouchGestureDetector::onPointerMove(QPointF d)
{
    if (gesture_rules::isDrawingMode(m_controller)) {
        const DrawState state = m_controller.drawBinding().drawState();
        if (state.isEditing()) {
            return;
        }
        const auto pointer = state.pointerOffset();
        if (state.isDrawing() && pointer) {
            // The first move after a press claims the gesture, which keeps a pan or long press
            // from starting, and reseeds the record from the drawing's current pointer. Later
            // moves add to that record.
            if (!m_gestureResolved) {
                resolveGesture();
                if (gesture_rules::isFinitePoint(*pointer)) {
                    m_tapData.emplace(GestureType::pan, *pointer);
                }
            }
            if (m_tapData) {
                m_tapData->update(m_tapData->offset() + d);
                m_controller.drawBinding().onDrawUpdate(*m_tapData);
            }
        }
        // Drawing mode ends here even when no pointer exists, so the crosshair code below never
        // runs in it.
        return;
    }
    if (m_controller.isCrossing()) {
        if (!m_gestureResolved) {
            resolveGesture();
        }
        if (m_tapData) {
            QPointF q = m_tapData->offset() + d;
            const QRectF canvas = m_controller.canvasRect();
            if (!include(canvas, q)) {
                q = clamp(q, canvas);
            }
            // The clamped position is stored, not the overshoot, so a finger that turns back at
            // the edge moves the crosshair at once.
            m_tapData->update(q);
            m_controller.updateCross(*m_tapData);
        }
    }
}

void TouchGestureDetector::onPointerUp()
{
    // The claim lasts until a finger lifts; the next move has to resolve the gesture anew.
    m_gestureResolved = false;
}

void TouchGestureDetector::onScaleStart(QPointF f, int pointerCount)
{
    // A live record is kept. This is also the path after one finger of a pinch lifts: onScaleEnd
    // leaves the scale record open while fingers remain, so the restart goes on with the same
    // record and anchor.
    if (m_panScaleData && !m_panScaleData->isEnd()) {
        return;
    }
    if (gesture_rules::isDrawingMode(m_controller)) {
        if (m_controller.drawBinding().drawState().isDrawing() || gesture_rules::isLocked(m_controller)) {
            return;
        }
        m_panScaleData.emplace(GestureType::pan, f);
        logd([&] { return QStringLiteral("onScaleStart draw > details:") + gesture_rules::pointText(f); });
        if (!m_controller.drawBinding().onDrawMoveStart(*m_panScaleData)) {
            gesture_rules::endAndClear(m_panScaleData);
        }
        return;
    }
    // The finger count fixes the record's type here, and the later handlers go by that type rather
    // than by the count.
    if (pointerCount > 1) {
        const ScalePosition anchor = gesture_rules::scaleAnchor(m_controller, f);
        logd([&] {
            return QStringLiteral("onScaleStart scale ") + QString::fromUtf8(enumName(anchor).data())
                + QStringLiteral(" focal:") + gesture_rules::pointText(f);
        });
        m_panScaleData.emplace(GestureType::scale, f, anchor);
    } else {
        logd([&] { return QStringLiteral("onScaleStart pan focal:") + gesture_rules::pointText(f); });
        m_panScaleData.emplace(GestureType::pan, f);
    }
}

void TouchGestureDetector::onScaleUpdate(QPointF f, double s)
{
    if (!m_panScaleData) {
        logd([&] { return QStringLiteral("onScaleUpdate panScaleData is empty! details:") + gesture_rules::pointText(f); });
        return;
    }
    if (gesture_rules::isDrawingMode(m_controller)) {
        // Only a pan record can move a drawing; a pinch that was open when drawing mode began is
        // ignored.
        if (m_panScaleData->type() == GestureType::pan) {
            m_panScaleData->update(f, s);
            m_controller.drawBinding().onDrawMoveUpdate(*m_panScaleData);
        }
        return;
    }
    if (m_panScaleData->type() == GestureType::pan) {
        m_panScaleData->update(clamp(f, m_controller.canvasRect()), s);
        m_controller.moveChart(*m_panScaleData);
    } else if (m_panScaleData->type() == GestureType::scale) {
        if (std::abs(s - m_panScaleData->scale()) > 0.01) {
            m_panScaleData->update(f, gesture_rules::pinchScale(s));
            m_controller.scaleChart(*m_panScaleData);
        }
    }
}

void TouchGestureDetector::onScaleEnd(double velocityX, int pointerCount)
{
    if (!m_panScaleData) {
        logd([&] { return QStringLiteral("onScaleEnd panScaledata and ticker is empty! > details:") + QString::number(velocityX); });
        return;
    }
    if (gesture_rules::isDrawingMode(m_controller)) {
        if (m_panScaleData->type() == GestureType::pan) {
            m_controller.drawBinding().onDrawMoveEnd();
        }
        gesture_rules::endAndClear(m_panScaleData);
        return;
    }
    if (m_panScaleData->type() == GestureType::scale) {
        logd([&] { return QStringLiteral("onScaleEnd scale. ") + QString::number(pointerCount); });
        // The pinch is over only when no finger is left. With one still down, the record stays
        // open for the restart in releasePoints.
        if (pointerCount < 1) {
            gesture_rules::endAndClear(m_panScaleData);
        }
    } else if (m_panScaleData->type() == GestureType::pan) {
        logd([&] { return QStringLiteral("onScaleEnd inertial movement, velocity:") + QString::number(velocityX); });
        // A started glide keeps the record, so neither the clearing nor the candle check below may
        // run yet.
        if (m_glide.startOnRecord(m_controller, velocityX, m_panScaleData)) {
            return;
        }
        gesture_rules::endAndClear(m_panScaleData);
    }
    m_controller.checkAndLoadMoreCandlesWhenPanEnd();
}

void TouchGestureDetector::onLongPressStart(QPointF p)
{
    gesture_rules::longPressStart(m_controller, *this, m_longData, p);
}

void TouchGestureDetector::onLongPressMoveUpdate(QPointF p)
{
    gesture_rules::longPressMoveUpdate(m_controller, m_longData, p);
}

void TouchGestureDetector::onLongPressEnd()
{
    gesture_rules::longPressEnd(m_controller, *this, m_longData);
}

// Recognition.

void TouchGestureDetector::resolveGesture()
{
    // The flag is set in any phase, but only an undecided gesture changes phase; a running scale
    // or long press is not interrupted.
    m_gestureResolved = true;
    if (m_phase == Phase::possible) {
        m_phase = Phase::resolved;
        m_holdTimer.stop();
    }
}

// The mean of all fingers: (100, 200) and (300, 200) give (200, 200). The empty case returns the
// origin and avoids a division by zero.
QPointF TouchGestureDetector::focalPoint() const
{
    if (m_points.empty()) {
        return {};
    }
    QPointF sum;
    for (const auto& [id, p] : m_points) {
        sum += p;
    }
    return sum / static_cast<double>(m_points.size());
}

// Twice the mean distance to the focal point, which for two fingers is the distance between them:
// at x = 100 and x = 300 each is 100 away, giving 200. A single finger gives 0.
double TouchGestureDetector::span() const
{
    const QPointF f = focalPoint();
    double sum = 0;
    for (const auto& [id, p] : m_points) {
        sum += QLineF(f, p).length();
    }
    return m_points.empty() ? 0 : 2 * sum / static_cast<double>(m_points.size());
}

// Sets a new baseline for the current fingers. The velocity samples are dropped because adding or
// lifting a finger shifts the focal point, and that shift would otherwise count as motion.
void TouchGestureDetector::startScale()
{
    m_phase = Phase::scaling;
    m_holdTimer.stop();
    m_startSpan = span();
    m_velocity.reset();
    m_velocity.addPosition(m_clock(), focalPoint());
    onScaleStart(focalPoint(), static_cast<int>(m_points.size()));
}

// Lifting one of several fingers must not fling the chart, so velocity counts only when none
// remain. The speed limits apply to the whole vector before its x part is taken.
void TouchGestureDetector::endScale(int remaining)
{
    const QPointF v = flingVelocity(m_velocity.velocity(m_clock()), kMinFlingVelocity, kMaxFlingVelocity);
    onScaleEnd(remaining > 0 ? 0 : v.x(), remaining);
}

void TouchGestureDetector::holdTimedOut()
{
    const std::int64_t held = m_clock() - m_downTime;
    if (m_phase == Phase::possible && m_points.size() == 1 && held < kLongPressDelayMs) {
        // A timer may fire a little early: wait for the rest.
        m_holdTimer.start(static_cast<int>(kLongPressDelayMs - held));
        return;
    }
    checkLongPress();
}

void TouchGestureDetector::checkLongPress()
{
    // The conditions are tested in full because handleTouchEvent calls this as well as the timer.
    // A second finger, a started pan or a claimed gesture each rules the long press out.
    if (m_phase != Phase::possible || m_points.size() != 1 || m_clock() - m_downTime < kLongPressDelayMs) {
        return;
    }
    m_holdTimer.stop();
    m_phase = Phase::longPressing;
    // The long press begins where the finger went down, ignoring any drift within the slop.
    onLongPressStart(m_downPosition);
}

bool TouchGestureDetector::handleTouchEvent(const QTouchEvent& event, const QWidget* target)
{
    const std::int64_t now = m_clock();
    if (event.type() == QEvent::TouchCancel) {
        cancelTouches();
        return true;
    }
    // The event may be handled before an overdue hold timer. Checking first lets the elapsed time
    // decide, so that a long hold is not taken for a tap when its release arrives.
    if (m_phase == Phase::possible) {
        checkLongPress();
    }
    // Presses first: a second finger turns a possible gesture into a zoom.
    addPressedPoints(event, target, now);
    movePoints(event, target, now);
    releasePoints(event);
    return true;
}

// Closes whatever is running with zero velocity and zero fingers, so there is no fling and a pinch
// record is cleared. A pending tap is forgotten, because onTapUp is not called.
void TouchGestureDetector::cancelTouches()
{
    onPointerUp();
    if (m_phase == Phase::scaling) {
        onScaleEnd(0, 0);
    } else if (m_phase == Phase::longPressing) {
        onLongPressEnd();
    }
    m_points.clear();
    m_phase = Phase::idle;
    m_holdTimer.stop();
}

void TouchGestureDetector::addPressedPoints(const QTouchEvent& event, const QWidget* target, std::int64_t now)
{
    bool added = false;
    for (const QEventPoint& point : event.points()) {
        if (point.state() != QEventPoint::Pressed) {
            continue;
        }
        m_points[point.id()] = touchPosition(point, target);
        added = true;
        // Only the first finger sets the down position and time, which the slop, tap and
        // long-press tests all use.
        if (m_points.size() == 1) {
            m_phase = Phase::possible;
            m_downPosition = touchPosition(point, target);
            m_downTime = now;
            m_holdTimer.start(kLongPressDelayMs);
        }
    }
    // Runs after the loop so that fingers landing in one event make a single start. Extra fingers
    // during a long press or a claimed gesture are tracked but change nothing.
    if (added && m_points.size() > 1) {
        if (m_phase == Phase::possible) {
            startScale();
        } else if (m_phase == Phase::scaling) {
            // The running pan or pinch is closed without a fling and started again, so that span
            // and focal point are measured with the new finger included.
            endScale(static_cast<int>(m_points.size()));
            startScale();
        }
    }
}

void TouchGestureDetector::movePoints(const QTouchEvent& event, const QWidget* target, std::int64_t now)
{
    bool moved = false;
    for (const QEventPoint& point : event.points()) {
        // Stationary points are examined too; the position comparison below filters out those that
        // have not moved in the target.
        if (point.state() != QEventPoint::Updated && point.state() != QEventPoint::Stationary) {
            continue;
        }
        auto it = m_points.find(point.id());
        if (it == m_points.end() || it->second == touchPosition(point, target)) {
            continue;
        }
        const QPointF delta = touchPosition(point, target) - it->second;
        it->second = touchPosition(point, target);
        moved = true;
        // Each finger's move is offered before the slop test, which gives the crosshair or drawing
        // the chance to claim the gesture first.
        onPointerMove(delta);
    }
    if (!moved) {
        return;
    }
    if (m_gestureResolved && m_phase == Phase::possible) {
        m_phase = Phase::resolved;
        m_holdTimer.stop();
    }
    // The pan starts at the finger's present position, not at the press, so the chart does not
    // jump by the slop distance.
    if (m_phase == Phase::possible && QLineF(m_downPosition, focalPoint()).length() > kTouchSlop) {
        startScale();
    }
    if (m_phase == Phase::scaling) {
        m_velocity.addPosition(now, focalPoint());
        // Scale is relative to the last start: a span growing from 200 to 300 gives 1.5. One
        // finger has a start span of 0 and reports 1.0, avoiding the division.
        onScaleUpdate(focalPoint(), m_startSpan > 0 ? span() / m_startSpan : 1.0);
    } else if (m_phase == Phase::longPressing) {
        onLongPressMoveUpdate(focalPoint());
    }
}

void TouchGestureDetector::releasePoints(const QTouchEvent& event)
{
    for (const QEventPoint& point : event.points()) {
        if (point.state() != QEventPoint::Released) {
            continue;
        }
        auto it = m_points.find(point.id());
        if (it == m_points.end()) {
            continue;
        }
        // The last tracked position stands for the release point, as movePoints does not process
        // released points. The finger is erased first so that the code below counts and measures
        // only those still down.
        const QPointF last = it->second;
        m_points.erase(it);
        onPointerUp();
        const int remaining = static_cast<int>(m_points.size());
        switch (m_phase) {
        case Phase::possible:
        case Phase::resolved:
            if (remaining == 0) {
                m_holdTimer.stop();
                m_phase = Phase::idle;
                // A claimed gesture may have travelled far, so the distance is tested here too: a
                // small nudge still counts as a tap, a real drag does not.
                if (QLineF(m_downPosition, last).length() <= kTouchSlop) {
                    onTapUp(last);
                }
            }
            break;
        case Phase::scaling:
            endScale(remaining);
            // The remaining fingers get a new baseline, since the focal point and span change when
            // one leaves.
            if (remaining > 0) {
                startScale();
            } else {
                m_phase = Phase::idle;
            }
            break;
        case Phase::longPressing:
            // Lifting extra fingers does not end the long press; the last one does.
            if (remaining == 0) {
                m_phase = Phase::idle;
                onLongPressEnd();
            }
            break;
        case Phase::idle:
            break;
        }
    }
}

} // namespace lumo_kline
