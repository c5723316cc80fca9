/*
 * Keeps a chain of collectors per thread, with t_collector pointing at the innermost or null.
 * Constructors save the pointer and destructors put it back, so collectors and pauses must end in
 * reverse order of their creation, on the same thread.
 */
#include "lumo_kline/src/render/painted_area.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

namespace {

thread_local PaintedArea* t_collector = nullptr;

// Anti-aliased edges reach into the next device pixel.
constexpr int kEdgePixels = 1;

} // namespace

PaintedArea::PaintedArea() : m_outer(t_collector)
{
    t_collector = this;
}

PaintedArea::~PaintedArea()
{
    t_collector = m_outer;
    // A collector begun during a Pause has no outer one, so its areas end with it.
    if (m_outer != nullptr) {
        m_outer->m_rects.append(m_rects);
    }
}

PaintedArea::Pause::Pause() : m_collector(t_collector)
{
    t_collector = nullptr;
}

PaintedArea::Pause::~Pause()
{
    t_collector = m_collector;
}

bool PaintedArea::isCollecting()
{
    return t_collector != nullptr;
}

void PaintedArea::note(const QPainter& painter, const QRectF& bounds, double spread)
{
    if (t_collector == nullptr) {
        return;
    }
    const double grow = std::isfinite(spread) ? std::abs(spread) : 0;
    const QRectF logical = bounds.normalized().adjusted(-grow, -grow, grow, grow);
    // Far beyond any device; also what an unknown (not finite) extent becomes.
    static constexpr double kHuge = 1 << 24;
    const QRectF device = painter.deviceTransform().mapRect(logical);
    // An unknown left or top becomes -2^24, an unknown right or bottom +2^24, so a NaN widens the
    // area instead of losing it. Clamping also keeps the later conversion to int in range.
    const auto edge = [](double v, double unknown) { return std::isfinite(v) ? std::clamp(v, -kHuge, kHuge) : unknown; };
    const QRectF kept(QPointF(edge(device.left(), -kHuge), edge(device.top(), -kHuge)),
        QPointF(edge(device.right(), kHuge), edge(device.bottom(), kHuge)));
    t_collector->m_rects.append(kept.toAlignedRect().adjusted(-kEdgePixels, -kEdgePixels, kEdgePixels, kEdgePixels));
}

} // namespace lumo_kline
