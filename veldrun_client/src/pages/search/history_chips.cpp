/*
 * Paints a list of names as pills on a single widget, with no child widgets. The geometry comes
 * from one layout routine, run afresh for painting, hit testing and height, so these agree as long
 * as they use the same width. Pointer and keyboard state are kept as chip indexes, with -1 for
 * none, and an index is also the place in the name list that a click reports.
 */
#include "veldrun_client/src/pages/search/history_chips.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/pages/search/search_palette.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace veldrun {

namespace {

constexpr double kChipSpacing = 10;
constexpr double kChipPaddingH = 16;
constexpr double kChipPaddingV = 8;
constexpr double kChipFontSize = 13;

} // namespace

HistoryChips::HistoryChips(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("historyChips"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void HistoryChips::setNames(QStringList names)
{
    names_ = std::move(names);
    // A mark past the new end moves to the last chip: 4 becomes 2 when three names are left, and
    // -1 when none are.
    if (focused_ >= 0) {
        focused_ = std::min(focused_, static_cast<int>(names_.size()) - 1);
    }
    fitHeight();
    update();
}

// The flow's height follows the width it is given.
void HistoryChips::fitHeight()
{
    const int height = heightAt(width());
    // Setting the height causes a resize, which comes back here; the second pass finds nothing to
    // change and ends the loop. The minimum is compared too, since a height that happens to match
    // may not be fixed yet.
    if (height != this->height() || minimumHeight() != height) {
        setFixedHeight(height);
    }
}

void HistoryChips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

QRect HistoryChips::chipRect(int index) const
{
    const std::vector<QRect> rects = layoutChips(width());
    return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<std::size_t>(index)] : QRect();
}

int HistoryChips::heightAt(int width) const
{
    int bottom = 0;
    for (const QRect& rect : layoutChips(width)) {
        // QRect::bottom() is the last row inside, so a 32 high chip at 0 has bottom 31 and needs
        // 32.
        bottom = std::max(bottom, rect.bottom() + 1);
    }
    return bottom;
}

QSize HistoryChips::sizeHint() const
{
    return {searchMetrics().wi(300), heightAt(width())};
}

QSize HistoryChips::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the flow, which then wraps into more rows.
    return {0, heightAt(width())};
}

void HistoryChips::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PageMetrics metrics = searchMetrics();
    const QFont font = chipFont();
    const std::vector<QRect> rects = layoutChips(width());
    // focused_ may be set while no focus mark is to be shown; then no chip is drawn as marked.
    const int marked = toolkit::showsFocusMark(this) ? focused_ : -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF box(rects[i]);
        QPainterPath path;
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(path, palette().color(QPalette::Window));
        if (static_cast<int>(i) == hovered_ || static_cast<int>(i) == marked) {
            painter.fillPath(path, tinted(palette().color(QPalette::PlaceholderText), 0.12f));
        }
        if (static_cast<int>(i) == marked) {
            painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.8f), 1.5));
            // Inset by half the 1.5 pen, so the ring lies inside the pill.
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), box.height() / 2, box.height() / 2);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        // A name wider than the flow wraps inside its chip.
        const int padX = metrics.wi(kChipPaddingH);
        const QString& name = names_[static_cast<qsizetype>(i)];
        const QRect text = rects[i].adjusted(padX, 0, -padX, 0);
        // Measured at the width layoutChips() used, so the space above comes out as the vertical
        // padding: a 32 high chip with a 16 high line leaves (32 - 16) / 2 = 8.
        const int textHeight = PaintedLines::height(font, text.width(), name);
        PaintedLines::paint(painter, QRect(text.left(), text.top() + (text.height() - textHeight) / 2, text.width(), 0),
                            font, Qt::AlignHCenter, name);
    }
}

void HistoryChips::mousePressEvent(QMouseEvent* event)
{
    pressed_ = chipAt(event->position().toPoint());
}

