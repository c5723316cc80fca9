/*
 * Paints the strategy and signal cards and a clickable text link. Each card's setter copies the
 * model's values into plain texts and flags, then asks for a new layout and a repaint; painting
 * works from those copies and the model is not needed again. Labels that depend on the language
 * are looked up when they are measured or painted. Heights are computed apart from painting, in
 * extraHeight and heightForWidth, with the same fonts, margins and column widths, so a change to
 * one side has to be made on the other too.
 */
#include "veldrun_client/src/pages/strategy/lab_cards.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

// `text` cut to at most two lines of `width` with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    // A text that fits stays without a line break; a longer one gets exactly one added.
    // LabSignalCard's painting tells one line from two by that.
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    // The first line takes what fits (at a word when it can), the second the rest.
    int cut = text.size();
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > width) {
        --cut;
    }
    // The search starts at the cut itself, so a word that just fits is kept. If "Alpha Beta" fits
    // but not the space after it, cut is 10, the space is found at 10 and the second line starts
    // with "Gamma". A name without spaces is cut between characters.
    const int space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0 && cut < text.size()) {
        cut = space + 1;
    }
    return text.left(cut).trimmed() + QLatin1Char('\n') +
        PaintedLines::elided(metrics, text.mid(cut).trimmed(), width);
}

} // namespace

// --- LabStrategyCard --------------------------------------------------------------

LabStrategyCard::LabStrategyCard(const PageContext& context, QWidget* parent) : RoundedPanel(context, 16, parent)
{
    setObjectName(QStringLiteral("strategyCard"));
    setClickable(true);
    setBorder(&cardBorder);
}

void LabStrategyCard::setStrategy(const StrategyBriefModel& strategy, const QString& winRate)
{
    // The win rate arrives as finished text and is shown as given. The tooltip carries the full
    // name because the card paints it on one line, elided. New texts may wrap differently, hence
    // updateGeometry besides update.
    id_ = QString::fromStdString(strategy.id());
    name_ = QString::fromStdString(strategy.name());
    winRate_ = winRate;
    signalCount_ = strategy.signalCount();
    glyph_ = strategyGlyph(QString::fromStdString(strategy.iconName()));
    setToolTip(name_);
    updateGeometry();
    update();
}

void LabStrategyCard::changeEvent(QEvent* event)
{
    // The labels are looked up anew on each call, so no stored text goes stale, but a longer
    // translation can wrap to more lines and alter the height the card needs.
    if (event->type() == QEvent::LanguageChange) {
        updateGeometry();
    }
    RoundedPanel::changeEvent(event);
}

QString LabStrategyCard::winRateText() const
{
    return S::current().winRate() + QStringLiteral(": ") + winRate_;
}

QString LabStrategyCard::signalCountText() const
{
    return S::current().signalCount(static_cast<int>(signalCount_));
}

namespace {

// These fonts serve both extraHeight and paintEvent; a size set in only one of the two would make
// the measured height wrong.
QFont labRateFont(const QFont& base)
{
    return designFont(base, 12, 600);
}
QFont labNameFont(const QFont& base)
{
    return designFont(base, 15, 700);
}
QFont labSmallFont(const QFont& base)
{
    return designFont(base, 12, 400);
}

} // namespace

// The height needed beyond a card whose win rate fits beside the tile and whose signal count takes
// one line. In design sizes, a width of 160 leaves 132 inside and 88 for the rate. A rate 45 high
// adds 45 - 36 = 9, and a count of 30 instead of 15 adds 15, so the result is 24.
int LabStrategyCard::extraHeight(int width) const
{
    const int inner = std::max(1, width - 2 * designPx(14));
    const int tile = designPx(36);
    const int rate = PaintedLines::height(labRateFont(font()), std::max(1, inner - tile - designPx(8)), winRateText());
    const QFont smallFont = labSmallFont(font());
    return std::max(0, rate - tile) +
        PaintedLines::height(smallFont, inner, signalCountText()) - QFontMetrics(smallFont).height();
}

