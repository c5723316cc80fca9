#pragma once

#include "lumo_kline/src/view/gesture_clock.h"
#include "lumo_kline/src/view/velocity_tracker.h"

#include <QPointF>
#include <QTimer>

#include <cstdint>

namespace lumo_kline {

class NonTouchGestureDetector;

// Turns the primary mouse button's press, moves and release into tap, pan
// and long-press calls on the detector. A press that stays within kPanSlop
// is a tap when released before kLongPressDelayMs and a long press after
// it; leaving the slop first makes it a pan.
class MouseGestureRecognizer {
public:
    // Movement (logical pixels) that turns a press into a pan.
    static constexpr double kPanSlop = 4;
    // Hold time before a press becomes a long press.
    static constexpr int kLongPressDelayMs = 500;
    // Release speeds below this do not fling (the pan ends at rest); faster
    // ones are capped at kMaxFlingVelocity. Pixels per second.
    static constexpr double kMinFlingVelocity = 50;
    static constexpr double kMaxFlingVelocity = 8000;

    MouseGestureRecognizer(NonTouchGestureDetector& detector, GestureClock clock = steadyClockMs);

    MouseGestureRecognizer(const MouseGestureRecognizer&) = delete;
    MouseGestureRecognizer& operator=(const MouseGestureRecognizer&) = delete;

    void press(QPointF position);
    // A move with the button held.
    void move(QPointF position);
    void release(QPointF position);
    // Ends a pan or long press without a fling; forgets a pending tap.
    void cancel();
    // Starts the long press once the button has been held still long enough
    // (the hold timer calls it).
    void checkLongPress();

    bool isPressed() const { return m_phase != Phase::idle; }

private:
    enum class Phase { idle, possible, panning, longPressing };

    void holdTimedOut();

    NonTouchGestureDetector& m_detector;
    GestureClock m_clock;
    VelocityTracker m_velocity;
    QTimer m_holdTimer;
    Phase m_phase = Phase::idle;
    QPointF m_pressPosition;
    QPointF m_lastPosition;
    std::int64_t m_pressTime = 0;
};

// Release velocity as a pan recogniser reports it: zero below the minimum
// fling speed, its magnitude capped at the maximum.
QPointF flingVelocity(QPointF velocity, double minSpeed, double maxSpeed);

} // namespace lumo_kline
