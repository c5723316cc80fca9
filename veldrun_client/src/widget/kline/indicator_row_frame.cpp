/*
 * Fills the bottom pixel row with the palette's Mid colour at 40 % opacity, read anew at each
 * paint.
 */
#include "veldrun_client/src/widget/kline/indicator_row_frame.h"

#include <QPainter>

namespace veldrun {

IndicatorRowFrame::IndicatorRowFrame(QWidget* parent) : QWidget(parent)
{
}

void IndicatorRowFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.4f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace veldrun
