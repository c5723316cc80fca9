/*
 * Supplies the stock page's shared card look, a card whose size hint carries a width cap, and a
 * label painted over a pill. A section works out the cap with widestIn and passes it to setWidest;
 * the layout then reads it through sizeHint.
 */
#include "veldrun_client/src/pages/stock/section_card.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"

#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace stock_detail {

QColor primaryOf(const QWidget* widget)
{
    return widget->palette().color(QPalette::Link);
}

void fillCard(RoundedPanel* card)
{
    // Colours are functions of the palette, not fixed values, so they are taken from whichever
    // palette is passed in.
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
    if (widest != widest_) {
        widest_ = widest;
        // The hint's width is widest_, so the layout must be told to ask for it again.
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
    return CommonUtil::isWidthScreen(section) ? context.metrics().wi(designWidth) : QWIDGETSIZE_MAX;
}

// --- PillLabel -------------------------------------------------------------------

void PillLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Half the height rounds the ends into semicircles: a label 20 high gets a radius of 10.
    const double radius = height() / 2.0;
    pill.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(pill, palette().color(QPalette::Link));
    // Qt allows one active painter on a widget, so this one ends before the base class paints over
    // the pill.
    painter.end();
    PageLabel::paintEvent(event);
}

} // namespace veldrun
