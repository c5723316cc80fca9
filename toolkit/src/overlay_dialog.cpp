#include "toolkit/src/overlay_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit {

namespace {
// Black at 46 % opacity.
const QColor kMaskColor(0, 0, 0, 117);

bool isBackKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
           (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
}
} // namespace

OverlayDialog::OverlayDialog(QString tag, QWidget* window)
    : QWidget(window), tag_(std::move(tag)), maskColor_(kMaskColor)
{
    setFocusPolicy(Qt::StrongFocus);
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("overlayDialogFrame"));
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_->installEventFilter(this);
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
        setFocus();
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
        setVisible(show);
        if (show) {
            setFocus();
        }
        emit presentationChanged();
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
        if (maskClickCloses_) {
            close();
        }
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    // No key gets past a dialog; Esc and the back key close it only when asked.
    if (isBackKey(event) && backKeyCloses_ && maskClickCloses_) {
        close();
    }
    event->accept();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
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
