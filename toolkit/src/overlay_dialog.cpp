#include "toolkit/src/overlay_dialog.h"

#include "toolkit/src/back_keys.h"
#include "toolkit/src/focus_return.h"
#include "toolkit/src/keyboard_marks.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace toolkit {

namespace {
// Black at 46 % opacity.
const QColor kMaskColor(0, 0, 0, 117);

// Esc or a back key; not its repeats: a key held down closes the dialog and
// no more.
bool closesDialog(const QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        return false;
    }
    return event->key() == Qt::Key_Escape || isBackKey(event);
}

// Draws the frame, content included, as it is while coming in. Qt paints
// nothing under the frame's opaque content, not even the page, so the effect
// fills the frame's own place first: with what lay there before the dialog
// opened, under the mask.
class EntranceEffect : public QGraphicsEffect {
public:
    EntranceEffect(QPixmap behind, const QColor& mask, QObject* parent)
        : QGraphicsEffect(parent), behind_(std::move(behind)), mask_(mask)
    {
    }

    void setEntrance(const OverlayDialog::Entrance& entrance)
    {
        entrance_ = entrance;
        updateBoundingRect();
        update();
    }

    [[nodiscard]] QRectF boundingRectFor(const QRectF& rect) const override
    {
        return rect.united(rect.translated(entrance_.offset));
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint origin;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) {
            return;
        }
        const QRectF place(origin, pixmap.deviceIndependentSize());
        if (!behind_.isNull()) {
            painter->drawPixmap(place, behind_, QRectF(behind_.rect()));
        }
        painter->fillRect(place, mask_);
        if (entrance_.opacity <= 0) {
            return;
        }
        const QPointF centre = place.center();
        painter->save();
        painter->setOpacity(painter->opacity() * entrance_.opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre + entrance_.offset);
        painter->scale(entrance_.scale, entrance_.scale);
        painter->translate(-centre);
        painter->drawPixmap(origin, pixmap);
        painter->restore();
    }

private:
    OverlayDialog::Entrance entrance_;
    QPixmap behind_;
    QColor mask_;
};

// Eats the second press of a double-click begun before what lies under the
// mouse changed (a dialog shown or gone), and its release: it would land on
// what the user did not aim at (the mask, an answer, the page under a
// closed dialog). Goes at the next press, which starts a click of its own.
class SecondPressEater : public QObject {
public:
    explicit SecondPressEater(QObject* parent) : QObject(parent)
    {
        setObjectName(kName);
        QCoreApplication::instance()->installEventFilter(this);
    }

    // One per window while it waits.
    static void arm(QWidget* window)
    {
        if (window != nullptr && window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) == nullptr) {
            new SecondPressEater(window);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_ || !watched->isWidgetType()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            finish();
            return false;
        case QEvent::MouseButtonDblClick:
            eating_ = true;
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            if (!eating_) {
                return false;
            }
            finish();
            event->accept();
            return true;
        default:
            return false;
        }
    }

private:
    void finish()
    {
        done_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Unnamed, the window may wait for another one at once.
        setObjectName(QString());
        deleteLater();
    }

    static inline const QString kName = QStringLiteral("secondPressEater");
    bool eating_ = false;
    bool done_ = false;
};

// The edge a frame at `alignment` slides in from; none for the centre.
Qt::Edges entranceEdge(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignTop) {
        return Qt::TopEdge;
    }
    if (alignment & Qt::AlignBottom) {
        return Qt::BottomEdge;
    }
    if (alignment & Qt::AlignLeft) {
        return Qt::LeftEdge;
    }
    if (alignment & Qt::AlignRight) {
        return Qt::RightEdge;
    }
    return {};
}
} // namespace

OverlayDialog::OverlayDialog(QString tag, QWidget* window)
    : QWidget(window), tag_(std::move(tag)), maskColor_(kMaskColor)
{
    // A click on the dialog's texts, its blank parts or its mask leaves the
    // keyboard where it is, as in a desktop dialog: the dialog takes it only
    // when shown. Qt hands a click on a widget that takes no keyboard up to
    // the nearest ancestor that takes it on a click; past the dialog that is
    // the window, which must take none (its pages may).
    setFocusPolicy(Qt::NoFocus);
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("overlayDialogFrame"));
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_->installEventFilter(this);
    // Alt+Left and the back key come here before the widget holding the
    // keyboard, which may take them for its own arrows (a scroll area, a
    // slider, a text view).
    QCoreApplication::instance()->installEventFilter(this);
}