void HistoryChips::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    // The press is forgotten whatever the outcome. Pressing chip 2 and releasing on chip 3, or in
    // a gap, clicks nothing.
    const int pressed = std::exchange(pressed_, -1);
    if (index >= 0 && index == pressed) {
        emit chipClicked(index);
    }
}

void HistoryChips::mouseMoveEvent(QMouseEvent* event)
{
    const int index = chipAt(event->position().toPoint());
    // Mouse tracking reports moves without a button held, so a repaint is asked for just when the
    // chip under the pointer changes.
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
}

void HistoryChips::leaveEvent(QEvent* /*event*/)
{
    hovered_ = -1;
    update();
}

void HistoryChips::keyPressEvent(QKeyEvent* event)
{
    const bool clicked = clickOnKey(event, [this] {
        if (focused_ >= 0 && focused_ < names_.size()) {
            emit chipClicked(focused_);
        }
    });
    if (!clicked) {
        QWidget::keyPressEvent(event);
    }
}

void HistoryChips::focusInEvent(QFocusEvent* event)
{
    // Backtab comes in on the last chip, anything else on the first.
    const int count = static_cast<int>(names_.size());
    // With three names Backtab gives 2 and Tab 0. Returning to the window is not a Backtab either,
    // so it marks the first chip again.
    focused_ = count == 0 ? -1 : (event->reason() == Qt::BacktabFocusReason ? count - 1 : 0);
    QWidget::focusInEvent(event);
}

void HistoryChips::focusOutEvent(QFocusEvent* event)
{
    focused_ = -1;
    QWidget::focusOutEvent(event);
}

bool HistoryChips::focusNextPrevChild(bool next)
{
    // Moves the mark while there is a chip on that side. From the last of three chips Tab gives
    // step 3, which is out of range, so the base class takes the focus to the next widget.
    const int step = focused_ + (next ? 1 : -1);
    if (hasFocus() && focused_ >= 0 && step >= 0 && step < names_.size()) {
        focused_ = step;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

QFont HistoryChips::chipFont() const
{
    return sizedFont(font(), searchMetrics(), kChipFontSize, 400);
}

int HistoryChips::chipAt(QPoint point) const
{
    const std::vector<QRect> rects = layoutChips(width());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Places the names left to right, one rectangle per name in the same order, which painting relies
// on. At scale 1 in a width of 250, names 60, 90 and 50 wide make chips of 93, 123 and 83. The
// first two sit at x 0 and 103; the third would start at 236 and end at 319, so it goes to the
// next row, at y 32 + 10 = 42 for 16 pixel lines.
std::vector<QRect> HistoryChips::layoutChips(int width) const
{
    const PageMetrics metrics = searchMetrics();
    const QFont font = chipFont();
    const QFontMetrics fm(font);
    const int spacingX = metrics.wi(kChipSpacing);
    const int spacingY = metrics.hi(kChipSpacing);
    const int padX = metrics.wi(kChipPaddingH);
    const int padY = metrics.hi(kChipPaddingV);
    std::vector<QRect> rects;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QString& name : names_) {
        // Capped at the flow's width, and at least 1 so that a widget not yet given a width still
        // gets valid rectangles.
        const int chip = std::max(1, std::min(width, fm.horizontalAdvance(name) + 1 + 2 * padX));
        const int height = PaintedLines::height(font, chip - 2 * padX, name) + 2 * padY;
        // The first chip of a row is not moved down, or one as wide as the flow would leave an
        // empty row above it.
        if (x > 0 && x + chip > width) {
            x = 0;
            y += rowHeight + spacingY;
            rowHeight = 0;
        }
        rects.emplace_back(x, y, chip, height);
        // A name that wraps makes its chip taller, so the next row starts below the tallest chip
        // of this one.
        rowHeight = std::max(rowHeight, height);
        x += chip + spacingX;
    }
    return rects;
}

} // namespace veldrun
