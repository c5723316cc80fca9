/*
 * Paints a rounded card and keeps a sibling widget beneath it for the shadow. The shadow's reach
 * is stored as the panel's contents margins, and the rest follows from them: the layout item
 * subtracts them, the card's box leaves them out and the mask keeps the mouse off them. Changes of
 * geometry, visibility, parent or stacking pass through event(), which brings the shadow's widget
 * back in line. Lengths are converted through the page metrics when used, so a change of scale
 * needs only a new pass over padding, room and shadow.
 */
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
#include <QRegion>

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
        // The layout asks with the card's width, the widget answers for its own. With a room of 10
        // on every side, a card width of 200 is asked as 220, and an answer of 120 comes back as
        // 100. A negative answer means that height does not depend on width and must pass
        // unchanged.
        const QMargins room = wid->contentsMargins();
        const int height = QWidgetItem::heightForWidth(width + room.left() + room.right());
        return height < 0 ? height : std::max(0, height - room.top() - room.bottom());
    }
    [[nodiscard]] QRect geometry() const override { return wid->geometry().marginsRemoved(wid->contentsMargins()); }
    void setGeometry(const QRect& rect) override
    {
        // The base class places the widget as if it were the card, with alignment and size limits
        // applied; the second step grows it by the room. A card of 200 x 100 at (20, 20) with a
        // room of 10 ends as a widget of 220 x 120 at (10, 10).
        QWidgetItem::setGeometry(rect);
        wid->setGeometry(wid->geometry().marginsAdded(wid->contentsMargins()));
    }

private:
    [[nodiscard]] QSize less(QSize size) const
    {
        const QMargins room = wid->contentsMargins();
        // QWIDGETSIZE_MAX stands for no limit; taking the room off it would turn it into a real
        // one.
        const int w = size.width() >= QWIDGETSIZE_MAX ? size.width() : size.width() - room.left() - room.right();
        const int h = size.height() >= QWIDGETSIZE_MAX ? size.height() : size.height() - room.top() - room.bottom();
        return {std::max(0, w), std::max(0, h)};
    }
};

// The shadow of a panel, painted beside it in its parent, as large as the
// panel and stacked just under it; the mouse passes through it.
class ShadowLayer : public QWidget {
public:
    explicit ShadowLayer(RoundedPanel* panel)
        : QWidget(panel->parentWidget()),
          panel_(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (panel_ == nullptr || !panel_->isVisible()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The layer has the panel's geometry, so the card's box in panel coordinates fits here
        // without mapping.
        paintCardShadow(painter, QRectF(panel_->cardRect()), panel_->radius(), panel_->shadow());
    }

private:
    QPointer<RoundedPanel> panel_;
};

} // namespace

void addPanel(QBoxLayout* layout, QWidget* panel, int stretch, Qt::Alignment alignment)
{
    // Added as a widget first, so that the layout's widget takes it (and
    // shows it) as its own; then placed by its card.
    layout->addWidget(panel);
    // takeAt() hands the item over to the caller. Deleting it leaves the widget alone, which by
    // now is a child of the layout's widget.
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
    // Painting calls the fill without testing it, so there has to be one from the start.
    setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Base)); });
    // Panels paint, and often measure, in design lengths.
    refitOnScale(this);
}

RoundedPanel::~RoundedPanel()
{
    // The layer belongs to the panel's parent and would outlive the panel. If the parent deleted
    // it first, the pointer is already null.
    delete shadowLayer_.data();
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
    keepShadowLayer();
    if (shadowLayer_ != nullptr) {
        shadowLayer_->update();
    }
    update();
}

CardShadow RoundedPanel::shadow() const
{
    // An invalid or fully transparent colour means no shadow; passing one to setShadow() takes the
    // room and the layer away again.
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
        // This sends ContentsRectChange at once, so event() has renewed the mask and the layer
        // before the next line runs.
        setContentsMargins(room);
        updateGeometry();
    }
}

