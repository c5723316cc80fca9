#include "veldrun_client/src/widget/rounded_panel.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QWidgetItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

// A panel as its layout sees it: its card. The widget reaches past the
// place the layout gives it by its contents margins, the shadow's room.
class PanelItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;

    [[nodiscard]] QSize sizeHint() const override { return less(QWidgetItem::sizeHint()); }
    [[nodiscard]] QSize minimumSize() const override { return less(QWidgetItem::minimumSize()); }
    [[nodiscard]] QSize maximumSize() const override { return less(QWidgetItem::maximumSize()); }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const QMargins room = wid->contentsMargins();
        const int height = QWidgetItem::heightForWidth(width + room.left() + room.right());
        return height < 0 ? height : std::max(0, height - room.top() - room.bottom());
    }
    [[nodiscard]] QRect geometry() const override { return wid->geometry().marginsRemoved(wid->contentsMargins()); }
    void setGeometry(const QRect& rect) override
    {
        QWidgetItem::setGeometry(rect);
        wid->setGeometry(wid->geometry().marginsAdded(wid->contentsMargins()));
    }

private:
    [[nodiscard]] QSize less(QSize size) const
    {
        const QMargins room = wid->contentsMargins();
        const int w = size.width() >= QWIDGETSIZE_MAX ? size.width() : size.width() - room.left() - room.right();
        const int h = size.height() >= QWIDGETSIZE_MAX ? size.height() : size.height() - room.top() - room.bottom();
        return {std::max(0, w), std::max(0, h)};
    }
};

} // namespace

void addPanel(QBoxLayout* layout, QWidget* panel, int stretch, Qt::Alignment alignment)
{
    // Added as a widget first, so that the layout's widget takes it (and
    // shows it) as its own; then placed by its card.
    layout->addWidget(panel);
    delete layout->takeAt(layout->count() - 1);
    auto* item = new PanelItem(panel);
    item->setAlignment(alignment);
    layout->addItem(item);
    layout->setStretch(layout->count() - 1, stretch);
    // Its shadow goes under what is around it.
    panel->lower();
}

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
    followScaleOnce();
    applyShadowRoom();
    update();
}

CardShadow RoundedPanel::shadow() const
{
    if (!shadow_.isValid() || shadow_.alpha() == 0) {
        return {};
    }
    const PageMetrics metrics = context_.metrics(lengths_);
    return {shadow_, metrics.h(shadowOffset_), metrics.r(shadowBlur_)};
}

void RoundedPanel::applyShadowRoom()
{
    const QMargins room = shadow().reach();
    if (room != contentsMargins()) {
        setContentsMargins(room);
        updateGeometry();
    }
}

void RoundedPanel::followScaleOnce()
{
    if (!followsScale_ && lengths_ == Lengths::design) {
        followsScale_ = true;
        connect(&context_.metrics().scale(), &toolkit::ScreenScale::changed, this, [this] {
            applyPadding();
            applyShadowRoom();
        });
    }
}

void RoundedPanel::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The pointer leaves the card inside the shadow's room.
    setMouseTracking(clickable);
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
}

void RoundedPanel::setPadding(double left, double top, double right, double bottom)
{
    followScaleOnce();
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = this->radius();
    // The shadow in the room around the card.
    paintCardShadow(painter, QRectF(cardRect()), radius, shadow());
    QRectF box = QRectF(cardRect());
    // Half a pixel in, for crisp hairlines and corners; a line one pixel
    // thin (a divider) and a square panel without a border (a band) keep
    // their whole box, with no seam of the ground along their edges.
    if (box.width() > 1 && box.height() > 1 && (radius > 0 || border_)) {
        box.adjust(0.5, 0.5, -0.5, -0.5);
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
    if (toolkit::showsFocusMark(this)) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(shape);
    }
}

void RoundedPanel::mousePressEvent(QMouseEvent* event)
{
    // The shadow's room is no part of the card.
    if (!cardRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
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
        if (cardRect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RoundedPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (clickable_ && contentsMargins() != QMargins()) {
        setCursor(cardRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void RoundedPanel::keyPressEvent(QKeyEvent* event)
{
    if (clickable_ && clickOnKey(event, [this] { emit clicked(); })) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace veldrun
