/*
 * Places items from left to right and starts a new row when the next one does not fit. The same
 * routine, arrange, measures for heightForWidth and places for setGeometry, so both follow the
 * same breaks. The layout owns its items from addItem until takeAt hands them out.
 */
#include "toolkit/src/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace toolkit {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent),
      horizontalSpacing_(horizontalSpacing),
      verticalSpacing_(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::setSpacings(int horizontal, int vertical)
{
    if (horizontal == horizontalSpacing_ && vertical == verticalSpacing_) {
        return;
    }
    horizontalSpacing_ = horizontal;
    verticalSpacing_ = vertical;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// Rows can break between any two items, so the largest single item sets the minimum.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), std::max(0, area.width()));
        // In an area 100 wide with spacing 10, items of 60 and 50 do not share a row: the second
        // would end at 120. The first item of a row never wraps, so no empty row appears.
        if (x > area.x() && x + width > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + verticalSpacing_;
            rowHeight = 0;
        }
        // A piece whose text wraps is as high as it needs at its width.
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), QSize(width, height)));
        }
        x += width + horizontalSpacing_;
        rowHeight = std::max(rowHeight, height);
    }
    const QMargins margins = contentsMargins();
    // Counted from the top of rect, so both margins are included.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace toolkit
