/*
 * Measures and paints a title with a subtitle below it. Painting calls the same height computation
 * as the layout does, so the pair is centred by the height it really takes.
 */
#include "veldrun_client/src/pages/search/title_lines.h"

#include "veldrun_client/src/widget/painted_lines.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace veldrun {

int TitleLines::height(int width) const
{
    // A cut subtitle is one line high whatever the width; a wrapped one grows as the width
    // shrinks.
    const int below = subtitleCut ? QFontMetrics(subtitleFont).height()
                                  : PaintedLines::height(subtitleFont, width, subtitle);
    return PaintedLines::height(titleFont, width, title) + below;
}

void TitleLines::paint(QPainter& painter, const QRectF& box) const
{
    const int width = static_cast<int>(std::floor(box.width()));
    const int left = static_cast<int>(std::round(box.left()));
    const int top = static_cast<int>(std::round(box.center().y() - height(width) / 2.0));
    painter.setPen(titleColor);
    const int titleHeight = PaintedLines::paint(painter, QRect(left, top, width, 0), titleFont, Qt::AlignLeft, title);
    painter.setPen(subtitleColor);
    const QString shown =
        subtitleCut ? PaintedLines::elided(QFontMetrics(subtitleFont), subtitle, width) : subtitle;
    PaintedLines::paint(painter, QRect(left, top + titleHeight, width, 0), subtitleFont, Qt::AlignLeft, shown);
}

} // namespace veldrun
