/*
 * Lists recent trade signals as cards under three tabs: all, bullish and bearish. The notifier's
 * state feeds a model adapter, `signalRowData` turns each signal into role values, and
 * `SignalCardDelegate` measures and paints a card from those roles without seeing the signal
 * itself. A tab change starts a new load that asks for that tab's type, and opening a card pushes
 * the stock's page. Measuring and painting share `columnsIn` and repeat the same gaps, so a change
 * to one has to be made in the other.
 */
#include "veldrun_client/src/pages/strategy/all_signals_page.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// Design sizes.
constexpr double kSignalSmallText = 12.0;
constexpr double kSignalTitleText = 15.0;
constexpr double kSignalPriceText = 17.0;
constexpr double kSignalGap = 12.0;

// These colour the tag only. The day's change has its own pair, green for up and red for down, so
// a red bullish tag can stand beside a green change.
const QColor kBullishColor(0xFFFF5252u);
const QColor kBearishColor(0xFF448AFFu);

} // namespace

// The only place where a signal's fields become display values. Translated texts are looked up on
// each call, so they follow the language at the time of reading. A role not listed gives an
// invalid variant, which Qt's views take as no data.
QVariant signalRowData(const TradeSignalModel& signal, int role)
{
    switch (role) {
    case SignalTitleRole:
        return QStringLiteral("%1 (%2)").arg(QString::fromStdString(signal.stockName()),
                                             QString::fromStdString(signal.tsCode()));
    case SignalCodeRole:
        return QString::fromStdString(signal.tsCode());
    case SignalDateRole:
        return localDateText(signal.addedAt());
    case SignalBullishRole:
        // Everything but exactly "BUY" is shown as bearish, not just "SELL".
        return signal.signalType() == "BUY";
    case SignalStrategyRole:
        return S::current().strategyName(QString::fromStdString(signal.strategyName()));
    case SignalPriceRole:
        return QString::number(signal.price(), 'f', 2);
    case SignalChangeRole:
        // The value is already in percent. `QString::number` writes the minus itself, so only the
        // plus is added: 1.234 gives "+1.23%", -0.5 gives "-0.50%" and 0 gives "0.00%".
        return (signal.pctChg() > 0 ? QStringLiteral("+") : QString()) + QString::number(signal.pctChg(), 'f', 2) +
            QLatin1Char('%');
    case SignalChangeColorRole:
        // The grey for no change depends on the palette, which is not at hand here, so an invalid
        // colour stands for it until `paintContent` resolves it.
        return signal.pctChg() > 0 ? QColor(0xFF33BD65u)
            : signal.pctChg() < 0  ? QColor(0xFFF54346u)
                                   : QColor(); // grey, read where it is painted
    default:
        return {};
    }
}

// Splits a card into three columns: the outer two are as wide as their widest text, the middle
// takes what is left. With a content of 300 px from x = 10, a left column of 70, a right one of 60
// and gaps of 12, the middle starts at 92 and is 146 wide.
SignalCardDelegate::Columns SignalCardDelegate::columnsIn(const QRect& content, const QFont& font,
                                                          const QModelIndex& index)
{
    const QFontMetrics small(designFont(font, kSignalSmallText, 400));
    const QFontMetrics tag(designFont(font, kSignalSmallText, 600));
    const QString tagText = index.data(SignalBullishRole).toBool() ? S::current().bullish() : S::current().bearish();
    Columns columns;
    // The tag counts with its padding of 6 on both sides, as its box is painted.
    columns.left = std::max(small.horizontalAdvance(index.data(SignalDateRole).toString()),
                            tag.horizontalAdvance(tagText) + 2 * designPx(6));
    columns.right = std::max(QFontMetrics(designFont(font, kSignalPriceText, 700))
                                 .horizontalAdvance(index.data(SignalPriceRole).toString()),
                             small.horizontalAdvance(index.data(SignalChangeRole).toString()));
    columns.middleLeft = content.left() + columns.left + designPx(kSignalGap);
    // `QRect::right()` is the last pixel inside the rectangle, so 1 is added to get the edge. On a
    // very narrow card the difference can fall to 0 or below; the floor of 1 keeps a positive
    // width for wrapping the strategy.
    columns.middle = std::max(1, content.right() + 1 - columns.right - designPx(kSignalGap) - columns.middleLeft);
    return columns;
}

