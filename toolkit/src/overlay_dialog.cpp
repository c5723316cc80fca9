#include "toolkit/src/overlay_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit {

namespace {
// Black at 46 % opacity.
const QColor kMaskColor(0, 0, 0, 117);
} // namespace

OverlayDialog::OverlayDialog(QString tag, QWidget* window) : QWidget(window), tag_(std::move(tag))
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
    frame_->setGeometry(QStyle::alignedRect(layoutDirection(), alignment_, size, available));
}

void OverlayDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kMaskColor);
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
        close();
    }
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    // Neither Esc nor the back key closes a dialog; no key gets past it.
    event->accept();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frame_ && event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toolkit
