#pragma once

#include <QSizeF>

class QPainter;

namespace lumo_kline {

class CrossBinding;

// The crosshair, its tooltip and the indicators' crosshair marks. Repaint
// it when repaintCrossNotifier changes.
// Never throws: a failure is logged and the canvas restored.
class CrossPainter {
public:
    explicit CrossPainter(CrossBinding& binding) : m_binding(binding) {}

    void paint(QPainter& canvas, QSizeF size) const;

private:
    CrossBinding& m_binding;
};

} // namespace lumo_kline
