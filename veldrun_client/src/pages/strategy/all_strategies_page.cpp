/*
 * Shows the strategy list as cards and opens a strategy's detail when one is clicked. strategyRows
 * turns the notifier's state into rows that already hold win rate and return as text,
 * strategyRowData answers role queries from such a row, and StrategyCardDelegate measures and
 * paints from the answers. Measuring and painting share places(), so a change to the card's layout
 * belongs there. The page's constructor wires adapter, delegate, list and loader together; the
 * loader must be bound before the first load runs, since that load goes through it.
 */
#include "veldrun_client/src/pages/strategy/all_strategies_page.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

// Design sizes.
constexpr double kStrategyTile = 44.0;
constexpr double kStrategyNameText = 16.0;
constexpr double kStrategySmallText = 12.0;
constexpr double kStrategyReturnText = 18.0;
constexpr double kStrategyGap = 12.0;
constexpr double kStrategyChevron = 20.0;
// The name and the summary wrap; nothing on a card is cut.
constexpr int kStrategyWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The summary, its middle dot kept with what follows it when it wraps.
QString strategySummary(const StrategyRow& row)
{
    // A line could break at the two plain spaces after the dot and leave the dot hanging at its
    // end. With two no-break spaces there, "65.4%  ·  Signals: 3" breaks before the dot instead. A
    // translation with other spacing after the dot stays as it is.
    const QString dot(QChar(0x00B7));
    const QString glue(QChar(0x00A0));
    return S::current()
        .backtestWinRate(row.winRate, QString::number(row.strategy.signalCount()))
        .replace(dot + QStringLiteral("  "), dot + glue + glue);
}

QVariant strategyRowData(const StrategyRow& row, int role)
{
    // The summary is put together on each query, so it follows the current language; the win rate
    // in it stays as strategyRows made it. A role not listed gets an invalid QVariant.
    switch (role) {
    case StrategyNameRole:
        return QString::fromStdString(row.strategy.name());
    case StrategyIdRole:
        return QString::fromStdString(row.strategy.id());
    case StrategyGlyphRole:
        // The glyph travels as an int and is cast back to char16_t in paintContent; the two casts
        // belong together.
        return static_cast<int>(strategyGlyph(QString::fromStdString(row.strategy.iconName())));
    case StrategySummaryRole:
        return strategySummary(row);
    case StrategyReturnRole:
        return row.profit;
    default:
        return {};
    }
}

} // namespace

QColor StrategyCardDelegate::returnColor(const QString& returnText)
{
    // A minus sign at whatever position decides, not a parsed number: "-3.1%" is red, while
    // "12.3%", "0.0%" and an empty text are green.
    return returnText.contains(QLatin1Char('-')) ? QColor(0xFFF54346u) : QColor(0xFF33BD65u);
}

StrategyCardDelegate::Places StrategyCardDelegate::places(const QRect& content, const QFont& font,
                                                          const QModelIndex& index)
{
    const QFontMetrics name(designFont(font, kStrategyNameText, 700));
    const QFontMetrics small(designFont(font, kStrategySmallText, 400));
    const QFontMetrics big(designFont(font, kStrategyReturnText, 700));
    const int tile = designPx(kStrategyTile);
    const int chevron = designPx(kStrategyChevron);

    // The return over "3M Return", before the chevron.
    const int rightWidth = std::max(big.horizontalAdvance(index.data(StrategyReturnRole).toString()),
                                    small.horizontalAdvance(S::current().return3m()));
    // QRect::right() is the last pixel inside the box, so the edge itself is one further.
    const int rightEdge = content.right() + 1 - chevron - designPx(8);
    const int rightHeight = big.height() + designPx(2) + small.height();

    // The name over the summary in the width left between, each on as many
    // lines as it needs.
    const int left = content.left() + tile + designPx(kStrategyGap);
    // What the other columns leave, at least 1 so that wrapping has a valid width. Were designPx
    // to keep sizes as they are, a content 360 wide would put left at 56 and rightEdge at 332; a
    // return 60 wide then leaves 332 - 60 - 12 - 56 = 204.
    const int middle = std::max(1, rightEdge - rightWidth - designPx(kStrategyGap) - left);
    const auto wrapped = [middle](const QFontMetrics& metrics, const QString& text) {
        // The box is far taller than a card's text, so the width alone decides the wrapping and
        // the returned height is the text's own.
        return metrics.boundingRect(QRect(0, 0, middle, 100000), kStrategyWrap, text).height();
    };
    const int nameHeight = wrapped(name, index.data(StrategyNameRole).toString());
    const int summaryHeight = wrapped(small, index.data(StrategySummaryRole).toString());
    const int middleHeight = nameHeight + designPx(4) + summaryHeight;

    Places places;
    // The tallest column sets the height and all are centred on its middle. With a tile of 44, a
    // middle of 60 and a right column of 40 the height is 60, and they start at 8, 0 and 10.
    places.height = std::max({tile, middleHeight, rightHeight});
    const int centre = content.top() + places.height / 2;
    places.tile = QRect(content.left(), centre - tile / 2, tile, tile);
    places.chevron = QRect(content.right() + 1 - chevron, centre - chevron / 2, chevron, chevron);
    const int rightTop = centre - rightHeight / 2;
    places.returnText = QRect(rightEdge - rightWidth, rightTop, rightWidth, big.height());
    places.returnLabel =
        QRect(rightEdge - rightWidth, rightTop + big.height() + designPx(2), rightWidth, small.height());
    const int top = centre - middleHeight / 2;
    places.name = QRect(left, top, middle, nameHeight);
    places.summary = QRect(left, top + nameHeight + designPx(4), middle, summaryHeight);
    return places;
}

int StrategyCardDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the content's width counts here. paintContent must get the same width, or the text
    // could wrap to more lines than were measured.
    return places(cardContent(option.rect, index), option.font, index).height;
}

void StrategyCardDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QColor grey = palette.color(QPalette::PlaceholderText);
    const QColor primary = palette.color(QPalette::Link);
    Places at = places(content, option.font, index);
    // Centred in the card's content.
    const int down = (content.height() - at.height) / 2;
    // places() lays the pieces out from the content's top edge. In a taller box they move down
    // together; at the measured height the shift is 0.
    for (QRect* rect : {&at.tile, &at.chevron, &at.returnText, &at.returnLabel, &at.name, &at.summary}) {
        rect->translate(0, down);
    }

    paintStrategyTile(painter, at.tile, static_cast<char16_t>(index.data(StrategyGlyphRole).toInt()), primary);
    MaterialIcons::paint(painter, material_icons::chevronRight, at.chevron, at.chevron.width(), grey);

    const QString returnText = index.data(StrategyReturnRole).toString();
    painter.setFont(designFont(option.font, kStrategyReturnText, 700));
    painter.setPen(returnColor(returnText));
    painter.drawText(at.returnText, Qt::AlignRight | Qt::AlignVCenter, returnText);
    painter.setFont(designFont(option.font, kStrategySmallText, 400));
    painter.setPen(grey);
    painter.drawText(at.returnLabel, Qt::AlignRight | Qt::AlignVCenter, S::current().return3m());

    // Name and summary need the fonts and wrap flags that places() measured with, or they would no
    // longer fit their boxes.
    painter.setFont(designFont(option.font, kStrategyNameText, 700));
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(at.name, kStrategyWrap, index.data(StrategyNameRole).toString());
    painter.setFont(designFont(option.font, kStrategySmallText, 400));
    painter.setPen(grey);
    painter.drawText(at.summary, kStrategyWrap, index.data(StrategySummaryRole).toString());
}

std::vector<StrategyRow> strategyRows(const StrategyState& state)
{
    std::vector<StrategyRow> rows;
    rows.reserve(state.strategyList.size());
    for (const StrategyBriefModel& strategy : state.strategyList) {
        const QString id = QString::fromStdString(strategy.id());
        const QString config = QString::fromStdString(strategy.bestWinRateConfigId());
        // Both texts are looked up under the configuration with the best win rate, so a card's two
        // figures belong to the same back-test. The row keeps its own copy of the strategy.
        rows.push_back({strategy, state.getWinRateStr(id, config), state.getProfitStr(id, config)});
    }
    return rows;
}

AllStrategiesPage::AllStrategiesPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("allStrategiesPage"));

    auto* bar = new PageAppBar(context_, &S::allQuantitativeStrategies, this);
    bar->setBackVisible(true);
    // An empty list shows an empty page, also while it loads; a failed load
    // its failure with Retry.
    body_ = new ListStateView(context_.clock(), nullptr, this);
    body_->setObjectName(QStringLiteral("strategyList"));
    body_->setSpinnerShown(false);
    // The page does not reload by itself.
    body_->list()->setPullEnabled(false);

    model_ = new toolkit::ListModelAdapter<StrategyRow>(context_.scope(), strategyProvider, &strategyRows,
                                                        &strategyRowData, this);
    // Rows are matched by id alone, whereas StrategyRow's == compares the texts too: a strategy
    // with a new win rate is still the same row, with other content.
    model_->setSame([](const StrategyRow& a, const StrategyRow& b) { return a.strategy.id() == b.strategy.id(); });
    auto* cards = new StrategyCardDelegate(this);
    cards->attach(body_->list()->view());
    body_->setModel(model_);
    connect(cards, &CardListDelegate::opened, this, &AllStrategiesPage::openStrategy);

    stackUnderBar(this, bar, body_);

    // The home tab loads the list too; over the list it loaded, a failure
    // is toasted.
    loads_ = ListLoads::bind(body_, context_, strategyProvider,
                             {.loading = [](const StrategyState& s) { return s.isLoading; },
                              .newest = [](const StrategyNotifier& n) { return n.newestListLoad(); },
                              .load = [](StrategyNotifier& n, bool) { return n.getStrategyList(); }});
    // The list is loaded once, right after the first build, queued ahead of
    // the first paint.
    startFirstLoad(this, [this] { loads_->refresh(); });
}

void AllStrategiesPage::openStrategy(const QModelIndex& index)
{
    // An invalid index would yield an empty id and name, and so a detail page for no strategy.
    if (index.isValid()) {
        context_.router().push(AppLocations::strategyDetail(index.data(StrategyIdRole).toString(),
                                                            index.data(StrategyNameRole).toString()));
    }
}

} // namespace veldrun
