/*
 * Hands the crosshair pass to the binding inside the shared layer guard; the size argument is not
 * used.
 */
#include "lumo_kline/src/view/cross_painter.h"

#include "lumo_kline/src/kline_controller/cross_binding.h"
#include "lumo_kline/src/view/layer_pass_guard.h"

namespace lumo_kline {

void CrossPainter::paint(QPainter& canvas, QSizeF) const
{
    guardedLayerPass(canvas, m_binding, "CrossPainter.paint", [&] { m_binding.paintCross(canvas); });
}

} // namespace lumo_kline
