/*
 * Paints the cross layer by running the binding's paintCross inside a guarded layer pass; the size
 * argument is unused.
 */
#include "lumo_kline/src/core/cross_painter.h"

#include "lumo_kline/src/core/layer_pass_guard.h"
#include "lumo_kline/src/kline_controller/cross_binding.h"

namespace lumo_kline {

void CrossPainter::paint(QPainter& canvas, QSizeF) const
{
    guardedLayerPass(canvas, m_binding, "CrossPainter.paint", [&] { m_binding.paintCross(canvas); });
}

} // namespace lumo_kline
