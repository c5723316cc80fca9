/*
 * Turns a press, its moves and its release into a tap, a pan or a long press for the detector. A
 * press starts out as possible; moving beyond the slop makes it a pan, holding it long enough a
 * long press, and releasing it before either a tap. Once decided, the kind stays until release()
 * or cancel() returns to idle, where moves and releases are ignored.
 */
#include "lumo_kline/src/view/mouse_gesture_recognizer.h"

#include "lumo_kline/src/view/non_touch_gesture_detector.h"

#include <QLineF>

#include <cmath>

namespace lumo_kline {

// Scales both components alike, so the direction stays: (300, 400) has speed 500 and with a
// maximum of 250 becomes (150, 200). Too slow or non-finite input gives zero.
QPointF flingVelocity(QPointF velocity, double minSpeed, double maxSpeed)
{
    const double speed = std::hypot(velocity.x(), velocity.y());
    if (!std::isfinite(speed) || speed < minSpeed) {
        return {};
    }
    if (speed > maxSpeed) {
        return velocity * (maxSpeed / speed);
    }
    return velocity;
}

MouseGestureRecognizer::MouseGestureRecognizer(NonTouchGestureDetector& detector, GestureClock clock)
    : m_detector(detector)
    , m_clock(std::move(clock))
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this] { holdTimedOut(); });
}

void MouseGestureRecognizer::press(QPointF p)
{
    // Ends a gesture still running, so the detector gets its end call before a new one starts.
    cancel();
    m_phase = Phase::possible;
    m_pressPosition = p;
    m_lastPosition = p;
    m_pressTime = m_clock();
    m_velocity.reset();
    m_velocity.addPosition(m_pressTime, p);
    m_holdTimer.start(kLongPressDelayMs);
}

void MouseGestureRecognizer::holdTimedOut()
{
    const std::int64_t held = m_clock() - m_pressTime;
    if (m_phase == Phase::possible && held < kLongPressDelayMs) {
        // A timer may fire a little early: wait for the rest.
        m_holdTimer.start(static_cast<int>(kLongPressDelayMs - held));
        return;
    }
    checkLongPress();
}

// The clock decides, not the timer, so move() and release() ask here as well: if a busy event loop
// delays the timer, a hold that lasted long enough still counts.
void MouseGestureRecognizer::checkLongPress()
{
    if (m_phase != Phase::possible || m_clock() - m_pressTime < kLongPressDelayMs) {
        return;
    }
    m_holdTimer.stop();
    m_phase = Phase::longPressing;
    m_detector.onLongPressStart(m_pressPosition);
}

void MouseGestureRecognizer::move(QPointF p)
{
    if (m_phase == Phase::idle) {
        return;
    }
    const std::int64_t now = m_clock();
    m_velocity.addPosition(now, p);
    m_lastPosition = p;
    if (m_phase == Phase::possible) {
        checkLongPress();
    }
    switch (m_phase) {
    case Phase::possible:
        if (QLineF(m_pressPosition, p).length() > kPanSlop) {
            m_holdTimer.stop();
            m_phase = Phase::panning;
            // The pan starts at the press point and then jumps to `p`, so the distance covered
            // within the slop is not lost.
            m_detector.onPanStart(m_pressPosition);
            m_detector.onPanUpdate(p);
        }
        break;
    case Phase::panning:
        m_detector.onPanUpdate(p);
        break;
    case Phase::longPressing:
        m_detector.onLongPressMoveUpdate(p);
        break;
    case Phase::idle:
        break;
    }
}

void MouseGestureRecognizer::release(QPointF p)
{
    if (m_phase == Phase::idle) {
        return;
    }
    const std::int64_t now = m_clock();
    if (m_phase == Phase::possible) {
        checkLongPress();
    }
    const Phase phase = m_phase;
    // Idle before the detector is called, so a cancel() from within its handlers does not end the
    // gesture twice.
    m_phase = Phase::idle;
    m_holdTimer.stop();
    switch (phase) {
    case Phase::possible:
        m_detector.onTapUp(p);
        break;
    case Phase::panning: {
        // A release at a new place counts as one last move, for the pan and for the velocity.
        if (p != m_lastPosition) {
            m_velocity.addPosition(now, p);
            m_detector.onPanUpdate(p);
        }
        const QPointF v = flingVelocity(m_velocity.velocity(now), kMinFlingVelocity, kMaxFlingVelocity);
        // The limits apply to the speed in both directions, but only its horizontal part is passed
        // on: a purely vertical fling ends with 0.
        m_detector.onPanEnd(v.x());
        break;
    }
    case Phase::longPressing:
        m_detector.onLongPressEnd();
        break;
    case Phase::idle:
        break;
    }
}

void MouseGestureRecognizer::cancel()
{
    const Phase phase = m_phase;
    m_phase = Phase::idle;
    m_holdTimer.stop();
    if (phase == Phase::panning) {
        // A cancelled pan ends without velocity, and a press still undecided ends without a tap.
        m_detector.onPanEnd(0);
    } else if (phase == Phase::longPressing) {
        m_detector.onLongPressEnd();
    }
}

} // namespace lumo_kline
