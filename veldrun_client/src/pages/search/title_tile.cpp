/*
 * A clickable tile that paints a frame, an optional bar, a title over a subtitle and an icon at
 * the end, and whose height follows from its wrapped text. Measuring and painting share the same
 * text box and lines, so the height given to the layout fits what is drawn. Texts are either fixed
 * strings or messages looked up at each use.
 */
#include "veldrun_client/src/pages/search/title_tile.h"

#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/pages/search/title_lines.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace veldrun {

TitleTile::TitleTile(Look look, QWidget* parent) : HoverButton(parent), look_(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth(), without which wrapped text would not get its extra
    // height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TitleTile::setTexts(QString title, QString subtitle)
{
    // A message wins over a string in title() and subtitle(), so both must be cleared for the new
    // strings to show.
    titleMessage_ = nullptr;
    subtitleMessage_ = nullptr;
    title_ = std::move(title);
    subtitle_ = std::move(subtitle);
    updateGeometry();
    update();
}

void TitleTile::setTexts(Message title, Message subtitle)
{
    titleMessage_ = title;
    subtitleMessage_ = subtitle;
    updateGeometry();
    update();
}

QString TitleTile::title() const
{
    return titleMessage_ != nullptr ? (S::current().*titleMessage_)() : title_;
}

QString TitleTile::subtitle() const
{
    return subtitleMessage_ != nullptr ? (S::current().*subtitleMessage_)() : subtitle_;
}

// At a scale of one, a tile 300 wide with a bar starts its text at 16 + 4 + 12 = 32 and ends it at
// 300 - 16 - 24 = 260, less the icon gap. The width is kept at 1 or more, as a very narrow tile
// would make it negative.
QRect TitleTile::textBox(QSize size) const
{
    const PageMetrics metrics = searchMetrics();
    int left = metrics.wi(16);
    if (look_.bar.has_value()) {
        left += metrics.wi(4) + metrics.wi(12);
    }
    const int right = size.width() - metrics.wi(16) - metrics.ri(24) - metrics.wi(look_.iconGap);
    return {left, 0, std::max(1, right - left), size.height()};
}

TitleLines TitleTile::lines() const
{
    return {title(),    titleFont(),    palette().color(QPalette::WindowText),
            subtitle(), subtitleFont(), lkThemeOf(palette()).t2(),
            look_.subtitleCut};
}

int TitleTile::heightForWidth(int width) const
{
    const PageMetrics metrics = searchMetrics();
    const int text = lines().height(textBox(QSize(width, 0)).width());
    // For example, text 40 high with a padding of 16 needs 72, which wins over a minimum height of
    // 64.
    return std::max(metrics.hi(look_.minHeight), text + 2 * metrics.hi(look_.textPadding));
}

QSize TitleTile::sizeHint() const
{
    // The height is worked out for the width the tile has now, while the hinted width stays the
    // same.
    const int width = this->width() > 0 ? this->width() : searchMetrics().wi(300);
    return {searchMetrics().wi(300), heightForWidth(width)};
}

QSize TitleTile::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TitleTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PageMetrics metrics = searchMetrics();
    const QColor grey = lkThemeOf(palette()).t2();
    const bool dark = isDarkPalette(palette());
    const std::optional<QColor>& ground = dark ? look_.darkGround : look_.ground;
    // The frame and its ground come first, as everything after is drawn over them.
    paintFrame(painter, metrics.r(look_.radius), dark ? look_.darkBorder : look_.border, ground);

    const QRectF inner = QRectF(rect()).adjusted(metrics.w(16), 0, -metrics.w(16), 0);
    const double middle = inner.center().y();
    if (look_.bar.has_value()) {
        QPainterPath bar;
        const double barHeight = metrics.h(30);
        bar.addRoundedRect(QRectF(inner.left(), middle - barHeight / 2, metrics.w(4), barHeight), metrics.r(2),
                           metrics.r(2));
        painter.fillPath(bar, *look_.bar);
    }
    const double icon = metrics.r(24);
    MaterialIcons::paint(painter, look_.glyph, QRectF(inner.right() - icon, middle - icon / 2, icon, icon),
                         qRound(icon), grey);
    lines().paint(painter, QRectF(textBox(size())));
}

void TitleTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Messages are looked up again when painted, but their new length may need another height.
        updateGeometry();
        update();
    }
    HoverButton::changeEvent(event);
}

QFont TitleTile::titleFont() const
{
    return sizedFont(font(), searchMetrics(), look_.titleSize, look_.titleWeight);
}

QFont TitleTile::subtitleFont() const
{
    return sizedFont(font(), searchMetrics(), look_.subtitleSize, look_.subtitleWeight);
}

// A new width may need another height.
void TitleTile::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // The layout is asked again only when the height no longer fits, so the resizing ends once it
    // does.
    if (heightForWidth(width()) != height()) {
        updateGeometry();
    }
}

} // namespace veldrun