void OverlayDialog::setContent(QWidget* content, Qt::Alignment alignment, const QMargins& margin)
{
    alignment_ = alignment;
    margin_ = margin;
    if (content != content_) {
        if (content_ != nullptr) {
            content_->hide();
            content_->deleteLater();
        }
        content_ = content;
        if (content_ != nullptr) {
            frame_->layout()->addWidget(content_);
            content_->show();
        }
    }
    relayout();
}

void OverlayDialog::setMask(const QColor& color, bool clickCloses, bool backKeyCloses)
{
    maskColor_ = color.isValid() ? color : kMaskColor;
    maskClickCloses_ = clickCloses;
    backKeyCloses_ = backKeyCloses;
    update();
}

void OverlayDialog::setRefusesClose(std::function<bool()> refuses)
{
    refusesClose_ = std::move(refuses);
}

bool OverlayDialog::refusesClose() const
{
    return refusesClose_ && refusesClose_();
}

OverlayDialog::~OverlayDialog()
{
    if (!closing_) {
        closing_ = true;
        emit finished(QVariant());
    }
}

void OverlayDialog::setOwner(QWidget* owner)
{
    if (owned_ && owner_ == owner) {
        return;
    }
    if (owner_) {
        owner_->removeEventFilter(this);
        disconnect(owner_, nullptr, this, nullptr);
    }
    owner_ = owner;
    owned_ = owner != nullptr;
    ownerMounted_ = false;
    if (owner != nullptr) {
        owner->installEventFilter(this);
        connect(owner, &QObject::destroyed, this, [this] { close(); });
    }
}

void OverlayDialog::setAnchor(QWidget* anchor)
{
    anchor_ = anchor;
    relayout();
}

void OverlayDialog::present()
{
    followOwner();
    if (!isHidden()) {
        raise();
        takeKeyboard();
    }
}

bool OverlayDialog::coversWindow() const
{
    return !closing_ && !isHidden() && (maskColor_.alpha() == 255 || frame_->geometry().contains(rect()));
}

void OverlayDialog::followOwner()
{
    if (closing_) {
        return;
    }
    if (owned_ && !owner_) {
        close();
        return;
    }
    const bool show = !owned_ || owner_->isVisible();
    if (owned_ && show) {
        ownerMounted_ = true;
    }
    if (show == isHidden()) {
        // A popup next to its anchor appears at once.
        const bool enters = show && !std::exchange(shownOnce_, true) && !anchor_;
        // While the dialog is still hidden: what its frame will cover.
        const QPixmap behind = enters && parentWidget() != nullptr ? parentWidget()->grab(frame_->geometry()) : QPixmap();
        if (show) {
            if (QWidget* focused = focusOutside(this)) {
                focusBefore_ = focused;
            }
        }
        eatSecondPress();
        setVisible(show);
        if (show) {
            takeKeyboard();
            if (enters) {
                startEntrance(behind);
            }
        }
        emit presentationChanged();
    }
}

void OverlayDialog::eatSecondPress()
{
    SecondPressEater::arm(parentWidget());
}

