/*
 * Gives a button its Enter key, its repaints on hover and a frame for subclasses to draw from
 * their own paintEvent.
 */
#include "veldrun_client/src/pages/search/hover_button.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

void HoverButton::paintFrame(QPainter& painter, double radius, const QColor& border,
                             const std::optional<QColor>& fill) const
{
    QPainterPath path;
    // The half pixel inset puts the 1 wide outline on whole pixels inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill.has_value()) {
        painter.fillPath(path, *fill);
    }
    if (isDown() || underMouse() || toolkit::showsFocusMark(this)) {
        // Laid over the fill and under the outline. A press gives 0.14, hover or focus mark alone
        // 0.06.
        painter.fillPath(path, tinted(palette().color(QPalette::PlaceholderText), isDown() ? 0.14f : 0.06f));
    }
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void HoverButton::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    // The wash depends on underMouse(), so crossing the edge has to ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace veldrun
