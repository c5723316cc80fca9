/*
 * Measures and paints an icon and a wrapped text as one block centred in the widget. The size hint
 * and the painting go through the same helpers for font, icon, gap and text bounds, so a change to
 * one of them reaches both. The text is looked up on each use, so a new language needs just a new
 * layout and a repaint. Setters that can change the size call updateGeometry as well as update.
 */
#include "veldrun_client/src/widget/empty_widget.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace veldrun {

namespace {
// In pixels, unlike the icon, gap and font, which follow the screen scale.
constexpr int kSidePadding = 16;
} // namespace

EmptyWidget::EmptyWidget(QWidget* parent) : QWidget(parent), glyph_(material_icons::history)
{
    setObjectName(QStringLiteral("emptyWidget"));
    // The sizes are computed from the scale on use, so nothing is stored to refresh; the layout
    // has to ask for the hint again.
    connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, [this] {
        updateGeometry();
        update();
    });
}

EmptyWidget::EmptyWidget(char16_t glyph, QString text, QWidget* parent) : EmptyWidget(parent)
{
    glyph_ = glyph;
    text_ = std::move(text);
}

EmptyWidget::EmptyWidget(char16_t glyph, Message message, QWidget* parent) : EmptyWidget(parent)
{
    glyph_ = glyph;
    message_ = message;
}

EmptyWidget::EmptyWidget(Message message, QWidget* parent) : EmptyWidget(parent)
{
    // Replaces the history glyph set by the delegated constructor; 0 makes both the icon and its
    // gap take no height.
    glyph_ = 0;
    message_ = message;
}

QString EmptyWidget::text() const
{
    // A fixed text wins over the message, even when it is empty, because the test is whether one
    // was set.
    if (text_.has_value()) {
        return *text_;
    }
    return message_ != nullptr ? (S::current().*message_)() : S::current().noHistoryData();
}

void EmptyWidget::setText(QString text)
{
    text_ = std::move(text);
    updateGeometry();
    update();
}

void EmptyWidget::setMessage(Message message)
{
    // The fixed text has to go, or text() would go on returning it instead of the message.
    text_.reset();
    message_ = message;
    updateGeometry();
    update();
}

void EmptyWidget::setIconSize(double designSize)
{
    iconSize_ = designSize;
    updateGeometry();
    update();
}

QColor EmptyWidget::color() const
{
    return disabledText_ ? palette().color(QPalette::Disabled, QPalette::WindowText) : lkThemeOf(palette()).grey();
}

QColor EmptyWidget::iconColour() const
{
    return iconColour_ != nullptr ? themeColour(iconColour_, palette()) : color();
}

QFont EmptyWidget::textFont() const
{
    QFont f = font();
    // At least 1, since QFont takes no pixel size of 0 or less.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(toolkit::ScreenScale::instance().sp(kFontSize)))));
    return f;
}

int EmptyWidget::iconPixels() const
{
    if (glyph_ == 0) {
        return 0;
    }
    return std::max(1, static_cast<int>(std::lround(toolkit::ScreenScale::instance().r(iconSize_))));
}

int EmptyWidget::gapPixels() const
{
    return glyph_ == 0 ? 0 : static_cast<int>(std::lround(toolkit::ScreenScale::instance().h(kGap)));
}

QRect EmptyWidget::textBounds(int width) const
{
    const QFontMetrics metrics(textFont());
    // The height is just a bound far beyond any real text, so wrapping is limited by the width
    // alone.
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::AlignHCenter | Qt::TextWordWrap, text());
}

QSize EmptyWidget::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // Laid out at most 320 wide: a short text keeps its one line (its
    // rounded advance can be a hair short of what the layout needs).
    const QRect bounds = textBounds(320);
    return {std::max(iconPixels(), bounds.width()) + 2 * kSidePadding, iconPixels() + gapPixels() + bounds.height()};
}

void EmptyWidget::paintEvent(QPaintEvent* /*event*/)
{
    const int icon = iconPixels();
    const int gap = gapPixels();
    const int textWidth = std::max(1, width() - 2 * kSidePadding);
    const QRect bounds = textBounds(textWidth);
    // A block 77 high in a widget of 200 starts at 61, and its text at 61 + 48 + 12 = 121. In a
    // widget lower than the block this is negative, and both ends are cut.
    const int top = (height() - (icon + gap + bounds.height())) / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor grey = color();
    if (icon > 0) {
        MaterialIcons::paint(painter, glyph_, QRectF((width() - icon) / 2.0, top, icon, icon), icon, iconColour());
    }
    painter.setFont(textFont());
    painter.setPen(grey);
    painter.drawText(QRect(kSidePadding, top + icon + gap, textWidth, bounds.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

void EmptyWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A fixed text doesn't depend on the language, so it needs no new layout.
    if (event->type() == QEvent::LanguageChange && !text_.has_value()) {
        updateGeometry();
        update();
    }
}

} // namespace veldrun