void LabStrategyCard::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(14), designPx(14), -designPx(14), -designPx(14));
    const QColor primary = palette().color(QPalette::Link);

    const int tile = designPx(36);
    paintStrategyTile(painter, QRectF(content.left(), content.top(), tile, tile), glyph_, primary);
    const QFont rateFont = labRateFont(font());
    const int rateLeft = content.left() + tile + designPx(8);
    const int rateWidth = std::max(1, content.right() + 1 - rateLeft);
    // A rate lower than the tile is centred on it; a taller one starts at the content's top and
    // grows downwards, by the amount extraHeight allows for.
    const int rateHeight = PaintedLines::height(rateFont, rateWidth, winRateText());
    painter.setPen(kLabGain);
    PaintedLines::paint(painter,
                        QRect(rateLeft, content.top() + std::max(0, (tile - rateHeight) / 2), rateWidth, rateHeight),
                        rateFont, Qt::AlignRight, winRateText());

    const QFont nameFont = labNameFont(font());
    const QFont smallFont = labSmallFont(font());
    const int nameHeight = QFontMetrics(nameFont).height();
    const int countHeight = PaintedLines::height(smallFont, content.width(), signalCountText());
    // The lower part is laid out from the bottom up: the count ends at the content's edge and the
    // name sits above it. Spare height therefore gathers between the tile and the name.
    const int countTop = content.bottom() + 1 - countHeight;
    const int nameTop = countTop - designPx(4) - nameHeight;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(content.left(), nameTop, content.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     PaintedLines::elided(QFontMetrics(nameFont), name_, content.width()));
    painter.setPen(lkThemeOf(palette()).grey());
    PaintedLines::paint(painter, QRect(content.left(), countTop, content.width(), countHeight), smallFont,
                        Qt::AlignLeft, signalCountText());
}

// --- LabSignalCard ----------------------------------------------------------------

