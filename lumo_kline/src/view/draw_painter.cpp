/*
 * Paints the drawing layer in two passes over one canvas, the axis labels before the main chart's
 * clip is set and the drawings under it, and logs a failure through the draw object manager if
 * there is one.
 */
#include "lumo_kline/src/view/draw_painter.h"

#include "lumo_kline/src/kline_controller/draw_binding.h"

#include <QPainter>

#include <exception>

namespace lumo_kline {
namespace {

void drawPainterReport(const DrawBinding& binding, const char* what)
{
    if (const auto* manager = binding.drawObjectManager()) {
        manager->logi(QStringLiteral("DrawPainter.paint error: ") + QString::fromUtf8(what));
    }
}

} // namespace

void DrawPainter::paint(QPainter& canvas, QSizeF) const
{
    if (!m_binding.isDrawVisibility()) {
        return;
    }
    canvas.save();
    try {
        m_binding.drawStateAxisTicksText(canvas);
        canvas.restore();
        // The second save keeps the final restore matched on each path: a throw in the label pass
        // leaves the first save open, a later one leaves this one.
        canvas.save();
        canvas.setClipRect(m_binding.context().mainRect(), Qt::IntersectClip);
        m_binding.paintDraw(canvas);
    } catch (const std::exception& e) {
        drawPainterReport(m_binding, e.what());
    } catch (...) {
        drawPainterReport(m_binding, "unknown");
    }
    canvas.restore();
}

} // namespace lumo_kline
