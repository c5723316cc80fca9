#include "veldrun_client/src/widget/tab_strip.h"

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace veldrun {

TabStrip::TabStrip(std::vector<Message> labels, QWidget* parent) : QWidget(parent), labels_(std::move(labels))
{
    setObjectName(QStringLiteral("tabStrip"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followScale(this, [this](const PageMetrics& metrics) {
        setFont(sizedFont(font(), metrics, 14, 600));
        updateGeometry();
    });
}

QRect TabStrip::tabRect(int index) const
{
    if (labels_.empty() || index < 0 || index >= count()) {
        return {};
    }
    const int width = this->width() / count();
    return {index * width, 0, width, height()};
}

void TabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_) {
        return;
    }
    current_ = index;
    update();
    emit currentChanged(index);
}

QSize TabStrip::sizeHint() const
{
    return {200, PageMetrics().ri(kHeight)};
}

void TabStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Link);
    const QColor grey = palette().color(QPalette::PlaceholderText);
    painter.fillRect(QRect(0, height() - 1, width(), 1), tinted(palette().color(QPalette::Mid), 0.35f));
    painter.setFont(font());
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        painter.setPen(i == current_ ? primary : grey);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(messageText(labels_[static_cast<std::size_t>(i)]), Qt::ElideRight,
                                                  box.width() - 8));
        if (i == current_) {
            const int line = std::max(2, PageMetrics().ri(2));
            const int inset = box.width() / 5;
            painter.fillRect(QRect(box.left() + inset, height() - line, box.width() - 2 * inset, line), primary);
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.0));
        painter.drawRect(tabRect(current_).adjusted(1, 1, -2, -2));
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && width() > 0 && count() > 0) {
        setCurrentIndex(std::clamp(static_cast<int>(event->position().x()) * count() / width(), 0, count() - 1));
    }
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left) {
        setCurrentIndex(current_ - 1);
    } else if (event->key() == Qt::Key_Right) {
        setCurrentIndex(current_ + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void TabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        update();
    }
}

} // namespace veldrun
