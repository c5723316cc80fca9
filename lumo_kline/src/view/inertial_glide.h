#pragma once

#include "lumo_kline/src/model/gesture_data.h"

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace lumo_kline {

class LumoKlineController;

// The glide after a released pan: ln|v| × maxDuration / 10 ms (at most
// maxDuration) covering distanceFactor × v pixels along the configured curve.
class InertialGlide {
public:
    using TickCallback = std::function<void(double distance)>;
    using DoneCallback = std::function<void()>;

    InertialGlide();
    ~InertialGlide();

    InertialGlide(const InertialGlide&) = delete;
    InertialGlide& operator=(const InertialGlide&) = delete;

    // With inertia on, candles shown and room to move towards the release
    // velocity `velocityX` (px/s): asks for older candles with the glide's
    // distance and duration, replaces any earlier glide and starts this one;
    // `tick` gets the distance covered so far, `done` runs at the end.
    // False (nothing done) when no glide applies.
    bool start(LumoKlineController& controller, double velocityX, TickCallback tick, DoneCallback done);
    // The glide of a pan record: each tick moves the record (while it
    // exists) to its glide start x plus the distance covered and moves the
    // chart; the end ends and drops the record. `record` must outlive the glide.
    bool startOnRecord(LumoKlineController& controller, double velocityX, std::optional<GestureData>& record);
    void stop();
    // The running (or last) glide; null before the first one.
    QVariantAnimation* animation() const { return m_animation.get(); }

private:
    std::unique_ptr<QVariantAnimation> m_animation;
};

} // namespace lumo_kline