void RoundedPanel::followScaleOnce()
{
    // Both setShadow() and setPadding() come here, and the flag keeps them to one connection.
    // Panels measured in other lengths than design ones are not connected.
    if (!followsScale_ && lengths_ == Lengths::design) {
        followsScale_ = true;
        connect(&context_.metrics().scale(), &toolkit::ScreenScale::changed, this, [this] {
            applyPadding();
            applyShadowRoom();
            if (shadowLayer_ != nullptr) {
                shadowLayer_->update();
            }
        });
    }
}

void RoundedPanel::keepShadowLayer()
{
    QWidget* parent = parentWidget();
    if (shadow().isNull() || parent == nullptr) {
        delete shadowLayer_.data();
        return;
    }
    if (shadowLayer_ == nullptr) {
        shadowLayer_ = new ShadowLayer(this);
        shadowLayer_->setObjectName(objectName() + QStringLiteral("Shadow"));
        connect(this, &QObject::objectNameChanged, shadowLayer_, [layer = shadowLayer_.data()](const QString& name) {
            layer->setObjectName(name + QStringLiteral("Shadow"));
        });
    } else if (shadowLayer_->parentWidget() != parent) {
        // stackUnder() works only among siblings, so the parent has to be right first. Changing it
        // also hides the layer; the last step shows it again.
        shadowLayer_->setParent(parent);
    }
    shadowLayer_->setGeometry(geometry());
    // The order of the children is the stacking order. With the layer at 1 and the panel at 2
    // nothing moves; at 0 and 2 something lies between them and the layer is restacked.
    const QObjectList& siblings = parent->children();
    if (siblings.indexOf(static_cast<QObject*>(shadowLayer_.data())) + 1 !=
        siblings.indexOf(static_cast<QObject*>(this))) {
        shadowLayer_->stackUnder(this);
    }
    // isHidden() tells the panel's own state, whereas isVisible() would also be false while a
    // parent is not shown yet.
    shadowLayer_->setVisible(!isHidden());
}

void RoundedPanel::setClickable(bool clickable)
{
    clickable_ = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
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
    // The layout starts from the contents rectangle, so this padding counts from the card's edge
    // and adds to the shadow's room.
    box->setContentsMargins(metrics.ri(padding_->left()), metrics.ri(padding_->top()), metrics.ri(padding_->right()),
                            metrics.ri(padding_->bottom()));
}

double RoundedPanel::radius() const
{
    return context_.metrics(lengths_).r(radius_);
}

bool RoundedPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContentsRectChange:
    case QEvent::Resize:
        // The mouse is the card's alone: the room's input goes beneath.
        if (contentsMargins().isNull()) {
            clearMask();
        } else {
            // A mask clips painting as well as input, so the panel could not paint its shadow in
            // the room itself.
            setMask(QRegion(cardRect()));
        }
        keepShadowLayer();
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        keepShadowLayer();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void RoundedPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = this->radius();
    QRectF box = QRectF(cardRect());
    // Half a pixel in, for crisp hairlines and corners; a line one pixel
    // thin (a divider) and a square panel without a border (a band) keep
    // their whole box, with no seam of the ground along their edges.
    if (box.width() > 1 && box.height() > 1 && (radius > 0 || border_)) {
        // A card of 100 x 40 gives a path of 99 x 39 starting at (0.5, 0.5), so the border's pen,
        // one pixel wide, fills whole pixels and stays inside the card.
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
    if (clickable_ && event->button() == Qt::LeftButton) {
        // Qt sends the release to the widget that took the press, even when the mouse has left it,
        // so the flag gets cleared there.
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
        // Letting go outside the card cancels the click. The pressed state is cleared before the
        // signal, so a slot finds the panel already released.
        if (cardRect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RoundedPanel::keyPressEvent(QKeyEvent* event)
{
    if (clickable_ && clickOnKey(event, [this] { emit clicked(); })) {
        event->accept();
        return;
    }
    // Keys that are not a click go on to the base class, which leaves them to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace veldrun
