/*
 * Sizes and paints the tabs, cards and pill labels that the stock page's sections are built from.
 * A DetailTab stores its label message, selection and count; a setter that changes the selection
 * or count asks for a new layout pass and a repaint, and sizeHint and paintEvent then work from
 * the same stored values. Lengths mostly go through the page metrics and colours through the
 * widget palette, apart from the fixed grey and white of the count pill. A SectionCard reports its
 * allowed width as its size hint and leaves the capping to the flow around it.
 */
#include "veldrun_client/src/pages/stock/stock_detail_tab.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace stock_detail {

QColor primaryOf(const QWidget* widget)
{
    return widget->palette().color(QPalette::Link);
}

QColor secondaryOf(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

void fillCard(RoundedPanel* card)
{
    // Both callbacks take their colour from the palette handed to them and capture nothing, so no
    // colour is frozen at the time of this call.
    card->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Base)); });
    card->setBorder([](const QPalette& palette) {
        QColor line = palette.color(QPalette::Mid);
        line.setAlphaF(0.35f);
        return line;
    });
}

} // namespace stock_detail

// --- SectionCard -----------------------------------------------------------------

SectionCard::SectionCard(const PageContext& context, QWidget* parent)
    : RoundedPanel(context, stock_detail::kCardRadius, parent)
{
    stock_detail::fillCard(this);
}

void SectionCard::setWidest(int widest)
{
    // sizeHint returns widest_, so a changed value must go through updateGeometry or the flow
    // would keep using the old hint.
    if (widest != widest_) {
        widest_ = widest;
        updateGeometry();
    }
}

QSize SectionCard::sizeHint() const
{
    // The flow gives a card the smaller of its hint and its own width.
    return {widest_, RoundedPanel::sizeHint().height()};
}

int SectionCard::widestIn(const QWidget* section, const PageContext& context, double designWidth)
{
    return CommonUtil::isWidthScreen(section) ? context.metrics().ri(designWidth) : QWIDGETSIZE_MAX;
}

// --- DetailTab -------------------------------------------------------------------

DetailTab::DetailTab(const PageContext& context, Message label, double fontSize, QWidget* parent)
    : QAbstractButton(parent),
      context_(context),
      label_(label),
      fontSize_(fontSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setText(messageText(label_));
    followScale(this, context_, [this](const PageMetrics&) {
        updateGeometry();
        update();
    });
}

void DetailTab::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        updateGeometry();
        update();
    }
}

void DetailTab::setCount(int count)
{
    if (count_ != count) {
        count_ = count;
        updateGeometry();
        update();
    }
}

QFont DetailTab::labelFont() const
{
    return sizedFont(font(), context_.metrics(), fontSize_, selected_ ? QFont::Bold : QFont::Normal);
}

QFont DetailTab::pillFont() const
{
    return sizedFont(font(), context_.metrics(), 11, QFont::DemiBold);
}

QSize DetailTab::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    // Bold is the widest: the row does not move when the selection does.
    const QFont bold = sizedFont(font(), metrics, fontSize_, QFont::Bold);
    // The padding is one ri(12) on each side of the label. The pill adds its digits, ri(12) of
    // inner padding and the ri(6) gap, the same amounts paintEvent uses.
    int width = QFontMetrics(bold).horizontalAdvance(text()) + 2 * metrics.ri(12);
    if (showsPill()) {
        width += QFontMetrics(pillFont()).horizontalAdvance(QString::number(count_)) + metrics.ri(12) + metrics.ri(6);
    }
    return {width, metrics.ri(fontSize_ * 2.9)};
}

void DetailTab::paintEvent(QPaintEvent*)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = stock_detail::primaryOf(this);
    const QColor plain = palette().color(QPalette::WindowText);
    const QFont label = labelFont();
    const QFontMetrics labelMetrics(label);
    const int textWidth = labelMetrics.horizontalAdvance(text());
    int pillWidth = 0;
    const QFont pill = pillFont();
    if (showsPill()) {
        pillWidth = QFontMetrics(pill).horizontalAdvance(QString::number(count_)) + metrics.ri(12);
    }
    const int gap = showsPill() ? metrics.ri(6) : 0;
    // Label, gap and pill are centred as one block. In a tab 100 wide with a 40 wide label, a gap
    // of 6 and a pill of 20, the block is 66, left is 17 and the pill starts at 63.
    const int contentWidth = textWidth + gap + pillWidth;
    const int left = (width() - contentWidth) / 2;
    const int barHeight = metrics.ri(3);
    const QRect textBox(left, 0, textWidth, height() - barHeight);
    painter.setFont(label);
    // An unselected tab below size 15 is drawn in the muted colour, so 14 is muted and 15 uses the
    // plain text colour.
    painter.setPen(selected_ ? primary : (fontSize_ < 15 ? stock_detail::secondaryOf(this) : plain));
    painter.drawText(textBox, Qt::AlignCenter, text());
    if (showsPill()) {
        const int pillHeight = metrics.ri(18);
        const QRectF box(left + textWidth + gap, (height() - barHeight - pillHeight) / 2.0, pillWidth, pillHeight);
        QPainterPath shape;
        shape.addRoundedRect(box, pillHeight / 2.0, pillHeight / 2.0);
        QColor ground = selected_ ? primary : QColor(0xFF9E9E9Eu);
        painter.fillPath(shape, ground);
        painter.setFont(pill);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::number(count_));
    }
    if (selected_) {
        // The bar never outgrows its label: with ri(24) giving 24, a label of 40 gets a bar of 24
        // and a label of 10 gets one of 10. An empty label still gets 1.
        const int barWidth = std::min(metrics.ri(24), std::max(textWidth, 1));
        const QRectF bar((width() - barWidth) / 2.0, height() - barHeight, barWidth, barHeight);
        QPainterPath shape;
        shape.addRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
        painter.fillPath(shape, primary);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void DetailTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The button holds resolved text, not the message, so it is looked up again before the new
        // width is requested.
        setText(messageText(label_));
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

// --- PillLabel -------------------------------------------------------------------

void PillLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    const double radius = height() / 2.0;
    pill.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(pill, palette().color(QPalette::Link));
    // The base class paints the label on this same widget, and Qt allows one active painter per
    // widget, so this one must end first.
    painter.end();
    PageLabel::paintEvent(event);
}

} // namespace veldrun
