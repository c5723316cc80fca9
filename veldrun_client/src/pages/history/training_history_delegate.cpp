#include "veldrun_client/src/pages/history/training_history_delegate.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QPainter>

#include <algorithm>

namespace veldrun {

namespace {

// Design sizes of the centre's history row; the gaps between its lines
// (4 under the title, 2 under the time and under the rate) are heights.
constexpr double kHistoryTitleText = 16.0;
constexpr double kHistorySmallText = 12.0;
constexpr double kHistoryRateText = 18.0;
constexpr double kHistoryAmountText = 14.0;
constexpr double kHistoryTitleGap = 4.0;
constexpr double kHistoryLineGap = 2.0;
constexpr double kHistoryColumnGap = 12.0;

struct HistoryFonts {
    QFont title;
    QFont small;
    QFont rate;
    QFont amount;
};

HistoryFonts historyFonts(const QFont& base)
{
    return {designFont(base, kHistoryTitleText, 700), designFont(base, kHistorySmallText, 400),
            designFont(base, kHistoryRateText, 700), designFont(base, kHistoryAmountText, 500)};
}

// Draws `text` in one line of `box`, cut with an ellipsis.
void drawLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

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
        return S::current().trainingTime() + QStringLiteral(": ") + figures.time;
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
    const HistoryFonts fonts = historyFonts(option.font);
    const PageMetrics metrics;
    const int left = QFontMetrics(fonts.title).height() + 2 * QFontMetrics(fonts.small).height() +
        metrics.hi(kHistoryTitleGap) + metrics.hi(kHistoryLineGap);
    const int right =
        QFontMetrics(fonts.rate).height() + metrics.hi(kHistoryLineGap) + QFontMetrics(fonts.amount).height();
    return std::max(left, right);
}

void TrainingHistoryDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const HistoryFonts fonts = historyFonts(option.font);
    QColor result = index.data(HistoryUpRole).toBool() ? training_colors::gain : training_colors::loss;
    if (!index.data(HistorySettledRole).toBool()) {
        result = option.palette.color(QPalette::PlaceholderText);
    }
    const QString rate = index.data(HistoryRateRole).toString();
    const QString amount = index.data(HistoryAmountRole).toString();

    // The result column takes what its figures need; the rest is the left's.
    const int resultWidth = std::max(QFontMetrics(fonts.rate).horizontalAdvance(rate),
                                     QFontMetrics(fonts.amount).horizontalAdvance(amount));
    const PageMetrics metrics;
    const int lineGap = metrics.hi(kHistoryLineGap);
    const int rateHeight = QFontMetrics(fonts.rate).height();
    const int amountHeight = QFontMetrics(fonts.amount).height();
    const int resultTop = content.top() + (content.height() - rateHeight - lineGap - amountHeight) / 2;
    const QRect rateBox(content.right() + 1 - resultWidth, resultTop, resultWidth, rateHeight);
    drawLine(painter, rateBox, rate, fonts.rate, result, Qt::AlignRight);
    drawLine(painter, QRect(rateBox.left(), rateBox.bottom() + 1 + lineGap, resultWidth, amountHeight), amount,
             fonts.amount, result, Qt::AlignRight);

    const int leftWidth = std::max(0, rateBox.left() - designPx(kHistoryColumnGap) - content.left());
    const int titleHeight = QFontMetrics(fonts.title).height();
    const int smallHeight = QFontMetrics(fonts.small).height();
    const QColor grey = option.palette.color(QPalette::PlaceholderText);
    QRect line(content.left(), content.top(), leftWidth, titleHeight);
    drawLine(painter, line, index.data(HistoryTitleRole).toString(), fonts.title,
             option.palette.color(QPalette::WindowText), Qt::AlignLeft);
    line = QRect(content.left(), line.bottom() + 1 + metrics.hi(kHistoryTitleGap), leftWidth, smallHeight);
    drawLine(painter, line, index.data(HistoryTimeRole).toString(), fonts.small, grey, Qt::AlignLeft);
    line.moveTop(line.bottom() + 1 + lineGap);
    drawLine(painter, line, index.data(HistoryKindRole).toString(), fonts.small, grey, Qt::AlignLeft);
}

} // namespace veldrun
