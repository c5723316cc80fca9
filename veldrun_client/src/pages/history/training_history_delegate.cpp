#include "veldrun_client/src/pages/history/training_history_delegate.h"

#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/chart/training_session_row.h"
#include "veldrun_client/src/model/training/training_session_model.h"

#include <QPainter>

namespace veldrun {

QVariant trainingHistoryRowData(const TrainingSessionModel& session, int role)
{
    if (role == HistoryIdRole) {
        return QString::fromStdString(session.id());
    }
    const HistoryRowFigures figures = historyRowFigures(session);
    switch (role) {
    case HistoryTitleRole:
    case Qt::ToolTipRole:
        return figures.title;
    case HistoryTimeRole:
        return figures.time;
    case HistoryKindRole:
        return figures.kind;
    case HistoryRateRole:
        return figures.rate;
    case HistoryAmountRole:
        return figures.amount;
    case HistoryUpRole:
        return figures.up;
    case HistorySettledRole:
        return figures.settled;
    default:
        return {};
    }
}

int TrainingHistoryDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    return trainingSessionRowHeight(option.font);
}

void TrainingHistoryDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const HistoryRowFigures row{
        .title = index.data(HistoryTitleRole).toString(),
        .time = index.data(HistoryTimeRole).toString(),
        .kind = index.data(HistoryKindRole).toString(),
        .rate = index.data(HistoryRateRole).toString(),
        .amount = index.data(HistoryAmountRole).toString(),
        .up = index.data(HistoryUpRole).toBool(),
        .settled = index.data(HistorySettledRole).toBool(),
    };
    paintTrainingSessionRow(painter, content, row, option.palette, option.font);
}

} // namespace veldrun
