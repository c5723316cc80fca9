#include "veldrun_client/src/pages/strategy/all_strategies_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace veldrun {

namespace {

// Design sizes.
constexpr double kStrategyTile = 44.0;
constexpr double kStrategyNameText = 16.0;
constexpr double kStrategySmallText = 12.0;
constexpr double kStrategyReturnText = 18.0;
constexpr double kStrategyGap = 12.0;
constexpr double kStrategyChevron = 20.0;

QVariant strategyRowData(const StrategyRow& row, int role)
{
    switch (role) {
    case StrategyNameRole:
        return QString::fromStdString(row.strategy.name());
    case StrategyIdRole:
        return QString::fromStdString(row.strategy.id());
    case StrategyGlyphRole:
        return static_cast<int>(strategyGlyph(QString::fromStdString(row.strategy.iconName())));
    case StrategySummaryRole:
        return S::current().backtestWinRate(row.winRate, QString::number(row.strategy.signalCount()));
    case StrategyReturnRole:
        return row.profit;
    default:
        return {};
    }
}

} // namespace

QColor StrategyCardDelegate::returnColor(const QString& returnText)
{
    return returnText.contains(QLatin1Char('-')) ? QColor(0xFFF54346u) : QColor(0xFF33BD65u);
}

int StrategyCardDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    const int name = QFontMetrics(designFont(option.font, kStrategyNameText, 700)).height();
    const int small = QFontMetrics(designFont(option.font, kStrategySmallText, 400)).height();
    const int big = QFontMetrics(designFont(option.font, kStrategyReturnText, 700)).height();
    return std::max({designPx(kStrategyTile), name + designPx(4) + small, big + designPx(2) + small});
}

void StrategyCardDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QColor grey = palette.color(QPalette::PlaceholderText);
    const QColor primary = palette.color(QPalette::Link);

    // Icon tile.
    const int tile = designPx(kStrategyTile);
    paintStrategyTile(painter, QRectF(content.left(), content.center().y() - tile / 2.0, tile, tile),
                      static_cast<char16_t>(index.data(StrategyGlyphRole).toInt()), primary);

    // Chevron at the right end.
    const int chevron = designPx(kStrategyChevron);
    MaterialIcons::paint(painter, material_icons::chevronRight,
                         QRectF(content.right() + 1 - chevron, content.center().y() - chevron / 2.0, chevron, chevron),
                         chevron, grey);

    // Return over "3M Return".
    const QFont bigFont = designFont(option.font, kStrategyReturnText, 700);
    const QFont smallFont = designFont(option.font, kStrategySmallText, 400);
    const QString returnText = index.data(StrategyReturnRole).toString();
    const QString returnLabel = S::current().return3m();
    const int rightWidth = std::max(QFontMetrics(bigFont).horizontalAdvance(returnText),
                                    QFontMetrics(smallFont).horizontalAdvance(returnLabel));
    const int rightEdge = content.right() + 1 - chevron - designPx(8);
    const int bigHeight = QFontMetrics(bigFont).height();
    const int smallHeight = QFontMetrics(smallFont).height();
    const int rightTop = content.center().y() - (bigHeight + designPx(2) + smallHeight) / 2;
    painter.setFont(bigFont);
    painter.setPen(returnColor(returnText));
    painter.drawText(QRect(rightEdge - rightWidth, rightTop, rightWidth, bigHeight), Qt::AlignRight | Qt::AlignVCenter,
                     returnText);
    painter.setFont(smallFont);
    painter.setPen(grey);
    painter.drawText(QRect(rightEdge - rightWidth, rightTop + bigHeight + designPx(2), rightWidth, smallHeight),
                     Qt::AlignRight | Qt::AlignVCenter, returnLabel);

    // Name over the summary, in the free width.
    const int left = content.left() + tile + designPx(kStrategyGap);
    const int middle = std::max(1, rightEdge - rightWidth - designPx(kStrategyGap) - left);
    const QFont nameFont = designFont(option.font, kStrategyNameText, 700);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int top = content.center().y() - (nameHeight + designPx(4) + smallHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(
        QRect(left, top, middle, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(index.data(StrategyNameRole).toString(), Qt::ElideRight, middle));
    painter.setFont(smallFont);
    painter.setPen(grey);
    painter.drawText(
        QRect(left, top + nameHeight + designPx(4), middle, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(smallFont).elidedText(index.data(StrategySummaryRole).toString(), Qt::ElideRight, middle));
}

std::vector<StrategyRow> strategyRows(const StrategyState& state)
{
    std::vector<StrategyRow> rows;
    rows.reserve(state.strategyList.size());
    for (const StrategyBriefModel& strategy : state.strategyList) {
        const QString id = QString::fromStdString(strategy.id());
        const QString config = QString::fromStdString(strategy.bestWinRateConfigId());
        rows.push_back({strategy, state.getWinRateStr(id, config), state.getProfitStr(id, config)});
    }
    return rows;
}

AllStrategiesPage::AllStrategiesPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("allStrategiesPage"));

    auto* bar = new PageAppBar(context_, &S::allQuantitativeStrategies, this);
    bar->setBackVisible(true);
    // An empty list shows an empty page.
    body_ = new ListStateView(context_.clock(), nullptr, this);
    body_->setObjectName(QStringLiteral("strategyList"));
    body_->setPaged(false);
    // The page does not reload by itself.
    body_->list()->setPullEnabled(false);

    model_ = new toolkit::ListModelAdapter<StrategyRow>(context_.scope(), strategyProvider, &strategyRows,
                                                        &strategyRowData, this);
    model_->setSame([](const StrategyRow& a, const StrategyRow& b) { return a.strategy.id() == b.strategy.id(); });
    auto* cards = new StrategyCardDelegate(this);
    cards->attach(body_->list()->view());
    body_->setModel(model_);
    connect(cards, &CardListDelegate::opened, this, &AllStrategiesPage::openStrategy);

    stackUnderBar(this, bar, body_);

    strategies_ = context_.scope().select(
        strategyProvider, [](const StrategyState& s) { return s.isLoading; }, this,
        [this](bool loading) { body_->setLoading(loading); });
    body_->setLoading(strategies_.state().isLoading);
    // The list is loaded once, right after the first build, queued ahead of
    // the first paint.
    startFirstLoad(this, [this] { (void)load(); });
    connect(body_, &ListStateView::retryRequested, this, [this] { (void)load(); });
    connect(body_, &ListStateView::reloadFailed, this, toastFailure(context_));
}

QCoro::Task<> AllStrategiesPage::load()
{
    const QPointer<AllStrategiesPage> self(this);
    const QPointer<StrategyNotifier> notifier(strategies_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    auto list = notifier->getStrategyList();
    const bool finished = co_await toolkit::guarded(std::move(list), toolkit::Dropped{"loading the strategies"});
    if (self && notifier) {
        // Over the list the home tab loaded before, a failure is toasted.
        body_->setFailure(loadFailure(finished, notifier->state().errorMessage));
    }
}

void AllStrategiesPage::openStrategy(const QModelIndex& index)
{
    if (index.isValid()) {
        context_.router().push(AppLocations::strategyDetail(index.data(StrategyIdRole).toString(),
                                                            index.data(StrategyNameRole).toString()));
    }
}

} // namespace veldrun
