/*
 * Turns past sessions into values by model role and draws them back as cards.
 * trainingHistoryRowData is the giving side: it works out a session's figures and hands out the
 * one asked for. historyRowOf is the taking side, gathering those roles from an index into one
 * struct, so the delegate needs the index and never the session itself. Measuring and painting
 * both start from that struct, so a row's height comes from the same figures that are drawn in it.
 */
#include "veldrun_client/src/pages/history/training_history_delegate.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/chart/training_session_card.h"
#include "veldrun_client/src/model/training/training_session_model.h"

#include <QPainter>
#include <QStyle>

namespace veldrun {

QVariant trainingHistoryRowData(const TrainingSessionModel& session, int role)
{
    // The id is not one of the figures, so it is answered before they are worked out.
    if (role == HistoryIdRole) {
        return QString::fromStdString(session.id());
    }
    // Worked out afresh on each call, nothing is kept between roles.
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

namespace {

// A role the model leaves unanswered arrives as an invalid QVariant, which reads here as an empty
// string or false.
HistoryRowFigures historyRowOf(const QModelIndex& index)
{
    return {
        .title = index.data(HistoryTitleRole).toString(),
        .time = index.data(HistoryTimeRole).toString(),
        .kind = index.data(HistoryKindRole).toString(),
        .rate = index.data(HistoryRateRole).toString(),
        .amount = index.data(HistoryAmountRole).toString(),
        .up = index.data(HistoryUpRole).toBool(),
        .settled = index.data(HistorySettledRole).toBool(),
    };
}

} // namespace

void TrainingHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    toolkit::guard(
        [&] {
            // Hover needs only the mouse. The focus mark needs three things at once: focus,
            // selection and keyboard marks being shown.
            const TrainingSessionCard::State state{
                .hovered = option.state.testFlag(QStyle::State_MouseOver),
                .focused =
                    option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_Selected) &&
                    toolkit::keyboardMarksShown(),
            };
            TrainingSessionCard::paint(*painter, option.rect, historyRowOf(index), option.palette, option.font, state);
        },
        [](const QString&) {});
}

QSize TrainingHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Stays 0 if the measuring does not get through, and the row then takes no height.
    int height = 0;
    toolkit::guard([&] { height = TrainingSessionCard::height(option.font, option.rect.width(), historyRowOf(index)); },
                   [](const QString&) {});
    return {option.rect.width(), height};
}

QRect TrainingHistoryDelegate::placeCard(const QRect& row, const QModelIndex& /*index*/) const
{
    return TrainingSessionCard::cardIn(row);
}

int TrainingHistoryDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Measured at the width of the content area, which is cut out of the row's rectangle, not at
    // the row's full width.
    return trainingSessionRowHeight(option.font, TrainingSessionCard::contentIn(option.rect).width(),
                                    historyRowOf(index));
}

void TrainingHistoryDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    paintTrainingSessionRow(painter, content, historyRowOf(index), option.palette, option.font);
}

} // namespace veldrun
