#pragma once

#include <QPointF>

#include <cstdint>
#include <deque>

namespace lumo_kline {

// Release velocity of a pointer from its recent positions: the slope of a
// least-squares line through the samples of the last kWindowMs.
class VelocityTracker {
public:
    // Samples older than this (relative to the newest) are ignored.
    static constexpr std::int64_t kWindowMs = 100;
    // A pointer that rested this long before its release has no velocity.
    static constexpr std::int64_t kStoppedMs = 40;

    void reset() { m_samples.clear(); }
    void addPosition(std::int64_t timeMs, QPointF position);
    // Logical pixels per second; zero with fewer than two samples in the
    // window or when the pointer had stopped before `releaseMs`.
    QPointF velocity(std::int64_t releaseMs) const;

private:
    struct Sample {
        std::int64_t timeMs;
        QPointF position;
    };
    std::deque<Sample> m_samples;
};

} // namespace lumo_kline