LabSignalCard::LabSignalCard(const PageContext& context, QWidget* parent) : RoundedPanel(context, 16, parent)
{
    setObjectName(QStringLiteral("signalCard"));
    setClickable(true);
    setBorder(&cardBorder);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LabSignalCard::setSignal(const TradeSignalModel& signal)
{
    code_ = QString::fromStdString(signal.tsCode());
    stockName_ = QString::fromStdString(signal.stockName());
    strategy_ = QString::fromStdString(signal.strategyName());
    change_ = CommonUtil::formatPercent(signal.pctChg());
    // A change of exactly 0 is not up and takes the loss colour. The direction is separate and
    // comes from the signal type, where everything but the exact "BUY" counts as bearish; a
    // bullish signal can thus stand beside a loss-coloured change.
    up_ = signal.pctChg() > 0;
    buy_ = signal.signalType() == "BUY";
    date_ = localDateText(signal.addedAt());
    setToolTip(stockName_ + QStringLiteral(" (") + code_ + QLatin1Char(')'));
    updateGeometry();
    update();
}

QColor LabSignalCard::changeColor() const
{
    return up_ ? kLabGain : kLabLoss;
}

QString LabSignalCard::directionText() const
{
    return buy_ ? S::current().bullishSignal() : S::current().bearishSignal();
}

QColor LabSignalCard::directionColor() const
{
    return buy_ ? kLabGain : kLabLoss;
}

QSize LabSignalCard::sizeHint() const
{
    return {300, heightForWidth(300)};
}

int LabSignalCard::rightWidth(int width) const
{
    // As wide as the longer of strategy and date, but at most two fifths of the content, so that a
    // long strategy name wraps instead of crowding out the stock. A content width of 274 gives a
    // limit of 109.
    return std::min(std::max(QFontMetrics(designFont(font(), 13, 700)).horizontalAdvance(strategy_),
                             QFontMetrics(designFont(font(), 11, 400)).horizontalAdvance(date_)),
                    width * 2 / 5);
}

int LabSignalCard::heightForWidth(int width) const
{
    const int name = QFontMetrics(designFont(font(), 15, 700)).height();
    const int small = QFontMetrics(designFont(font(), 12, 500)).height();
    const int content = std::max(1, width - designPx(14) - designPx(12));
    const int right = PaintedLines::height(designFont(font(), 13, 700), std::max(1, rightWidth(content)), strategy_) +
        designPx(4) + QFontMetrics(designFont(font(), 11, 400)).height();
    // The stock name is counted with two lines even when it needs one, so its length does not
    // alter the card's height. A strategy name that wraps often enough does.
    return std::max({designPx(48), 2 * name + designPx(4) + small, right}) + 2 * designPx(12);
}

void LabSignalCard::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(14), designPx(12), -designPx(12), -designPx(12));
    const QColor grey = lkThemeOf(palette()).grey();

    // The change in a tinted circle.
    const int circle = designPx(52);
    const QRectF circleBox(content.left(), content.center().y() - circle / 2.0, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tinted(changeColor(), 0.12f));
    painter.drawEllipse(circleBox);
    QFont changeFont = designFont(font(), 11, 700);
    const int inner = circle - designPx(6);
    // The text shrinks a pixel at a time until it fits the circle less its margin, and stops at 7
    // pixels even if it is still too wide. This relies on a font sized in pixels: for a
    // point-sized one pixelSize() is -1 and the loop would not run.
    while (QFontMetrics(changeFont).horizontalAdvance(change_) > inner && changeFont.pixelSize() > 7) {
        changeFont.setPixelSize(changeFont.pixelSize() - 1);
    }
    painter.setFont(changeFont);
    painter.setPen(changeColor());
    painter.drawText(circleBox, Qt::AlignCenter, change_);

    // The chevron, then the strategy over the date at the right.
    const int chevron = designPx(20);
    MaterialIcons::paint(painter, material_icons::chevronRight,
                         QRectF(content.right() + 1 - chevron, content.center().y() - chevron / 2.0, chevron, chevron),
                         chevron, grey);
    const QFont strategyFont = designFont(font(), 13, 700);
    const QFont dateFont = designFont(font(), 11, 400);
    const int rightEdge = content.right() + 1 - chevron - designPx(6);
    // Takes the content's width, as heightForWidth does, so the strategy wraps to the lines that
    // were measured. The local variable hides the method of the same name, hence this->.
    const int rightWidth = std::max(1, this->rightWidth(content.width()));
    const int strategyHeight = PaintedLines::height(strategyFont, rightWidth, strategy_);
    const int dateHeight = QFontMetrics(dateFont).height();
    const int rightTop = content.center().y() - (strategyHeight + designPx(4) + dateHeight) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    PaintedLines::paint(painter, QRect(rightEdge - rightWidth, rightTop, rightWidth, strategyHeight), strategyFont,
                        Qt::AlignRight, strategy_);
    painter.setFont(dateFont);
    painter.setPen(grey);
    painter.drawText(QRect(rightEdge - rightWidth, rightTop + strategyHeight + designPx(4), rightWidth, dateHeight),
                     Qt::AlignRight | Qt::AlignVCenter, date_);

    // The stock (at most two lines) over its direction, in the free width.
    const int left = content.left() + circle + designPx(12);
    // The stock gets what is left. In design sizes, a content 274 wide puts left at 64 and the
    // right edge at 248; a strategy 100 wide then leaves 248 - 100 - 12 - 64 = 72.
    const int middle = std::max(1, rightEdge - rightWidth - designPx(12) - left);
    const QFont nameFont = designFont(font(), 15, 700);
    const QFont directionFont = designFont(font(), 12, 500);
    const QString name = twoLines(stockName_, QFontMetrics(nameFont), middle);
    const int nameHeight = QFontMetrics(nameFont).height() * (name.contains(QLatin1Char('\n')) ? 2 : 1);
    const int directionHeight = QFontMetrics(directionFont).height();
    const int top = content.center().y() - (nameHeight + designPx(4) + directionHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    // No word wrap is asked for, so the text breaks only at the line break twoLines put in, in
    // step with nameHeight.
    painter.drawText(QRect(left, top, middle, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.setFont(directionFont);
    painter.setPen(directionColor());
    painter.drawText(QRect(left, top + nameHeight + designPx(4), middle, directionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, directionText());
}

// --- LabLinkText ------------------------------------------------------------------

LabLinkText::LabLinkText(const PageContext& context, Message message, std::function<void()> run, QWidget* parent)
    : PageLabel(context, message, 12, 600, parent),
      run_(std::move(run))
{
    setWordWrap(true);
    setForegroundRole(QPalette::Link);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the link be reached by Tab as well as by a click, which keyPressEvent
    // needs to receive keys at all.
    setFocusPolicy(Qt::StrongFocus);
}

void LabLinkText::mouseReleaseEvent(QMouseEvent* event)
{
    PageLabel::mouseReleaseEvent(event);
    // A release outside the label does nothing, so a press can be taken back by dragging away. The
    // callback runs last and nothing of the label is touched after it; it must not be empty, as
    // calling an empty std::function throws.
    if (rect().contains(event->position().toPoint())) {
        run_();
    }
}

void LabLinkText::keyPressEvent(QKeyEvent* event)
{
    // A key that clickOnKey does not handle goes on to the base class, so its usual handling is
    // kept.
    if (!clickOnKey(event, run_)) {
        PageLabel::keyPressEvent(event);
    }
}

} // namespace veldrun
