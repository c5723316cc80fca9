/*
 * Measures and paints one past training session as a card in a list. A row's box is narrowed
 * twice, by the margins to the card and by the padding to the content, where the text goes in two
 * columns. The list needs height() first, for a row of the width it will paint, and then paint()
 * with a box of that height. Measuring and painting share the fonts, the column widths and the
 * time line's text, so a change to the lines or gaps of one must be made in the other, or text
 * will overflow or leave a hole.
 */
#include "veldrun_client/src/chart/training_session_card.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// Design sizes of the row; the gaps between its lines (4 under the title,
// 2 under the time and under the rate) are heights.
constexpr double kSessionTitleText = 16.0;
constexpr double kSessionSmallText = 12.0;
constexpr double kSessionRateText = 18.0;
constexpr double kSessionAmountText = 14.0;
constexpr double kSessionTitleGap = 4.0;
constexpr double kSessionLineGap = 2.0;
constexpr double kSessionColumnGap = 12.0;

struct SessionFonts {
    QFont title;
    QFont small;
    QFont rate;
    QFont amount;
};

SessionFonts sessionFonts(const QFont& base)
{
    return {designFont(base, kSessionTitleText, 700), designFont(base, kSessionSmallText, 400),
            designFont(base, kSessionRateText, 700), designFont(base, kSessionAmountText, 500)};
}

// The figures' column takes what they need, rounded up so they are never
// cut; the rest, less the gap, is the left's.
int resultWidth(const SessionFonts& fonts, const HistoryRowFigures& row)
{
    return static_cast<int>(std::ceil(std::max(QFontMetricsF(fonts.rate).horizontalAdvance(row.rate),
                                               QFontMetricsF(fonts.amount).horizontalAdvance(row.amount))));
}

int leftWidth(const SessionFonts& fonts, int width, const HistoryRowFigures& row)
{
    // With 300 px of content, figures 80 px wide and a gap of 12 px, the left column gets 208 px.
    // The floor of 1 keeps the wrapping width positive when the figures take up the whole row.
    return std::max(1, width - resultWidth(fonts, row) - designPx(kSessionColumnGap));
}

QString timeLine(const HistoryRowFigures& row)
{
    return S::current().trainingTime() + QStringLiteral(": ") + row.time;
}

} // namespace

int trainingSessionRowHeight(const QFont& base, int width, const HistoryRowFigures& row)
{
    const SessionFonts fonts = sessionFonts(base);
    const PageMetrics metrics;
    const int left = leftWidth(fonts, width, row);
    // Title, time and kind are measured as wrapped in the left column, with the same two gaps
    // paintTrainingSessionRow() puts between them.
    const int leftHeight = PaintedLines::height(fonts.title, left, row.title) +
        PaintedLines::height(fonts.small, left, timeLine(row)) + PaintedLines::height(fonts.small, left, row.kind) +
        metrics.hi(kSessionTitleGap) + metrics.hi(kSessionLineGap);
    // The figures count as one line each, since their column is at least as wide as the longer of
    // them.
    const int right =
        QFontMetrics(fonts.rate).height() + metrics.hi(kSessionLineGap) + QFontMetrics(fonts.amount).height();
    return std::max(leftHeight, right);
}