// Each column is a stack of two texts, and the tallest stack sets the height. With text heights of
// 15 (small), 19 (title) and 21 (price) and a strategy wrapped to 30, the stacks are 40, 53 and
// 38, so the card gets 53.
int SignalCardDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFont smallFont = designFont(option.font, kSignalSmallText, 400);
    const int small = QFontMetrics(smallFont).height();
    const int title = QFontMetrics(designFont(option.font, kSignalTitleText, 700)).height();
    const int price = QFontMetrics(designFont(option.font, kSignalPriceText, 700)).height();
    // The strategy line wraps whole under the one-line title.
    const Columns columns = columnsIn(cardContent(option.rect, index), option.font, index);
    // The wrapped height depends on the width, so it has to be taken at the same middle width that
    // painting uses; otherwise lines would be cut or space left over.
    const int strategy = PaintedLines::height(smallFont, columns.middle, index.data(SignalStrategyRole).toString());
    return std::max(
        {small + designPx(6) + small + designPx(4), title + designPx(4) + strategy, price + designPx(2) + small});
}

void SignalCardDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QColor grey = lkThemeOf(palette).grey();
    const QFont smallFont = designFont(option.font, kSignalSmallText, 400);
    const QFont tagFont = designFont(option.font, kSignalSmallText, 600);
    const QFontMetrics small(smallFont);

    // Date over the tag.
    const QString date = index.data(SignalDateRole).toString();
    const bool bullish = index.data(SignalBullishRole).toBool();
    const QString tag = bullish ? S::current().bullish() : S::current().bearish();
    const QColor tagColor = bullish ? kBullishColor : kBearishColor;
    const Columns columns = columnsIn(content, option.font, index);
    const int leftWidth = columns.left;
    // Each column is centred on the card by its own height, so the shorter stacks sit in the
    // middle beside the tallest. The sum matches the left stack in `contentHeight`.
    const int leftTop = content.center().y() - (small.height() + designPx(6) + small.height() + designPx(4)) / 2;
    painter.setFont(smallFont);
    painter.setPen(grey);
    painter.drawText(QRect(content.left(), leftTop, leftWidth, small.height()), Qt::AlignLeft | Qt::AlignVCenter, date);
    // The box fits its own text, not the column, so under a wider date it stays narrow at the left
    // edge.
    const QRectF tagBox(content.left(), leftTop + small.height() + designPx(6),
                        QFontMetrics(tagFont).horizontalAdvance(tag) + 2 * designPx(6), small.height() + designPx(4));
    QPainterPath tagShape;
    const double radius = context_.metrics().r(4);
    tagShape.addRoundedRect(tagBox, radius, radius);
    painter.fillPath(tagShape, tinted(tagColor, 0.12f));
    painter.setFont(tagFont);
    painter.setPen(tagColor);
    painter.drawText(tagBox, Qt::AlignCenter, tag);

    // Price over the change, at the right.
    const QFont priceFont = designFont(option.font, kSignalPriceText, 700);
    const QString price = index.data(SignalPriceRole).toString();
    const QString change = index.data(SignalChangeRole).toString();
    const int rightWidth = columns.right;
    const int priceHeight = QFontMetrics(priceFont).height();
    const int rightTop = content.center().y() - (priceHeight + designPx(2) + small.height()) / 2;
    // One past the last pixel, so that subtracting the column's width gives its left edge exactly.
    const int right = content.right() + 1;
    painter.setFont(priceFont);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(QRect(right - rightWidth, rightTop, rightWidth, priceHeight), Qt::AlignRight | Qt::AlignVCenter,
                     price);
    painter.setFont(smallFont);
    // An unchanged price arrives with an invalid colour and gets the palette's grey here.
    painter.setPen(colourOrGrey(index.data(SignalChangeColorRole).value<QColor>(), palette));
    painter.drawText(QRect(right - rightWidth, rightTop + priceHeight + designPx(2), rightWidth, small.height()),
                     Qt::AlignRight | Qt::AlignVCenter, change);

    // Name and code on one line cut with an ellipsis, over the strategy
    // wrapped whole, in the free width.
    const int left = columns.middleLeft;
    const int middle = columns.middle;
    const QFont titleFont = designFont(option.font, kSignalTitleText, 700);
    const int titleHeight = QFontMetrics(titleFont).height();
    const QString strategy = index.data(SignalStrategyRole).toString();
    // Measured with the same font and width as in `contentHeight`, so the block fits the height
    // the row was given.
    const int strategyHeight = PaintedLines::height(smallFont, middle, strategy);
    const int top = content.center().y() - (titleHeight + designPx(4) + strategyHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(palette.color(QPalette::WindowText));
    // The title has a single line of height reserved, so it is cut to the middle column instead of
    // running under the price.
    painter.drawText(
        QRect(left, top, middle, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        PaintedLines::elided(QFontMetrics(titleFont), index.data(SignalTitleRole).toString(), middle));
    // The pen is set first because the call below is given a font but no colour.
    painter.setPen(grey);
    // The rectangle fixes only the place and the wrapping width; its height is left at 0, since
    // `contentHeight` has already made room for all the lines.
    PaintedLines::paint(painter, QRect(left, top + titleHeight + designPx(4), middle, 0), smallFont, Qt::AlignLeft,
                        strategy);
}

AllSignalsPage::AllSignalsPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("allSignalsPage"));

    auto* bar = new PageAppBar(context_, &S::realTimeSignalTracking, this);
    bar->setBackVisible(true);
    // No line under the title: the tabs' own line ends the bar.
    bar->setLook(PageAppBar::Look::bar);
    // The order of the tabs is tied to `signalTypeOf`, which maps positions 1 and 2 to their
    // types. A tab added or moved here must be changed there too.
    tabs_ = new TabStrip({&S::all, &S::bullishSignals, &S::bearishSignals}, this);
    // The tabs are part of the bar: on the bar's ground.
    auto* tabBand = new RoundedPanel(context_, 0, this);
    tabBand->setObjectName(QStringLiteral("signalTabBand"));
    // The colour is looked up in the palette passed to each call, not stored once, so the band can
    // follow a change of theme.
    tabBand->setFill([](const QRectF&, const QPalette& palette) { return QBrush(lkThemeOf(palette).appBarBg()); });
    auto* bandLayout = new QVBoxLayout(tabBand);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(tabs_);

    // A load starts by emptying the list: the spinner shows meanwhile (never
    // "No signal data", which only a reply can tell), then the signals, "No
    // signal data", or the failure with Retry.
    body_ = new ListStateView(context_.clock(),
                              new EmptyWidget(&S::noSignalData, nullptr), this);
    body_->setObjectName(QStringLiteral("signalList"));
    body_->emptyView()->setObjectName(QStringLiteral("noSignalData"));
    body_->list()->setPullEnabled(false);

    // Takes the signals out of the notifier's state and answers the view's role queries through
    // `signalRowData`.
    model_ = new toolkit::ListModelAdapter<TradeSignalModel>(
        context_.scope(), signalProvider, [](const SignalState& s) { return s.recentSignals; }, &signalRowData, this);
    // Rows are matched by id alone, so a signal whose price or change differs still counts as the
    // same row.
    model_->setSame([](const TradeSignalModel& a, const TradeSignalModel& b) { return a.id() == b.id(); });
    auto* cards = new SignalCardDelegate(context_, this);
    cards->attach(body_->list()->view());
    body_->setModel(model_);
    connect(cards, &CardListDelegate::opened, this, &AllSignalsPage::openSignal);
    stackUnderBar(this, bar, body_, {.band = tabBand});

    // Each load asks for the tab selected then; a newer one outdates it.
    loads_ = ListLoads::bind(body_, context_, signalProvider,
                             {.loading = [](const SignalState& s) { return s.isLoading; },
                              .newest = [](const SignalNotifier& n) { return n.newestLoad(); },
                              .load = [this](SignalNotifier& n, bool) {
                                  return n.getRecentSignals(kLimit, signalTypeOf(tabs_->currentIndex()));
                              }});
    // The tabs filter in the request, not among the rows already held, so each change of tab needs
    // a load of its own.
    connect(tabs_, &TabStrip::currentChanged, loads_, &ListLoads::refresh);
    // Right after the first build, queued ahead of the first paint.
    startFirstLoad(this, [this] { loads_->refresh(); });
}

// Position 0, and any position without a type such as the -1 of no selection, gives no value and
// so asks for signals of both kinds. "BUY" is the same text that `signalRowData` tests for the
// bullish tag.
std::optional<QString> AllSignalsPage::signalTypeOf(int tab)
{
    switch (tab) {
    case 1:
        return QStringLiteral("BUY");
    case 2:
        return QStringLiteral("SELL");
    default:
        return std::nullopt;
    }
}

void AllSignalsPage::openSignal(const QModelIndex& index)
{
    if (index.isValid()) {
        // Uses the role with the bare code; the title role holds "name (code)" and would not do as
        // a key for the stock's page.
        context_.router().push(AppLocations::stockDetail(index.data(SignalCodeRole).toString()));
    }
}

} // namespace veldrun
