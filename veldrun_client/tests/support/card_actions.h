#pragma once
// The buttons of a card in a list drawn by a CardListDelegate, as the
// delegate lays them out on screen.

#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QListView>
#include <QStyleOptionViewItem>

#include <vector>

namespace veldrun::testing {

inline std::vector<CardListDelegate::Action> cardActions(QListView* view, const CardListDelegate& cards, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.rect = view->visualRect(index);
    return cards.actionsAt(option, index);
}

} // namespace veldrun::testing
