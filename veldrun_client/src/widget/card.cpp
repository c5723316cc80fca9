/*
 * Paints a rounded background behind a vertical layout that has no margins or spacing of its own,
 * so rows reach the card's edges. The context is kept by reference and must outlive the card.
 */
#include "veldrun_client/src/widget/card.h"

#include "veldrun_client/src/core/page_context.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kCardCornerRadius = 12;

} // namespace

Card::Card(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
}

void Card::addRow(QWidget* row)
{
    // Only rows added here are counted. Widgets put straight into body() get no divider and do not
    // cause one.
    if (rows_++ > 0) {
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        divider->setBackgroundRole(QPalette::Midlight);
        body_->addWidget(divider);
    }
    body_->addWidget(row);
}

void Card::setBorder(QColor colour, double width)
{
    border_ = colour;
    borderWidth_ = width;
    update();
}

double Card::radius() const
{
    return context_.metrics().r(kCardCornerRadius);
}

void Card::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Read from the metrics at each paint, so a new scale shows with the next repaint.
    const double radius = this->radius();
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (border_.isValid() && borderWidth_ > 0) {
        // The pen inside the card's edge.
        const double inset = borderWidth_ / 2;
        painter.setPen(QPen(border_, borderWidth_));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }
}

} // namespace veldrun
