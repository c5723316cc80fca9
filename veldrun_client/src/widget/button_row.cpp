/*
 * Lays its items out in one row when they fit and in a column when they do not. fitsInRow makes
 * that choice for both heightForWidth and setGeometry, so the height promised for a width matches
 * the arrangement made at that width. Measuring and placing work on shown(), which leaves hidden
 * items out, so these take neither room nor a gap. Positions are computed left to right and
 * mirrored at the last moment for right-to-left parents.
 */
#include "veldrun_client/src/widget/button_row.h"

#include "veldrun_client/src/widget/app_button.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace veldrun {

ButtonRow::ButtonRow(Widths widths, QWidget* parent) : QLayout(parent), widths_(widths)
{
    setContentsMargins(0, 0, 0, 0);
}

ButtonRow::~ButtonRow()
{
    // The layout owns its items, and QLayout does not delete them for a subclass. takeAt returns
    // null once the list is empty, which ends the loop. Deleting a widget's item leaves the widget
    // itself alive.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void ButtonRow::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int ButtonRow::count() const
{
    return static_cast<int>(items_.size());
}

QLayoutItem* ButtonRow::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index out of range must
    // give null and not fail.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ButtonRow::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations ButtonRow::expandingDirections() const
{
    return widths_ == Widths::equal ? Qt::Horizontal : Qt::Orientations();
}

QList<QLayoutItem*> ButtonRow::shown() const
{
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            shown.append(item);
        }
    }
    return shown;
}

int ButtonRow::gap() const
{
    // Qt can report a negative spacing when the style has no single value. Taken as it is, it
    // would make the items overlap.
    return std::max(0, spacing());
}

int ButtonRow::neededWidth(const QLayoutItem* item) const
{
    // An item without a widget, such as a spacer, or with another kind of widget makes the cast
    // null and falls through to its size hint.
    if (const auto* button = fitByText_ ? qobject_cast<const AppButton*>(item->widget()) : nullptr) {
        return button->wholeTextWidth();
    }
    return item->sizeHint().width();
}

int ButtonRow::rowWidth(const QList<QLayoutItem*>& items) const
{
    if (items.isEmpty()) {
        return 0;
    }
    int width = gap() * static_cast<int>(items.size() - 1);
    int widest = 0;
    for (const QLayoutItem* item : items) {
        width += neededWidth(item);
        widest = std::max(widest, neededWidth(item));
    }
    // Equal shares must each hold the widest item: hints of 80 and 120 with a gap of 8 need 248,
    // not 208. When fitting by text the plain sum is kept, because setGeometry may then give a
    // long button more than its share.
    if (widths_ == Widths::equal && !fitByText_) {
        width = widest * static_cast<int>(items.size()) + gap() * static_cast<int>(items.size() - 1);
    }
    return width;
}

bool ButtonRow::fitsInRow(int width) const
{
    const QMargins margins = contentsMargins();
    // `width` is the outer width. The margins come off here, so callers must pass it with the
    // margins still included.
    return rowWidth(shown()) <= width - margins.left() - margins.right();
}

int ButtonRow::heightForWidth(int width) const
{
    const QList<QLayoutItem*> items = shown();
    const QMargins margins = contentsMargins();
    int height = 0;
    if (fitsInRow(width)) {
        for (const QLayoutItem* item : items) {
            height = std::max(height, item->sizeHint().height());
        }
    } else {
        for (const QLayoutItem* item : items) {
            height += item->sizeHint().height();
        }
        // With no items this branch is reached only when the width is below the margins. The max
        // then keeps the gap count from becoming -1.
        height += gap() * static_cast<int>(std::max<qsizetype>(0, items.size() - 1));
    }
    return height + margins.top() + margins.bottom();
}

