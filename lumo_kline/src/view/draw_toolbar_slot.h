#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

namespace lumo_kline {

// Holds the drawing toolbar at its own size and reports drags on it (on
// its background or on anything inside that leaves the press unused).
class DrawToolbarSlot : public QWidget {
    Q_OBJECT

public:
    using DragCallback = std::function<void(QPointF delta)>;

    DrawToolbarSlot(QWidget* toolbar, QWidget* parent = nullptr);

    QWidget* toolbar() const { return m_toolbar; }
    DragCallback onDrag;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_toolbar;
    bool m_dragging = false;
    QPointF m_lastGlobal;
};

} // namespace lumo_kline
