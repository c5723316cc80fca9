/*
 * Turns a text style into a Qt font and applies it to widgets.
 */
#include "veldrun_client/src/theme/text_style.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace veldrun {

QFont TextStyle::font(QFont base) const
{
    // Qt needs a pixel size above 0, so 0.4, which rounds to 0, becomes 1.
    base.setPixelSize(std::max(1, qRound(fontSize)));
    base.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return base;
}

void TextStyle::applyTo(QWidget* widget) const
{
    if (widget == nullptr) {
        return;
    }
    widget->setFont(font(widget->font()));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    // Input widgets draw with Text, labels with WindowText.
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace veldrun
