/*
 * A row of tabs painted and hit-tested by a single widget, in an even look that shares out the
 * width, a packed look that scrolls, or a counted look with number pills. Tab positions are worked
 * out from labels and fonts on each call and not stored, so a change to the tabs needs
 * updateGeometry, a repaint and, for packed tabs, showCurrent to correct the scroll offset. Clicks
 * and arrow keys end in setCurrentIndex, which reports the change. Hidden tabs keep their index
 * but take no room.
 */
#include "veldrun_client/src/widget/tab_strip.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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
// An even tab's least room above and below a wrapped label.
constexpr double kEvenPadding = 8;

} // namespace

TabStrip::TabStrip(std::vector<TabLabel> labels, QWidget* parent, Look look) : QWidget(parent), look_(look)
{
    for (TabLabel& label : labels) {
        tabs_.push_back({std::move(label)});
    }
    setObjectName(QStringLiteral("tabStrip"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followScale(this, [this](const PageMetrics& metrics) {
        setFont(sizedFont(font(), metrics, fontSize_, 600));
        updateGeometry();
        update();
    });
}

// A message is looked up on each call, so after a language change it is enough to measure and
// paint again. An index out of range gives an empty text.
QString TabStrip::tabText(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    const TabLabel& label = tabs_[static_cast<std::size_t>(index)].label;
    return label.message != nullptr ? messageText(label.message) : label.text;
}

int TabStrip::packedWidth(int index) const
{
    return fontMetrics().size(Qt::TextSingleLine, tabText(index)).width() + 2 * kPackedSide;
}

QFont TabStrip::countedFont(bool bold) const
{
    return sizedFont(font(), PageMetrics(), fontSize_, bold ? QFont::Bold : QFont::Normal);
}

QFont TabStrip::pillFont() const
{
    return sizedFont(font(), PageMetrics(), 11, QFont::DemiBold);
}

// paintCounted lays out the same parts, so the two must change together. If ri left lengths as
// they are, a 40 pixel label would give 40 + 24 = 64, and a count 7 pixels wide would add 7 + 12 +
// 6 for the pill and its gap, 89 in all.
int TabStrip::countedWidth(int index) const
{
    const PageMetrics metrics;
    // Bold is the widest: the row does not move when the selection does.
    int width = QFontMetrics(countedFont(true)).horizontalAdvance(tabText(index)) + 2 * metrics.ri(12);
    const int count = tabCount(index);
    if (count > 0) {
        width += QFontMetrics(pillFont()).horizontalAdvance(QString::number(count)) + metrics.ri(12) + metrics.ri(6);
    }
    return width;
}

int TabStrip::shownCount() const
{
    return static_cast<int>(std::count_if(tabs_.begin(), tabs_.end(), [](const Tab& tab) { return !tab.hidden; }));
}

// There is one gap fewer than shown tabs: 3 tabs have 2 gaps, and no tabs have 0. Even tabs fill
// the strip at any size, so they leave nothing to scroll.
int TabStrip::rowWidth() const
{
    if (look_ == Look::even) {
        return width();
    }
    const int spacing = look_ == Look::counted ? PageMetrics().wi(spacing_) : 0;
    int row = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabHidden(i)) {
            row += look_ == Look::counted ? countedWidth(i) : packedWidth(i);
            ++shown;
        }
    }
    return row + std::max(0, shown - 1) * spacing;
}

QRect TabStrip::tabRect(int index) const
{
    if (index < 0 || index >= count() || isTabHidden(index)) {
        return {};
    }
    if (look_ == Look::even) {
        // The index is a shown tab here, so shownCount is at least 1. The division drops its
        // remainder: 3 tabs in 100 pixels are 33 wide each, at 0, 33 and 66.
        const int width = this->width() / shownCount();
        int place = 0;
        for (int i = 0; i < index; ++i) {
            place += isTabHidden(i) ? 0 : 1;
        }
        return {place * width, 0, width, height()};
    }
    const bool counted = look_ == Look::counted;
    const int spacing = counted ? PageMetrics().wi(spacing_) : 0;
    // A tab scrolled out to the left gets a negative left edge; showCurrent relies on that.
    int left = -offset_;
    for (int i = 0; i < index; ++i) {
        if (!isTabHidden(i)) {
            left += (counted ? countedWidth(i) : packedWidth(i)) + spacing;
        }
    }
    return {left, 0, counted ? countedWidth(index) : packedWidth(index), height()};
}

