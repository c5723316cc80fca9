/*
 * Fills its whole area with the palette's line colour, read at each paint, at an alpha of 0.45.
 */
#include "veldrun_client/src/widget/divider_line.h"

#include <QPainter>

namespace veldrun {

DividerLine::DividerLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
}

void DividerLine::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.45f);
    painter.fillRect(rect(), line);
}

} // namespace veldrun
