#include "veldrun_client/src/pages/strategy/lab_cards.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

// `text` cut to at most two lines of `width` with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    // The first line takes what fits (at a word when it can), the second the rest.
    int cut = text.size();
    while (cut > 0 && metrics.horizontalAdvance(text.left(cut)) > width) {
        --cut;
    }
    const int space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0 && cut < text.size()) {
        cut = space + 1;
    }
    return text.left(cut).trimmed() + QLatin1Char('\n') +
        metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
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
    id_ = QString::fromStdString(strategy.id());
    name_ = QString::fromStdString(strategy.name());
    winRate_ = winRate;
    signalCount_ = strategy.signalCount();
    glyph_ = strategyGlyph(QString::fromStdString(strategy.iconName()));
    setToolTip(name_);
    update();
}

QString LabStrategyCard::winRateText() const
{
    return S::current().winRate() + QStringLiteral(": ") + winRate_;
}

QString LabStrategyCard::signalCountText() const
{
    return S::current().signalCount(static_cast<int>(signalCount_));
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
    const QFont rateFont = designFont(font(), 12, 600);
    const int rateLeft = content.left() + tile + designPx(8);
    const int rateWidth = std::max(1, content.right() + 1 - rateLeft);
    painter.setFont(rateFont);
    painter.setPen(kLabGain);
    painter.drawText(QRect(rateLeft, content.top(), rateWidth, tile), Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(rateFont).elidedText(winRateText(), Qt::ElideRight, rateWidth));

    const QFont nameFont = designFont(font(), 15, 700);
    const QFont smallFont = designFont(font(), 12, 400);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int smallHeight = QFontMetrics(smallFont).height();
    const int countTop = content.bottom() + 1 - smallHeight;
    const int nameTop = countTop - designPx(4) - nameHeight;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(content.left(), nameTop, content.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(name_, Qt::ElideRight, content.width()));
    painter.setFont(smallFont);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(content.left(), countTop, content.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(smallFont).elidedText(signalCountText(), Qt::ElideRight, content.width()));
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
    up_ = signal.pctChg() > 0;
    buy_ = signal.signalType() == "BUY";
    date_ = localDateText(signal.addedAt());
    setToolTip(stockName_ + QStringLiteral(" (") + code_ + QLatin1Char(')'));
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
    const int name = QFontMetrics(designFont(font(), 15, 700)).height();
    const int small = QFontMetrics(designFont(font(), 12, 500)).height();
    return {300, std::max(designPx(48), 2 * name + designPx(4) + small) + 2 * designPx(12)};
}

void LabSignalCard::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(designPx(14), designPx(12), -designPx(12), -designPx(12));
    const QColor grey = palette().color(QPalette::PlaceholderText);

    // The change in a tinted circle.
    const int circle = designPx(52);
    const QRectF circleBox(content.left(), content.center().y() - circle / 2.0, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tinted(changeColor(), 0.12f));
    painter.drawEllipse(circleBox);
    QFont changeFont = designFont(font(), 11, 700);
    const int inner = circle - designPx(6);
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
    const int rightWidth =
        std::min(std::max(QFontMetrics(strategyFont).horizontalAdvance(strategy_),
                          QFontMetrics(dateFont).horizontalAdvance(date_)),
                 content.width() * 2 / 5);
    const int strategyHeight = QFontMetrics(strategyFont).height();
    const int dateHeight = QFontMetrics(dateFont).height();
    const int rightTop = content.center().y() - (strategyHeight + designPx(4) + dateHeight) / 2;
    painter.setFont(strategyFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(rightEdge - rightWidth, rightTop, rightWidth, strategyHeight),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QFontMetrics(strategyFont).elidedText(strategy_, Qt::ElideRight, rightWidth));
    painter.setFont(dateFont);
    painter.setPen(grey);
    painter.drawText(QRect(rightEdge - rightWidth, rightTop + strategyHeight + designPx(4), rightWidth, dateHeight),
                     Qt::AlignRight | Qt::AlignVCenter, date_);

    // The stock (at most two lines) over its direction, in the free width.
    const int left = content.left() + circle + designPx(12);
    const int middle = std::max(1, rightEdge - rightWidth - designPx(12) - left);
    const QFont nameFont = designFont(font(), 15, 700);
    const QFont directionFont = designFont(font(), 12, 500);
    const QString name = twoLines(stockName_, QFontMetrics(nameFont), middle);
    const int nameHeight = QFontMetrics(nameFont).height() * (name.contains(QLatin1Char('\n')) ? 2 : 1);
    const int directionHeight = QFontMetrics(directionFont).height();
    const int top = content.center().y() - (nameHeight + designPx(4) + directionHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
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
    setFocusPolicy(Qt::StrongFocus);
}

void LabLinkText::mouseReleaseEvent(QMouseEvent* event)
{
    PageLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint())) {
        run_();
    }
}

void LabLinkText::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnKey(event, run_)) {
        PageLabel::keyPressEvent(event);
    }
}

} // namespace veldrun
