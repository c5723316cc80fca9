/*
 * Wraps the toolbar in a widget that keeps the toolbar's size and turns left-button drags into
 * steps for onDrag. A press stores the start, each move reports the change since the previous one,
 * and a release ends the drag.
 */
#include "lumo_kline/src/view/draw_toolbar_slot.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace lumo_kline {

DrawToolbarSlot::DrawToolbarSlot(QWidget* toolbar, QWidget* parent) : QWidget(parent), m_toolbar(toolbar)
{
    setObjectName(QStringLiteral("drawToolbarSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (m_toolbar) {
        layout->addWidget(m_toolbar);
    }
}

void DrawToolbarSlot::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_dragging = true;
    // Global coordinates keep the steps right even if onDrag moves this widget; local ones would
    // shift along with it.
    m_lastGlobal = e->globalPosition();
}

void DrawToolbarSlot::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) {
        e->ignore();
        return;
    }
    const QPointF delta = e->globalPosition() - m_lastGlobal;
    m_lastGlobal = e->globalPosition();
    if (onDrag && !delta.isNull()) {
        onDrag(delta);
    }
}

void DrawToolbarSlot::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragging = false;
    e->accept();
}

} // namespace lumo_kline
