#include "veldrun_client/src/widget/tab_strip.h"

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace veldrun {

namespace {

// A packed tab's room around its label and the line under the selected one,
// in logical pixels.
constexpr int kPackedSide = 14;
constexpr int kPackedTop = 8;
constexpr int kPackedLine = 2;

} // namespace

TabStrip::TabStrip(std::vector<TabLabel> labels, QWidget* parent, Look look)
    : QWidget(parent),
      labels_(std::move(labels)),
      look_(look)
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

QString TabStrip::tabText(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    const TabLabel& label = labels_[static_cast<std::size_t>(index)];
    return label.message != nullptr ? messageText(label.message) : label.text;
}

int TabStrip::packedWidth(int index) const
{
    return fontMetrics().size(Qt::TextSingleLine, tabText(index)).width() + 2 * kPackedSide;
}

int TabStrip::rowWidth() const
{
    if (look_ == Look::even) {
        return width();
    }
    int row = 0;
    for (int i = 0; i < count(); ++i) {
        row += packedWidth(i);
    }
    return row;
}

QRect TabStrip::tabRect(int index) const
{
    if (labels_.empty() || index < 0 || index >= count()) {
        return {};
    }
    if (look_ == Look::even) {
        const int width = this->width() / count();
        return {index * width, 0, width, height()};
    }
    int left = -offset_;
    for (int i = 0; i < index; ++i) {
        left += packedWidth(i);
    }
    return {left, 0, packedWidth(index), height()};
}

int TabStrip::tabAt(QPointF point) const
{
    if (width() <= 0 || count() <= 0) {
        return -1;
    }
    const int x = static_cast<int>(point.x());
    if (look_ == Look::even) {
        return std::clamp(x * count() / width(), 0, count() - 1);
    }
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        if (x >= box.left() && x <= box.right()) {
            return i;
        }
    }
    return -1;
}

void TabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_) {
        return;
    }
    current_ = index;
    showCurrent();
    update();
    emit currentChanged(index);
}

void TabStrip::setLabels(std::vector<TabLabel> labels)
{
    labels_ = std::move(labels);
    current_ = std::clamp(current_, 0, std::max(0, count() - 1));
    updateGeometry();
    showCurrent();
    update();
}

QSize TabStrip::sizeHint() const
{
    if (look_ == Look::packed) {
        return {rowWidth(), fontMetrics().height() + 2 * kPackedTop + kPackedLine};
    }
    return {200, PageMetrics().ri(kHeight)};
}

void TabStrip::scrollTo(int offset)
{
    const int furthest = std::max(0, rowWidth() - width());
    offset = std::clamp(offset, 0, furthest);
    if (offset != offset_) {
        offset_ = offset;
        update();
    }
}

void TabStrip::showCurrent()
{
    if (look_ != Look::packed) {
        return;
    }
    const QRect box = tabRect(current_);
    if (box.left() < 0) {
        scrollTo(offset_ + box.left());
    } else if (box.right() >= width()) {
        scrollTo(offset_ + box.right() + 1 - width());
    } else {
        scrollTo(offset_);
    }
}

void TabStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Link);
    painter.setFont(font());
    if (look_ == Look::packed) {
        const QColor text = palette().color(QPalette::WindowText);
        for (int i = 0; i < count(); ++i) {
            const QRect box = tabRect(i);
            const bool selected = i == current_;
            if (selected) {
                painter.fillRect(QRect(box.left(), box.bottom() + 1 - kPackedLine, box.width(), kPackedLine), primary);
            }
            painter.setPen(selected ? primary : text);
            const int below = kPackedTop + (selected ? kPackedLine : 0);
            painter.drawText(box.adjusted(kPackedSide, kPackedTop, -kPackedSide, -below),
                             Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        }
    } else {
        const QColor grey = palette().color(QPalette::PlaceholderText);
        painter.fillRect(QRect(0, height() - 1, width(), 1), tinted(palette().color(QPalette::Mid), 0.35f));
        for (int i = 0; i < count(); ++i) {
            const QRect box = tabRect(i);
            painter.setPen(i == current_ ? primary : grey);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                             fontMetrics().elidedText(tabText(i), Qt::ElideRight, box.width() - 8));
            if (i == current_) {
                const int line = std::max(2, PageMetrics().ri(2));
                const int inset = box.width() / 5;
                painter.fillRect(QRect(box.left() + inset, height() - line, box.width() - 2 * inset, line), primary);
            }
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.0));
        painter.drawRect(tabRect(current_).adjusted(1, 1, -2, -2));
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    const int index = event->button() == Qt::LeftButton ? tabAt(event->position()) : -1;
    if (index >= 0) {
        emit tabClicked(index);
        setCurrentIndex(index);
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

void TabStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (look_ != Look::packed || rowWidth() <= width() || step == 0) {
        event->ignore();
        return;
    }
    // One notch moves a fifth of the strip.
    scrollTo(offset_ - step * width() / (5 * 120));
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showCurrent();
}

void TabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange) {
        if (look_ == Look::packed) {
            updateGeometry();
            showCurrent();
        }
        update();
    }
}

} // namespace veldrun