int TabStrip::tabAt(QPointF point) const
{
    if (width() <= 0 || shownCount() <= 0) {
        return -1;
    }
    const int x = static_cast<int>(point.x());
    if (look_ == Look::even) {
        // Turns x into a place among the shown tabs: x = 250 in 300 pixels with 3 shown gives 2.
        // The clamp catches points outside the strip. In the loop, hidden tabs fail the first test
        // and so do not use up a place.
        int place = std::clamp(x * shownCount() / width(), 0, shownCount() - 1);
        for (int i = 0; i < count(); ++i) {
            if (!isTabHidden(i) && place-- == 0) {
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        if (!box.isEmpty() && x >= box.left() && x <= box.right()) {
            return i;
        }
    }
    return -1;
}

// The index is stored before the signal goes out, so a receiver already reads the new one.
// Choosing the current tab again emits nothing.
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

// Counts and hidden marks go with the old tabs. The selection stays by index, held to the new
// range: index 4 becomes 2 with three labels, and 0 with none. currentChanged is not emitted even
// when the index moves.
void TabStrip::setLabels(std::vector<TabLabel> labels)
{
    tabs_.clear();
    for (TabLabel& label : labels) {
        tabs_.push_back({std::move(label)});
    }
    current_ = std::clamp(current_, 0, std::max(0, count() - 1));
    updateGeometry();
    showCurrent();
    update();
}

void TabStrip::setFontSize(double fontSize)
{
    fontSize_ = fontSize;
    setFont(sizedFont(font(), PageMetrics(), fontSize_, 600));
    updateGeometry();
    showCurrent();
    update();
}

void TabStrip::setSpacing(double spacing)
{
    spacing_ = spacing;
    updateGeometry();
    update();
}

int TabStrip::tabCount(int index) const
{
    return index >= 0 && index < count() ? tabs_[static_cast<std::size_t>(index)].count : 0;
}

void TabStrip::setTabCount(int index, int count)
{
    if (index < 0 || index >= this->count() || tabs_[static_cast<std::size_t>(index)].count == count) {
        return;
    }
    tabs_[static_cast<std::size_t>(index)].count = count;
    updateGeometry();
    update();
}

bool TabStrip::isTabHidden(int index) const
{
    return index >= 0 && index < count() && tabs_[static_cast<std::size_t>(index)].hidden;
}

// Hiding the selected tab leaves the selection where it is. That tab is then not painted and Enter
// does not click it, but the arrow keys still step away from it.
void TabStrip::setTabHidden(int index, bool hidden)
{
    if (index < 0 || index >= count() || isTabHidden(index) == hidden) {
        return;
    }
    tabs_[static_cast<std::size_t>(index)].hidden = hidden;
    updateGeometry();
    showCurrent();
    update();
}

// A packed row asks for its full length, but its minimum is the plain QWidget one, so a layout may
// make it narrower and it scrolls. With a font 16 high, its height is 16 + 2 * 8 + 2 = 34.
QSize TabStrip::sizeHint() const
{
    if (look_ == Look::packed) {
        return {rowWidth(), fontMetrics().height() + 2 * kPackedTop + kPackedLine};
    }
    if (look_ == Look::counted) {
        return {rowWidth(), PageMetrics().ri(fontSize_ * 2.9)};
    }
    return {200, PageMetrics().ri(kHeight)};
}

int TabStrip::heightForWidth(int width) const
{
    if (look_ != Look::even) {
        return -1;
    }
    int height = PageMetrics().ri(kHeight);
    // Labels wrap in their share less 8 pixels, the same width paintEvent uses: 300 pixels and 3
    // tabs leave 92 for each text. The tallest label sets the height of the strip, which does not
    // go below kHeight.
    const int share = width / std::max(1, shownCount());
    for (int i = 0; i < count(); ++i) {
        if (!isTabHidden(i)) {
            height = std::max(height, PaintedLines::height(font(), std::max(1, share - 8), tabText(i)) +
                                          2 * PageMetrics().ri(kEvenPadding));
        }
    }
    return height;
}

QSize TabStrip::minimumSizeHint() const
{
    // Counted tabs neither shrink nor scroll.
    return look_ == Look::counted ? sizeHint() : QWidget::minimumSizeHint();
}

// The offset runs from 0 to the part that does not fit: a row of 500 in 300 pixels stops at 200,
// and a row that fits is pulled back to 0.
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
    // A hidden current tab gives an empty rectangle with left 0 and right -1, which ends in the
    // last branch. There the offset is only clamped again, as the strip may have grown or the row
    // become shorter.
    const QRect box = tabRect(current_);
    if (box.left() < 0) {
        scrollTo(offset_ + box.left());
    } else if (box.right() >= width()) {
        // QRect::right is the last pixel inside, hence the + 1: a right edge of 349 in 300 pixels
        // moves the row on by 50.
        scrollTo(offset_ + box.right() + 1 - width());
    } else {
        scrollTo(offset_);
    }
}

void TabStrip::paintCounted(QPainter& painter, int index) const
{
    const PageMetrics metrics;
    const QRect tab = tabRect(index);
    const bool selected = index == current_;
    const QString text = tabText(index);
    const int count = tabCount(index);
    const bool pill = count > 0;
    const QColor primary = palette().color(QPalette::Link);
    const QColor other = fontSize_ < 15 ? lkThemeOf(palette()).t2() : palette().color(QPalette::WindowText);
    painter.save();
    painter.translate(tab.topLeft());
    const QFont label = countedFont(selected);
    const int textWidth = QFontMetrics(label).horizontalAdvance(text);
    const QFont pillText = pillFont();
    const int pillWidth = pill ? QFontMetrics(pillText).horizontalAdvance(QString::number(count)) + metrics.ri(12) : 0;
    const int gap = pill ? metrics.ri(6) : 0;
    // Text, gap and pill are centred as one block. The tab was measured in bold, so a label in
    // normal weight has a little more room at its sides.
    const int left = (tab.width() - (textWidth + gap + pillWidth)) / 2;
    const int barHeight = metrics.ri(3);
    painter.setFont(label);
    painter.setPen(selected ? primary : other);
    painter.drawText(QRect(left, 0, textWidth, tab.height() - barHeight), Qt::AlignCenter, text);
    if (pill) {
        const int pillHeight = metrics.ri(18);
        const QRectF box(left + textWidth + gap, (tab.height() - barHeight - pillHeight) / 2.0, pillWidth, pillHeight);
        QPainterPath shape;
        shape.addRoundedRect(box, pillHeight / 2.0, pillHeight / 2.0);
        painter.fillPath(shape, selected ? primary : lkThemeOf(palette()).grey());
        painter.setFont(pillText);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::number(count));
    }
    if (selected) {
        const int barWidth = std::min(metrics.ri(24), std::max(textWidth, 1));
        const QRectF bar((tab.width() - barWidth) / 2.0, tab.height() - barHeight, barWidth, barHeight);
        QPainterPath shape;
        shape.addRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);
        painter.fillPath(shape, primary);
    }
    if (selected && toolkit::showsFocusMark(this)) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(0, 0, tab.width(), tab.height()).adjusted(1, 1, -1, -1), 6, 6);
    }
    painter.restore();
}

void TabStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::Link);
    painter.setFont(font());
    if (look_ == Look::counted) {
        for (int i = 0; i < count(); ++i) {
            if (!isTabHidden(i)) {
                paintCounted(painter, i);
            }
        }
        // paintCounted draws its own focus ring, so the one at the end is not wanted here.
        return;
    }
    if (look_ == Look::packed) {
        const QColor text = palette().color(QPalette::WindowText);
        for (int i = 0; i < count(); ++i) {
            const QRect box = tabRect(i);
            if (box.isEmpty()) {
                continue;
            }
            const bool selected = i == current_;
            if (selected) {
                // QRect::bottom is the last row inside: in a strip 34 high the line starts at 32
                // and fills rows 32 and 33.
                painter.fillRect(QRect(box.left(), box.bottom() + 1 - kPackedLine, box.width(), kPackedLine), primary);
            }
            painter.setPen(selected ? primary : text);
            const int below = kPackedTop + (selected ? kPackedLine : 0);
            painter.drawText(box.adjusted(kPackedSide, kPackedTop, -kPackedSide, -below),
                             Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        }
    } else {
        const QColor grey = lkThemeOf(palette()).grey();
        painter.fillRect(QRect(0, height() - 1, width(), 1), tinted(palette().color(QPalette::Mid), 0.35f));
        for (int i = 0; i < count(); ++i) {
            const QRect box = tabRect(i);
            if (box.isEmpty()) {
                continue;
            }
            painter.setPen(i == current_ ? primary : grey);
            const int across = std::max(1, box.width() - 8);
            const int down = PaintedLines::height(font(), across, tabText(i));
            PaintedLines::paint(painter, QRect(box.left() + 4, box.top() + (box.height() - down) / 2, across, down),
                                font(), Qt::AlignHCenter, tabText(i));
            if (i == current_) {
                const int line = std::max(2, PageMetrics().ri(2));
                const int inset = box.width() / 5;
                painter.fillRect(QRect(box.left() + inset, height() - line, box.width() - 2 * inset, line), primary);
            }
        }
    }
    if (toolkit::showsFocusMark(this) && !isTabHidden(current_)) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.0));
        painter.drawRect(tabRect(current_).adjusted(1, 1, -2, -2));
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    // tabClicked comes first, with the old selection still in place, and also when the selected
    // tab is clicked; currentChanged follows only on a change.
    const int index = event->button() == Qt::LeftButton ? tabAt(event->position()) : -1;
    if (index >= 0) {
        emit tabClicked(index);
        setCurrentIndex(index);
    }
}

// A held Enter is taken without clicking again. Enter checks current_ against the count because a
// strip without tabs still has current_ at 0.
void TabStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left) {
        stepTo(-1);
    } else if (event->key() == Qt::Key_Right) {
        stepTo(1);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current_ < count() &&
               !isTabHidden(current_)) {
        // As a click on the selected tab.
        if (!event->isAutoRepeat()) {
            emit tabClicked(current_);
        }
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Passes over hidden tabs and stops at either end without wrapping round.
void TabStrip::stepTo(int step)
{
    for (int i = current_ + step; i >= 0 && i < count(); i += step) {
        if (!isTabHidden(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The longer axis counts, so a sideways swipe and a plain wheel both scroll. A notch is 120,
    // which in a strip of 300 pixels gives 120 * 300 / 600 = 60 pixels; a negative step moves the
    // row forward.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (look_ != Look::packed || rowWidth() <= width() || step == 0) {
        // Ignored events go on to the parent, so a page around the strip can scroll when the strip
        // itself cannot.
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
        updateGeometry();
        if (look_ != Look::even) {
            showCurrent();
        }
        update();
    }
}

} // namespace veldrun
