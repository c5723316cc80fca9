#pragma once
// A past session of the history list on the card the training centre shows
// too (chart/training_session_card.h), read from model roles.

#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QVariant>

namespace veldrun {

class TrainingSessionModel;

// What a history row shows, by model role.
enum TrainingHistoryRole {
    HistoryTitleRole = Qt::DisplayRole,
    HistoryIdRole = Qt::UserRole + 1,
    // Local "yyyy-MM-dd HH:mm".
    HistoryTimeRole,
    HistoryKindRole,
    HistoryRateRole,
    HistoryAmountRole,
    HistoryUpRole,
    // false: no final total, the figures read "--" in grey.
    HistorySettledRole,
};

// The value of `role` for `session` (for a ListModelAdapter).
[[nodiscard]] QVariant trainingHistoryRowData(const TrainingSessionModel& session, int role);

class TrainingHistoryDelegate : public CardListDelegate {
    Q_OBJECT
public:
    using CardListDelegate::CardListDelegate;

    // The whole row: the card in its margins.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    [[nodiscard]] QRect placeCard(const QRect& row, const QModelIndex& index) const override;
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override;
};

} // namespace veldrun
