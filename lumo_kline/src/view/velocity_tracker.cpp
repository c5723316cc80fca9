/*
 * Keeps a pointer's recent positions in time order and fits a straight line through them, so one
 * jittery sample sways the release velocity less than a difference of the last two positions
 * would.
 */
#include "lumo_kline/src/view/velocity_tracker.h"

namespace lumo_kline {

void VelocityTracker::addPosition(std::int64_t timeMs, QPointF position)
{
    m_samples.push_back({ timeMs, position });
    // The sample just added has age 0 and stays; with samples at 0 and 60 ms, adding one at 120 ms
    // drops the first, since 120 > 100.
    while (!m_samples.empty() && timeMs - m_samples.front().timeMs > kWindowMs) {
        m_samples.pop_front();
    }
}

QPointF VelocityTracker::velocity(std::int64_t releaseMs) const
{
    if (m_samples.size() < 2 || releaseMs - m_samples.back().timeMs > kStoppedMs) {
        return {};
    }
    // Least-squares slope of x(t) and y(t), time in seconds relative to the newest sample.
    const std::int64_t t0 = m_samples.back().timeMs;
    double sumT = 0;
    double sumX = 0;
    double sumY = 0;
    for (const Sample& s : m_samples) {
        sumT += static_cast<double>(s.timeMs - t0) / 1000.0;
        sumX += s.position.x();
        sumY += s.position.y();
    }
    const double n = static_cast<double>(m_samples.size());
    const double meanT = sumT / n;
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double varT = 0;
    double covX = 0;
    double covY = 0;
    for (const Sample& s : m_samples) {
        const double dt = static_cast<double>(s.timeMs - t0) / 1000.0 - meanT;
        varT += dt * dt;
        covX += dt * (s.position.x() - meanX);
        covY += dt * (s.position.y() - meanY);
    }
    // All samples share one timestamp here, so no slope exists and the division below would be by
    // zero.
    if (varT <= 0) {
        return {};
    }
    return { covX / varT, covY / varT };
}

} // namespace lumo_kline