void OverlayDialog::takeKeyboard()
{
    if (content_ != nullptr && content_->focusProxy() != nullptr) {
        content_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Typing goes where the user would type: the first input in tab order.
    for (QWidget* w = frame_->nextInFocusChain(); w != frame_; w = w->nextInFocusChain()) {
        if (frame_->isAncestorOf(w) && w->focusProxy() == nullptr && (w->focusPolicy() & Qt::TabFocus) != 0 &&
            w->isVisibleTo(this) && w->isEnabled() && takesText(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Else the content itself: keys bound on it (Enter) work, and the rest
    // come up to the dialog.
    if (content_ != nullptr) {
        content_->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void OverlayDialog::checkOwnerMounted()
{
    // A page leaving the window is hidden first and deleted later.
    if (!closing_ && owned_ && (!owner_ || (ownerMounted_ && owner_->window() != window()))) {
        close();
    }
}

void OverlayDialog::close(const QVariant& result)
{
    if (closing_) {
        return;
    }
    closing_ = true;
    endEntrance();
    returnFocus(this, {focusBefore_, owner_});
    if (!isHidden()) {
        eatSecondPress();
    }
    hide();
    emit finished(result);
    deleteLater();
}

void OverlayDialog::relayout()
{
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    const QRect available = rect().marginsRemoved(margin_);
    QSize size = frame_->sizeHint().expandedTo(frame_->minimumSizeHint());
    if (content_ != nullptr) {
        const QSizePolicy policy = content_->sizePolicy();
        if (policy.horizontalPolicy() & QSizePolicy::ExpandFlag) {
            size.setWidth(available.width());
        }
        if (policy.verticalPolicy() & QSizePolicy::ExpandFlag) {
            size.setHeight(available.height());
        }
    }
    size = size.boundedTo(available.size()).expandedTo(QSize(0, 0));
    const QRect before = frame_->geometry();
    frame_->setGeometry(anchor_ ? anchoredFrame(size, available)
                                : QStyle::alignedRect(layoutDirection(), alignment_, size, available));
    if (frame_->geometry() != before) {
        emit presentationChanged();
    }
}

QRect OverlayDialog::anchoredFrame(const QSize& size, const QRect& available) const
{
    const QRect target(mapFromGlobal(anchor_->mapToGlobal(QPoint(0, 0))), anchor_->size());
    const int below = available.bottom() - target.bottom();
    const int above = target.top() - available.top();
    const bool down = size.height() <= below || below >= above;
    const int height = std::min(size.height(), std::max(0, down ? below : above));
    const int x = std::clamp(target.left(), available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    const int y = down ? target.bottom() + 1 : target.top() - height;
    return {x, y, size.width(), height};
}

OverlayDialog::Entrance OverlayDialog::entrance() const
{
    const double progress = entranceProgress_;
    if (!entranceEdge_) {
        return {kEntranceScale + (1 - kEntranceScale) * progress, QPointF(), progress};
    }
    // From just past its edge of the window to where it is laid out.
    const QRect frame = frame_->geometry();
    const QRect window = rect();
    QPointF away;
    if (entranceEdge_ & Qt::TopEdge) {
        away.setY(window.top() - frame.bottom() - 1);
    } else if (entranceEdge_ & Qt::BottomEdge) {
        away.setY(window.bottom() + 1 - frame.top());
    } else if (entranceEdge_ & Qt::LeftEdge) {
        away.setX(window.left() - frame.right() - 1);
    } else {
        away.setX(window.right() + 1 - frame.left());
    }
    return {1, away * (1 - progress), 1};
}

void OverlayDialog::startEntrance(const QPixmap& behind)
{
    entranceEdge_ = entranceEdge(alignment_);
    frame_->setGraphicsEffect(new EntranceEffect(behind, maskColor_, frame_));
    entrance_ = new QVariantAnimation(this);
    entrance_->setDuration(static_cast<int>(kEntranceDuration.count()));
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    entrance_->setEasingCurve(QEasingCurve::OutCubic);
    connect(entrance_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { stepEntrance(value.toDouble()); });
    connect(entrance_, &QVariantAnimation::finished, this, &OverlayDialog::endEntrance);
    stepEntrance(0);
    entrance_->start();
}

void OverlayDialog::stepEntrance(double progress)
{
    entranceProgress_ = progress;
    if (auto* effect = dynamic_cast<EntranceEffect*>(frame_->graphicsEffect())) {
        effect->setEntrance(entrance());
    }
    // Where the frame was drawn a moment ago is mask again.
    update();
}

void OverlayDialog::endEntrance()
{
    QVariantAnimation* animation = std::exchange(entrance_, nullptr);
    if (animation == nullptr) {
        return;
    }
    animation->disconnect(this);
    animation->stop();
    animation->deleteLater();
    entranceProgress_ = 1;
    frame_->setGraphicsEffect(nullptr);
    update();
}

void OverlayDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), maskColor_);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    // Presses inside the frame that the content did not take end here too.
    pressedOnMask_ = !frame_->geometry().contains(event->position().toPoint());
    event->accept();
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (pressedOnMask_ && !frame_->geometry().contains(event->position().toPoint())) {
        pressedOnMask_ = false;
        if (maskClickCloses_ && !refusesClose()) {
            close();
        }
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    // No key gets past a dialog; Esc and the back key close it only when
    // asked, and not while it refuses to close. Keys that the widget holding
    // the keyboard in it leaves come up here.
    if (closesDialog(event) && backKeyCloses_ && !refusesClose()) {
        close();
    }
    event->accept();
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    return stepFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched != this &&
        isAncestorOf(static_cast<QWidget*>(watched)) && isBackKey(static_cast<QKeyEvent*>(event))) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (watched == frame_ && event->type() == QEvent::LayoutRequest) {
        relayout();
    } else if (watched == owner_ && owner_ != nullptr) {
        if (event->type() == QEvent::Show) {
            followOwner();
        } else if (event->type() == QEvent::Hide) {
            followOwner();
            QTimer::singleShot(0, this, &OverlayDialog::checkOwnerMounted);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toolkit
