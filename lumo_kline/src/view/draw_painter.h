#pragma once

#include <QSizeF>

class QPainter;

namespace lumo_kline {

class DrawBinding;

// Paints the drawing layer: nothing while drawings are hidden; else the
// held drawing's axis labels, then, clipped to the main chart, the drawings
// and the held drawing. Repaint it when the binding's drawRepaintCounter
// changes.
class DrawPainter {
public:
    explicit DrawPainter(DrawBinding& binding) : m_binding(binding) {}

    // Never throws; a failure is logged and the canvas left as it was.
    void paint(QPainter& canvas, QSizeF size) const;

private:
    DrawBinding& m_binding;
};

} // namespace lumo_kline
