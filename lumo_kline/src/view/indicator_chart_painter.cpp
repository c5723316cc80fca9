/*
 * Paints the indicator layer through the shared layer guard and times the whole pass, guard
 * included, for the timeline log.
 */
#include "lumo_kline/src/view/indicator_chart_painter.h"

#include "lumo_kline/src/kline_controller/chart_binding.h"
#include "lumo_kline/src/utils/timeline_section.h"
#include "lumo_kline/src/view/layer_pass_guard.h"

namespace lumo_kline {

void IndicatorChartPainter::paint(QPainter& canvas, QSizeF) const
{
    const TimelineSection section("Lumo-PaintChart");
    guardedLayerPass(canvas, m_binding, "IndicatorChartPainter.paint", [&] {
        canvas.setClipRect(m_binding.canvasRect(), Qt::IntersectClip);
        // Worked out at each paint, and before paintChart, so that the indicator pass follows the
        // current visible range.
        m_binding.calculateCandleDrawIndex();
        m_binding.paintChart(canvas);
    });
}

} // namespace lumo_kline
