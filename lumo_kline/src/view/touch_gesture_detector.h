#pragma once

#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/utils/logger/kline_log.h"
#include "lumo_kline/src/view/gesture_clock.h"
#include "lumo_kline/src/view/inertial_glide.h"
#include "lumo_kline/src/view/velocity_tracker.h"

#include <QPointF>
#include <QTimer>

#include <map>
#include <optional>

class QTouchEvent;
class QWidget;

namespace lumo_kline {

class LumoKlineController;

// Finger input turned into controller calls: one finger pans (with the
// glide), two zoom, a tap toggles the crosshair, a long press shows it
// while held, and once the crosshair is shown (or a drawing is placed) a
// dragged finger moves it by the finger's movement. handleTouchEvent
// recognises the gestures; the on* handlers act on them.
class TouchGestureDetector : public KlineLog {
public:
    // Finger movement (logical pixels) that turns a touch into a pan.
    static constexpr double kTouchSlop = 18;
    // Hold time before a still finger becomes a long press.
    static constexpr int kLongPressDelayMs = 500;
    static constexpr double kMinFlingVelocity = 50;
    static constexpr double kMaxFlingVelocity = 8000;

    explicit TouchGestureDetector(LumoKlineController& controller, GestureClock clock = steadyClockMs);
    ~TouchGestureDetector();

    TouchGestureDetector(const TouchGestureDetector&) = delete;
    TouchGestureDetector& operator=(const TouchGestureDetector&) = delete;

    // Returns whether the event was used. With a `target` the points'
    // positions are taken from their global positions mapped into it.
    bool handleTouchEvent(const QTouchEvent& event, const QWidget* target = nullptr);
    // Starts the long press once a lone finger has been held still long
    // enough (the hold timer calls it).
    void checkLongPress();

    void onTapUp(QPointF position);
    // `delta` is the finger's movement since its previous position.
    void onPointerMove(QPointF delta);
    void onPointerUp();
    void onScaleStart(QPointF focal, int pointerCount);
    // `scale` is the fingers' span relative to the span at the start.
    void onScaleUpdate(QPointF focal, double scale);
    void onScaleEnd(double velocityX, int pointerCount);
    void onLongPressStart(QPointF position);
    void onLongPressMoveUpdate(QPointF position);
    void onLongPressEnd();

    const std::optional<GestureData>& panScaleData() const { return m_panScaleData; }
    const std::optional<GestureData>& tapData() const { return m_tapData; }
    const std::optional<GestureData>& longData() const { return m_longData; }
    bool gestureResolved() const { return m_gestureResolved; }
    const InertialGlide& glide() const { return m_glide; }

private:
    enum class Phase { idle, possible, scaling, longPressing, resolved };

    void holdTimedOut();
    // Decides the competition for the current pointer in favour of the tap.
    void resolveGesture();
    QPointF focalPoint() const;
    double span() const;
    void startScale();
    void endScale(int remaining);
    // The steps of a touch event: a cancel ends everything; else presses,
    // then moves, then releases.
    void cancelTouches();
    void addPressedPoints(const QTouchEvent& event, const QWidget* target, std::int64_t now);
    void movePoints(const QTouchEvent& event, const QWidget* target, std::int64_t now);
    void releasePoints(const QTouchEvent& event);

    LumoKlineController& m_controller;
    GestureClock m_clock;
    InertialGlide m_glide;
    std::optional<GestureData> m_panScaleData;
    std::optional<GestureData> m_tapData;
    std::optional<GestureData> m_longData;
    bool m_gestureResolved = false;

    // Recognition of the current touch sequence.
    Phase m_phase = Phase::idle;
    std::map<int, QPointF> m_points;
    QPointF m_downPosition;
    std::int64_t m_downTime = 0;
    double m_startSpan = 0;
    VelocityTracker m_velocity;
    QTimer m_holdTimer;
};

} // namespace lumo_kline
