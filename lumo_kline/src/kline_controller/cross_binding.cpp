#include "lumo_kline/src/kline_controller/cross_binding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo_kline {

void CrossBinding::init()
{
    ChartBinding::init();
    traceStep("cross.init");
}

void CrossBinding::initState()
{
    ChartBinding::initState();
    traceStep("cross.initState");
}

void CrossBinding::dispose() noexcept
{
    ChartBinding::dispose();
    traceStep("cross.dispose");
    m_repaintCrossNotifier.dispose();
}

bool CrossBinding::isCrossing() const
{
    return m_crossOffset && std::isfinite(m_crossOffset->x()) && std::isfinite(m_crossOffset->y());
}

bool CrossBinding::startCross(const GestureData& data, bool force)
{
    if (!crossConfig().enable()) {
        return false;
    }
    if (!force && isCrossing()) {
        cancelCross();
        if (onCrossCustomTooltip) {
            onCrossCustomTooltip(nullptr, nullptr);
        }
        return false;
    }
    logd([&] {
        return QStringLiteral("handleTap cross > %1 > (%2, %3)")
            .arg(force ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(data.offset().x())
            .arg(data.offset().y());
    });
    m_crossOffset = snapCrossOffset(data.offset());
    bumpCross();
    markRepaintChart(false);
    return isCrossing();
}

void CrossBinding::updateCross(const GestureData& data)
{
    if (!crossConfig().enable() || !isCrossing()) {
        return;
    }
    m_crossOffset = snapCrossOffset(data.offset());
    bumpCross();
}

void CrossBinding::cancelCross()
{
    if (!m_crossOffset) {
        return;
    }
    m_crossOffset.reset();
    markRepaintChart(false);
    bumpCross();
}

void CrossBinding::markRepaintCross()
{
    if (!isCrossing()) {
        return;
    }
    m_crossOffset = snapCrossOffset(*m_crossOffset);
    bumpCross();
}

void CrossBinding::bumpCross()
{
    m_repaintCrossNotifier.setValue(m_repaintCrossNotifier.value() + 1);
}

std::optional<QPointF> CrossBinding::snapCrossOffset(QPointF offset) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (offset.x() == inf || offset.y() == inf || std::isnan(offset.x()) || std::isnan(offset.y())) {
        return std::nullopt;
    }
    const QRectF canvas = canvasRect();
    double x = std::max(canvas.left(), std::min(offset.x(), canvas.right()));
    const double y = std::max(canvas.top(), std::min(offset.y(), canvas.bottom()));
    const double start = startCandleDx();
    const double slot = candleActualWidth();
    if ((!crossConfig().moveByCandleInBlank() && x > start) || !(slot > 0)) {
        return QPointF(x, y);
    }
    double mod = std::fmod(start - x, slot);
    if (mod < 0) {
        mod += slot;
    }
    x = x + mod - slot / 2;
    return QPointF(x, y);
}

} // namespace lumo_kline
