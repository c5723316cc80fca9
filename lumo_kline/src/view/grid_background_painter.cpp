/*
 * Hands the background grid pass to the binding inside the shared layer guard; the size argument
 * is not used.
 */
#include "lumo_kline/src/view/grid_background_painter.h"

#include "lumo_kline/src/kline_controller/grid_binding.h"
#include "lumo_kline/src/view/layer_pass_guard.h"

namespace lumo_kline {

void GridBackgroundPainter::paint(QPainter& canvas, QSizeF) const
{
    guardedLayerPass(canvas, m_binding, "GridBackgroundPainter.paint", [&] { m_binding.paintGridBg(canvas); });
}

} // namespace lumo_kline