QSize ButtonRow::sizeHint() const
{
    const QList<QLayoutItem*> items = shown();
    const QMargins margins = contentsMargins();
    int height = 0;
    for (const QLayoutItem* item : items) {
        height = std::max(height, item->sizeHint().height());
    }
    // The preferred size is always that of the single row. A narrower width gets its height from
    // heightForWidth.
    return {rowWidth(items) + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize ButtonRow::minimumSize() const
{
    // Stacked, it is as narrow as its widest item; side by side, as low as
    // its highest (its height at a width comes from heightForWidth).
    const QList<QLayoutItem*> items = shown();
    const QMargins margins = contentsMargins();
    int widest = 0;
    int highest = 0;
    for (const QLayoutItem* item : items) {
        widest = std::max(widest, item->minimumSize().width());
        highest = std::max(highest, item->sizeHint().height());
    }
    return {widest + margins.left() + margins.right(), highest + margins.top() + margins.bottom()};
}

void ButtonRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shown();
    // Set before the early return, so isStacked follows the latest geometry even when no item is
    // shown.
    stacked_ = !fitsInRow(rect.width());
    if (items.isEmpty()) {
        return;
    }
    const bool rightToLeft = parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    const auto place = [&](QLayoutItem* item, int left, int top, int width, int height) {
        // Reflects the item within the area: in an area from 0 to 299, an item at 200 with width
        // 100 moves to x = 0. The -1 is there because QRect::right() is the last pixel inside the
        // rectangle.
        const int x = rightToLeft ? area.left() + area.right() - (left + width - 1) : left;
        item->setGeometry(QRect(x, top, width, height));
    };
    if (stacked_) {
        int top = area.top();
        for (QLayoutItem* item : items) {
            const QSize hint = item->sizeHint();
            const int width = widths_ == Widths::equal ? area.width() : std::min(hint.width(), area.width());
            // right() + 1 is the edge just past the area, so natural widths line up at the row's
            // end and full widths start at its left.
            place(item, area.right() + 1 - width, top, width, hint.height());
            top += hint.height() + gap();
        }
        return;
    }
    const int count = static_cast<int>(items.size());
    if (widths_ == Widths::equal) {
        const int room = area.width() - gap() * (count - 1);
        // Equal shares; fitted by text, a button short of its text's width
        // takes it and the others share the rest.
        std::vector<int> widths(static_cast<std::size_t>(count), room / count);
        // For example, an area of 300 with gaps of 10 and three buttons leaves room for 280, a
        // share of 93. If they need 120, 60 and 60, the first takes 120 and the other two get 160
        // / 2 = 80 each.
        if (fitByText_) {
            int rest = room;
            int sharing = count;
            for (int i = 0; i < count; ++i) {
                const int needed = neededWidth(items[i]);
                if (needed > room / count) {
                    widths[static_cast<std::size_t>(i)] = needed;
                    rest -= needed;
                    --sharing;
                }
            }
            for (int i = 0; i < count && sharing > 0; ++i) {
                if (neededWidth(items[i]) <= room / count) {
                    widths[static_cast<std::size_t>(i)] = rest / sharing;
                }
            }
        }
        int left = area.left();
        for (int i = 0; i < count; ++i) {
            // The last one takes the pixels the division leaves.
            const int width = i == count - 1 ? area.right() + 1 - left : widths[static_cast<std::size_t>(i)];
            const int height = std::min(items[i]->sizeHint().height(), area.height());
            place(items[i], left, area.top() + (area.height() - height) / 2, width, height);
            left += width + gap();
        }
        return;
    }
    // Counting back from the edge packs the row at its end. With fitByText_ off, an area from 0 to
    // 299, hints of 80 and 120 and a gap of 8, it starts at 92 and ends on pixel 299.
    int left = area.right() + 1 - rowWidth(items);
    for (QLayoutItem* item : items) {
        const QSize hint = item->sizeHint();
        place(item, left, area.top() + (area.height() - hint.height()) / 2, hint.width(), hint.height());
        left += hint.width() + gap();
    }
}

} // namespace veldrun
