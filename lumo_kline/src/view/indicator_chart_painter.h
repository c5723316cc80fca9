#pragma once

#include <QSizeF>

class QPainter;

namespace lumo_kline {

class ChartBinding;

// The indicator layer: the visible range, then the indicator pass clipped
// to the canvas rectangle. Repaint it when repaintChartNotifier changes.
// Never throws: a failure is logged and the canvas restored.
class IndicatorChartPainter {
public:
    explicit IndicatorChartPainter(ChartBinding& binding) : m_binding(binding) {}

    void paint(QPainter& canvas, QSizeF size) const;

private:
    ChartBinding& m_binding;
};

} // namespace lumo_kline
