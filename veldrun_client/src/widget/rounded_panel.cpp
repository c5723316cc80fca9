#include "veldrun_client/src/widget/rounded_panel.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

RoundedPanel::RoundedPanel(const PageContext& context, double radius, QWidget* parent, Lengths lengths)
    : QWidget(parent),
      context_(context),
      radius_(radius),
      lengths_(lengths)
{
    setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Base)); });
    // Panels paint, and often measure, in design lengths.
    refitOnScale(this);
}

void RoundedPanel::setFill(Fill fill)
{
    fill_ = std::move(fill);
    update();
}

void RoundedPanel::setBorder(Border border)
{
    border_ = std::move(border);
    update();
}

void RoundedPanel::setShadow(QColor color, double offset, double blur)
{
    shadow_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
    update();
}

void RoundedPanel::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

void RoundedPanel::setPadding(double left, double top, double right, double bottom)
{
    if (!padding_.has_value() && lengths_ == Lengths::design) {
        connect(&context_.metrics().scale(), &toolkit::ScreenScale::changed, this, &RoundedPanel::applyPadding);
    }
    padding_ = QMarginsF(left, top, right, bottom);
    applyPadding();
}

void RoundedPanel::applyPadding()
{
    QLayout* box = layout();
    if (box == nullptr || !padding_.has_value()) {
        return;
    }
    const PageMetrics metrics = context_.metrics(lengths_);
    box->setContentsMargins(metrics.ri(padding_->left()), metrics.ri(padding_->top()), metrics.ri(padding_->right()),
                            metrics.ri(padding_->bottom()));
}

double RoundedPanel::radius() const
{
    return context_.metrics(lengths_).r(radius_);
}

void RoundedPanel::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics(lengths_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = this->radius();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (shadow_.isValid() && shadow_.alpha() > 0) {
        // A few widening rings below the panel stand in for a blurred shadow.
        const double offset = metrics.h(shadowOffset_);
        const int rings = 4;
        for (int i = rings; i >= 1; --i) {
            QColor ring = shadow_;
            ring.setAlphaF(shadow_.alphaF() / rings);
            const double spread = metrics.r(shadowBlur_) * i / (2.0 * rings);
            QPainterPath path;
            path.addRoundedRect(box.translated(0, offset)
                                    .adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2)
                                    .intersected(QRectF(rect())),
                                radius + spread / 2, radius + spread / 2);
            painter.fillPath(path, ring);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, fill_(box, palette()));
    if (pressed_) {
        QColor press = palette().color(QPalette::WindowText);
        press.setAlphaF(0.06f);
        painter.fillPath(shape, press);
    }
    if (border_) {
        painter.setPen(QPen(border_(palette()), 1.0));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(shape);
    }
}

void RoundedPanel::mousePressEvent(QMouseEvent* event)
{
    if (clickable_ && event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void RoundedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (clickable_ && event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        update();
        event->accept();
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RoundedPanel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (clickable_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace veldrun
