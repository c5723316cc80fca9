/*
 * Turns catalogue messages, design lengths and dates into what widgets show, and sets text
 * colours. A colour is either fixed, written into the palette once, or a theme colour, which a
 * keeper object parented to the widget works out again on each palette change. The keeper is found
 * again by its object name, so a second theme colour reuses it.
 */
#include "veldrun_client/src/widget/page_text.h"

#include "veldrun_client/src/core/page_metrics.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace veldrun {

QString messageText(Message message)
{
    return message != nullptr ? (S::current().*message)() : QString();
}

QFont designFont(QFont font, double designSize, int weight)
{
    // The metrics are read at the moment of the call; the returned font does not follow later
    // scale changes.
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
    // Zeros pad each field to its width: year 2024, month 3, day 7 gives 2024-03-07, and 9:05 adds
    // 09:05.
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
    // Lightness runs from 0 to 255, so a window of grey 100 counts as dark and one of grey 200
    // does not.
    return palette.color(QPalette::Window).lightness() < 128;
}

void setTextColor(QWidget* text, const QColor& color)
{
    // Must come before setPalette, whose PaletteChange would make a keeper put its own colour
    // back.
    dropThemeColour(text);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
}

namespace {

// Keeps a widget's foreground role in a named colour of the theme around it.
class ThemeColourKeeper : public QObject {
public:
    static inline const QString kName = QStringLiteral("themeColourKeeper");

    ThemeColourKeeper(QWidget* text, ThemeColour color) : QObject(text), text_(text), color_(color)
    {
        setObjectName(kName);
        apply();
        text->installEventFilter(this);
    }

    void setColor(ThemeColour color)
    {
        color_ = color;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == text_ && event->type() == QEvent::PaletteChange) {
            apply();
        }
        return false;
    }

private:
    void apply()
    {
        QPalette palette = text_->palette();
        const QColor color = themeColour(color_, palette);
        const QPalette::ColorRole role = text_->foregroundRole();
        // Stops the recursion: setPalette below raises another PaletteChange, which lands here
        // again and returns once both groups hold the colour.
        if (palette.color(QPalette::Active, role) == color && palette.color(QPalette::Inactive, role) == color) {
            return;
        }
        // The Disabled group is left alone, so a disabled text keeps its own look.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, role, color);
        }
        text_->setPalette(palette);
    }

    QWidget* text_;
    ThemeColour color_;
};

// The keeper of `text`, if it has one (no meta-object of its own: found by
// name, then checked).
ThemeColourKeeper* keeperOf(QWidget* text)
{
    // Direct children only, so the keeper of a nested text is not mistaken for this one's.
    return dynamic_cast<ThemeColourKeeper*>(
        text->findChild<QObject*>(ThemeColourKeeper::kName, Qt::FindDirectChildrenOnly));
}

} // namespace

void setTextColor(QWidget* text, ThemeColour color)
{
    if (auto* keeper = keeperOf(text)) {
        keeper->setColor(color);
        return;
    }
    new ThemeColourKeeper(text, color);
}

void dropThemeColour(QWidget* text)
{
    // Deleting null does nothing, so a text without a keeper is fine; the last colour stays in the
    // palette.
    delete keeperOf(text);
}

} // namespace veldrun