void paintTrainingSessionRow(QPainter& painter, const QRect& content, const HistoryRowFigures& row,
                             const QPalette& palette, const QFont& base)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const SessionFonts fonts = sessionFonts(base);
    QColor result = row.up ? training_colors::gain : training_colors::loss;
    // An unsettled session has no gain or loss to show, so grey replaces the colour picked from
    // `up`.
    if (!row.settled) {
        result = lkThemeOf(palette).grey();
    }

    const int figuresWidth = resultWidth(fonts, row);
    const PageMetrics metrics;
    const int lineGap = metrics.hi(kSessionLineGap);
    const int rateHeight = QFontMetrics(fonts.rate).height();
    const int amountHeight = QFontMetrics(fonts.amount).height();
    // Centres the two figures against the left column: in 80 px of content, lines of 24 and 18 px
    // with a gap of 2 take 44, so they start 18 px down.
    const int resultTop = content.top() + (content.height() - rateHeight - lineGap - amountHeight) / 2;
    // QRect::right() is the last pixel inside, hence the + 1: content from 0 and 300 px wide has
    // right() 299, and figures of 80 px start at 220. bottom() below needs the same correction.
    const QRect rateBox(content.right() + 1 - figuresWidth, resultTop, figuresWidth, rateHeight);
    painter.setPen(result);
    PaintedLines::paint(painter, rateBox, fonts.rate, Qt::AlignRight, row.rate);
    PaintedLines::paint(painter, QRect(rateBox.left(), rateBox.bottom() + 1 + lineGap, figuresWidth, amountHeight),
                        fonts.amount, Qt::AlignRight, row.amount);

    const int left = leftWidth(fonts, content.width(), row);
    int top = content.top();
    painter.setPen(palette.color(QPalette::WindowText));
    // The box gives only the place and the wrapping width, its height being 0. The height paint()
    // returns moves `top` on, so a title that wraps pushes the time and the kind down.
    top += PaintedLines::paint(painter, QRect(content.left(), top, left, 0), fonts.title, Qt::AlignLeft, row.title) +
        metrics.hi(kSessionTitleGap);
    painter.setPen(lkThemeOf(palette).grey());
    top += PaintedLines::paint(painter, QRect(content.left(), top, left, 0), fonts.small, Qt::AlignLeft,
                               timeLine(row)) +
        lineGap;
    PaintedLines::paint(painter, QRect(content.left(), top, left, 0), fonts.small, Qt::AlignLeft, row.kind);
}

QMargins TrainingSessionCard::margins()
{
    const PageMetrics metrics;
    return metrics.margins(16, 8, 16, 8);
}

int TrainingSessionCard::padding()
{
    return PageMetrics().wi(16);
}

CardShadow TrainingSessionCard::shadow()
{
    return {QColor(0, 0, 0, 13), 4, 10};
}

QColor TrainingSessionCard::fill(const QPalette& palette)
{
    return isDarkPalette(palette) ? QColor(0xFF212121u) : QColor(Qt::white);
}

int TrainingSessionCard::height(const QFont& base, int rowWidth, const HistoryRowFigures& figures)
{
    const QMargins around = margins();
    // Must take off exactly what contentIn() does, or the text would wrap differently from how it
    // was measured. With units equal to pixels, a row of 400 leaves 400 - 32 - 32 = 336 for the
    // content, and the height is 16 + 32 = 48 more than the text's.
    const int content = rowWidth - around.left() - around.right() - 2 * padding();
    return around.top() + around.bottom() + 2 * padding() + trainingSessionRowHeight(base, content, figures);
}

QRect TrainingSessionCard::cardIn(const QRect& row)
{
    return row.marginsRemoved(margins());
}

QRect TrainingSessionCard::contentIn(const QRect& row)
{
    const int inside = padding();
    return cardIn(row).adjusted(inside, inside, -inside, -inside);
}

void TrainingSessionCard::paint(QPainter& painter, const QRect& row, const HistoryRowFigures& figures,
                                const QPalette& palette, const QFont& base, State state)
{
    // The clip and the antialiasing hint belong to the card alone; they are undone before the text
    // is painted, and the second pair keeps the text's pens from reaching the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow in the row's margins, clipped to the row.
    painter.setClipRect(row, Qt::IntersectClip);
    const QRectF card = QRectF(cardIn(row));
    // The shadow goes first so that the card's fill covers the part of it under the card.
    paintCardShadow(painter, card, kRadius, shadow());
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, fill(palette));
    if (state.hovered || state.pressed) {
        QColor tint = palette.color(QPalette::WindowText);
        // Pressed wins over hovered, as a pressed card is usually under the pointer too. The tint
        // lies over the fill but under the text, which keeps its full colour.
        tint.setAlphaF(state.pressed ? 0.06f : 0.03f);
        painter.fillPath(shape, tint);
    }
    if (state.focused) {
        // The keyboard's mark.
        QColor ring = palette.color(QPalette::Highlight);
        ring.setAlphaF(0.8f);
        // The stroke is centred on the card's edge, so 0.75 px of the ring falls outside the card,
        // in the row's margins.
        painter.setPen(QPen(ring, 1.5));
        painter.drawPath(shape);
    }
    painter.restore();
    painter.save();
    paintTrainingSessionRow(painter, contentIn(row), figures, palette, base);
    painter.restore();
}

} // namespace veldrun
