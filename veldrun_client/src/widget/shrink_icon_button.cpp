/*
 * A button that draws a tinted icon with an optional label below it and calls a stored handler
 * when clicked. The icon is a character or a path, and contentOf decides from it how it is
 * measured and painted. Setters for the looks store a value and ask for a repaint, and for a new
 * layout where the size can change. sizeHint and paintEvent work out their pixels through the same
 * helpers, so the space asked for fits what is drawn. The button keeps no measurements; rendered
 * images live in QPixmapCache.
 */
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/svg_icon.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// Rounds to the nearest pixel and stops at 0: 4.5 gives 5, -3 gives 0.
int shrinkButtonPixels(double length)
{
    return std::max(0, static_cast<int>(std::lround(length)));
}

// The PNG at `path`, `width` wide, every drawn pixel in `color`.
QPixmap shrinkButtonPng(const QString& path, const QColor& color, int width, qreal ratio)
{
    const QString resource = path.startsWith(QLatin1Char(':')) ? path : QStringLiteral(":/") + path;
    // The key holds all that shapes the result, with the full resource path, so that both
    // spellings of a path share one entry.
    const QString key =
        QStringLiteral("pngicon|%1|%2|%3|%4").arg(resource, color.name(QColor::HexArgb)).arg(width).arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    QImage source(resource);
    if (source.isNull() || width <= 0) {
        return {};
    }
    // Keeps the source's proportions: a 48 x 24 image at width 22 gets height 11. A very flat
    // image still keeps one pixel.
    const int height = std::max(1, shrinkButtonPixels(width * double(source.height()) / std::max(1, source.width())));
    // Scaled in device pixels: 22 logical pixels at ratio 2 are 44 wide, and setDevicePixelRatio
    // below makes the pixmap measure 22 again.
    QImage image = source.scaled(QSize(width, height) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        // SourceIn keeps the image's alpha and replaces its colour, so an image without
        // transparency comes out as a solid block. The painter's scope has to end before the image
        // is moved away.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

ShrinkIconButton::ShrinkIconButton(Icon icon, std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent),
      icon_(std::move(icon))
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the keyboard where it is.
    setFocusPolicy(Qt::TabFocus);
    // The handler is read at the click, so setOnPressed can replace it without a new connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) {
            toolkit::guard(onPressed_, toolkit::Dropped{"an icon button press"});
        }
    });
    setOnPressed(std::move(onPressed));
    refitOnScale(this);
}

void ShrinkIconButton::setIcon(Icon icon)
{
    if (icon == icon_) {
        return;
    }
    icon_ = std::move(icon);
    updateGeometry();
    update();
}

