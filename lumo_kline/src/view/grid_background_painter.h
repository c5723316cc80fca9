#pragma once

#include <QSizeF>

class QPainter;

namespace lumo_kline {

class GridBinding;

// The background grid. Repaint it when repaintGridNotifier changes.
// Never throws: a failure is logged and the canvas restored.
class GridBackgroundPainter {
public:
    explicit GridBackgroundPainter(GridBinding& binding) : m_binding(binding) {}

    void paint(QPainter& canvas, QSizeF size) const;

private:
    GridBinding& m_binding;
};

} // namespace lumo_kline
