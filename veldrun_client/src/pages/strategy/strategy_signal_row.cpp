/*
 * Turns one strategy signal into a painted row: setSignal caches the texts and two flags, and
 * painting and measuring work from that cache alone. nameWidth is the shared measure:
 * heightForWidth wraps the name with it and paintEvent draws with it, so the height a layout
 * grants matches what is painted. Changes to fonts, gaps or paddings must go into both methods
 * together.
 */
#include "veldrun_client/src/pages/strategy/strategy_signal_row.h"

#include "veldrun_client/src/pages/strategy/strategy_figures.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QPainter>

#include <algorithm>

namespace veldrun {

StrategySignalRow::StrategySignalRow(const PageContext& context, QWidget* parent) : RoundedPanel(context, 12, parent)
{
    setObjectName(QStringLiteral("strategySignalRow"));
    setClickable(true);
    // The base panel paints first, so a transparent fill lets the ground behind the row show
    // through.
    setFill([](const QRectF&, const QPalette&) { return QBrush(Qt::transparent); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StrategySignalRow::setSignal(const StrategySignalItem& signal)
{
    code_ = QString::fromStdString(signal.tsCode());
    name_ = QString::fromStdString(signal.stockName());
    // Zero counts as not up: it gets no plus sign and takes kDetailLoss.
    up_ = signal.pctChg() > 0;
    buy_ = signal.signalType() == "BUY";
    change_ = (up_ ? QStringLiteral("+") : QString()) + detailFixed(signal.pctChg(), 2) + QLatin1Char('%');
    // A longer name or wider change text can alter the wrapped height, so the layout is told as
    // well as the painter.
    updateGeometry();
    update();
}

QColor StrategySignalRow::changeColor() const
{
    return up_ ? kDetailGain : kDetailLoss;
}

// Takes side paddings, badge, change text and two gaps off the row. With designPx at one to one, a
// 300 wide row and a 60 wide change leave 300 - 16 - 36 - 12 - 60 - 12 = 164. The floor of 1 keeps
// the width positive in very narrow rows.
int StrategySignalRow::nameWidth(int width) const
{
    const int content = width - 2 * designPx(8);
    const int changeWidth = QFontMetrics(designFont(font(), 15, 700)).horizontalAdvance(change_);
    return std::max(1, content - designPx(36) - designPx(12) - changeWidth - designPx(12));
}

int StrategySignalRow::heightForWidth(int width) const
{
    const int name = PaintedLines::height(designFont(font(), 15, 700), nameWidth(width), name_);
    const int code = QFontMetrics(designFont(font(), 12, 400)).height();
    return std::max(designPx(36), name + designPx(2) + code) + 2 * designPx(10);
}

QSize StrategySignalRow::sizeHint() const
{
    return {300, heightForWidth(width() > 0 ? width() : 300)};
}

void StrategySignalRow::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(8), designPx(10), -designPx(8), -designPx(10));
    // The badge follows buy_ and the figure follows up_, so a buy signal on a falling stock shows
    // both colours.
    const QColor tone = buy_ ? kDetailGain : kDetailLoss;

    const int badge = designPx(36);
    const QRectF badgeBox(content.left(), content.center().y() - badge / 2.0, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tinted(tone, 0.12f));
    painter.drawRoundedRect(badgeBox, designPx(8), designPx(8));
    MaterialIcons::paint(painter, buy_ ? material_icons::arrowUpward : material_icons::arrowDownward, badgeBox,
                         designPx(20), tone);

    const QFont changeFont = designFont(font(), 15, 700);
    const int changeWidth = QFontMetrics(changeFont).horizontalAdvance(change_);
    painter.setFont(changeFont);
    painter.setPen(changeColor());
    // QRect::right() is the last pixel inside, hence the + 1 to end the text flush with the
    // content edge.
    painter.drawText(QRect(content.right() + 1 - changeWidth, content.top(), changeWidth, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter, change_);

    const int left = content.left() + badge + designPx(12);
    const int width = nameWidth(this->width());
    const QFont nameFont = designFont(font(), 15, 700);
    const QFont codeFont = designFont(font(), 12, 400);
    const int nameHeight = PaintedLines::height(nameFont, width, name_);
    const int codeHeight = QFontMetrics(codeFont).height();
    const int top = content.center().y() - (nameHeight + designPx(2) + codeHeight) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    PaintedLines::paint(painter, QRect(left, top, width, nameHeight), nameFont, Qt::AlignLeft, name_);
    painter.setFont(codeFont);
    painter.setPen(lkThemeOf(palette()).dimText());
    painter.drawText(QRect(left, top + nameHeight + designPx(2), width, codeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     code_);
}

// A new width may need another height.
void StrategySignalRow::resizeEvent(QResizeEvent* event)
{
    RoundedPanel::resizeEvent(event);
    // Asking only on a mismatch keeps a settled row from triggering another layout pass on each
    // resize.
    if (heightForWidth(width()) != height()) {
        updateGeometry();
    }
}

} // namespace veldrun