void ShrinkIconButton::setColor(std::optional<QColor> color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void ShrinkIconButton::setLabel(QString label)
{
    if (label == label_) {
        return;
    }
    label_ = std::move(label);
    updateGeometry();
    update();
}

void ShrinkIconButton::setOnPressed(std::function<void()> onPressed)
{
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

void ShrinkIconButton::setPadding(double padding)
{
    padding_ = padding;
    updateGeometry();
    update();
}

void ShrinkIconButton::setIconSize(double size)
{
    iconSize_ = size;
    updateGeometry();
    update();
}

void ShrinkIconButton::setLengths(Lengths lengths)
{
    lengths_ = lengths;
    updateGeometry();
    update();
}

void ShrinkIconButton::setBackground(std::optional<QColor> background)
{
    if (background == background_) {
        return;
    }
    background_ = background;
    update();
}

// Goes by the path's ending alone, in lower case; whether the file exists shows only when it is
// rendered. A path with another ending counts as empty and gets no room for an icon.
ShrinkIconButton::Content ShrinkIconButton::contentOf(const Icon& icon)
{
    if (std::holds_alternative<char16_t>(icon)) {
        return Content::glyph;
    }
    const QString& path = std::get<QString>(icon);
    if (path.endsWith(QStringLiteral(".svg"))) {
        return Content::svg;
    }
    if (path.endsWith(QStringLiteral(".png"))) {
        return Content::png;
    }
    return Content::empty;
}

QColor ShrinkIconButton::iconColor() const
{
    if (color_) {
        return *color_;
    }
    const LKTheme& theme = currentLKTheme();
    return content() == Content::glyph ? theme.t2() : theme.t1();
}

QColor ShrinkIconButton::labelColor() const
{
    return color_ ? *color_ : currentLKTheme().t2();
}

int ShrinkIconButton::iconPixels() const
{
    return shrinkButtonPixels(PageMetrics(lengths_).r(iconSize_));
}

int ShrinkIconButton::padding() const
{
    return shrinkButtonPixels(PageMetrics(lengths_).r(padding_));
}

QSize ShrinkIconButton::iconBox() const
{
    switch (content()) {
    case Content::glyph:
        return {iconPixels(), iconPixels()};
    case Content::svg: {
        // Rendered here only to learn the height the drawing gets at this width. The colour does
        // not matter, and a fixed one lets measurements at the same width share a cache entry. A
        // drawing that fails to load still gets a square, so the layout does not collapse around
        // it.
        const QPixmap pixmap = tintedSvgIcon(std::get<QString>(icon_), Qt::black, iconPixels());
        return pixmap.isNull() ? QSize(iconPixels(), iconPixels()) : pixmap.deviceIndependentSize().toSize();
    }
    case Content::png: {
        const QPixmap pixmap = shrinkButtonPng(std::get<QString>(icon_), Qt::black, iconPixels(), 1.0);
        return pixmap.isNull() ? QSize(iconPixels(), iconPixels()) : pixmap.deviceIndependentSize().toSize();
    }
    case Content::empty:
        break;
    }
    return {0, 0};
}

QFont ShrinkIconButton::labelFont() const
{
    QFont labelFont = font();
    // QFont takes only pixel sizes above 0, hence the floor of 1.
    labelFont.setPixelSize(std::max(1, shrinkButtonPixels(PageMetrics(lengths_).sp(kLabelSize))));
    return labelFont;
}

QSize ShrinkIconButton::sizeHint() const
{
    const QSize box = iconBox();
    // With an icon of 22 and padding of 4 this is 30 x 30; a label 38 wide and 11 high makes it 38
    // x 41. The label gets no side padding.
    QSize size(box.width() + 2 * padding(), box.height() + 2 * padding());
    if (!label_.isEmpty()) {
        const QFontMetrics metrics(labelFont());
        size.setWidth(std::max(size.width(), metrics.horizontalAdvance(label_)));
        size.setHeight(size.height() + metrics.height());
    }
    return size;
}

void ShrinkIconButton::keyPressEvent(QKeyEvent* event)
{
    // Enter is tried first; keys not taken there go to the base class, which presses on Space.
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void ShrinkIconButton::paintEvent(QPaintEvent*)
{
    toolkit::guard(
        [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            if (background_) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*background_);
                painter.drawRoundedRect(QRectF(rect()), 4, 4);
            }
            // One wash serves hover, focus and press, twice as strong while pressed. It lies over
            // the background and under the icon.
            if (isDown() || underMouse() || toolkit::showsFocusMark(this)) {
                QColor hover = currentLKTheme().t1();
                hover.setAlpha(isDown() ? 36 : 18);
                painter.setPen(Qt::NoPen);
                painter.setBrush(hover);
                painter.drawRoundedRect(QRectF(rect()), 4, 4);
            }
            const QSize box = iconBox();
            // Centred across, but fixed one padding from the top: extra height stays at the
            // bottom, and the label starts one padding under the icon.
            const QRectF iconRect((width() - box.width()) / 2.0, padding(), box.width(), box.height());
            const QColor color = iconColor();
            switch (content()) {
            case Content::glyph:
                MaterialIcons::paint(painter, std::get<char16_t>(icon_), iconRect, iconPixels(), color);
                break;
            case Content::svg:
                painter.drawPixmap(iconRect.topLeft(),
                                   tintedSvgIcon(std::get<QString>(icon_), color, box.width(), devicePixelRatioF()));
                break;
            case Content::png:
                painter.drawPixmap(iconRect.topLeft(),
                                   shrinkButtonPng(std::get<QString>(icon_), color, box.width(), devicePixelRatioF()));
                break;
            case Content::empty:
                break;
            }
            if (!label_.isEmpty()) {
                painter.setFont(labelFont());
                painter.setPen(labelColor());
                const QRectF labelRect(0, iconRect.bottom() + padding(), width(),
                                       height() - iconRect.bottom() - padding());
                painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, label_);
            }
        },
        toolkit::Dropped{"painting an icon button"});
}

} // namespace veldrun
