#include "veldrun_client/src/widget/page_text.h"

#include "veldrun_client/src/core/page_metrics.h"

#include <QWidget>

#include <algorithm>

namespace veldrun {

QString messageText(Message message)
{
    return message != nullptr ? (S::current().*message)() : QString();
}

QFont designFont(QFont font, double designSize, int weight)
{
    font.setPixelSize(std::max(1, PageMetrics().ri(designSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

int designPx(double designLength)
{
    return std::max(1, PageMetrics().ri(designLength));
}

QString localDateText(const DateTime& time, bool withTime)
{
    const DateTime::Fields f = time.toLocal().fields();
    const QLatin1Char zero('0');
    QString text =
        QStringLiteral("%1-%2-%3").arg(f.year, 4, 10, zero).arg(f.month, 2, 10, zero).arg(f.day, 2, 10, zero);
    if (withTime) {
        text += QStringLiteral(" %1:%2").arg(f.hour, 2, 10, zero).arg(f.minute, 2, 10, zero);
    }
    return text;
}

QColor tinted(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

void setTextColor(QWidget* text, const QColor& color)
{
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
}

} // namespace veldrun
