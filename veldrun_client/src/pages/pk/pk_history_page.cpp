#include "veldrun_client/src/pages/pk/pk_history_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/card_list_delegate.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kHistoryCardHeight = 196;

std::vector<PKHistoryItemModel> heldHistory(const PKState& state)
{
    return state.history.value_or(std::vector<PKHistoryItemModel>{});
}

PageLabel* historyText(const PageContext& context, const QString& name, const QString& text, double size, int weight,
                      bool dim, QWidget* parent)
{
    auto* label = new PageLabel(context, nullptr, size, weight, parent);
    label->setObjectName(name);
    label->setPlainText(text);
    if (dim) {
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    return label;
}

// One battle on a card.
class HistoryCard : public QWidget {
public:
    HistoryCard(const PageContext& context, const PKHistoryItemModel& item, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pkHistoryCard"));
        const PageMetrics metrics = context.metrics();
        auto* card = new Card(context, this);
        auto* frame = new QVBoxLayout(this);
        const int gap = metrics.ri(5);
        frame->setContentsMargins(metrics.ri(12), gap, metrics.ri(12), gap);
        frame->addWidget(card);
        const S& s = S::current();

        auto* top = new QHBoxLayout;
        top->addWidget(historyText(context, QStringLiteral("historyCode"), QString::fromStdString(item.tsCode()), 15, 700,
                                   false, card));
        top->addStretch(1);
        top->addWidget(historyText(context, QStringLiteral("historyDate"), QString::fromStdString(item.startDate()), 12,
                                   400, true, card));

        auto* avatar = new AvatarWidget(QString::fromStdString(item.opponent().avatar()),
                                        QString::fromStdString(item.opponent().nickname()), metrics.r(36), card);
        avatar->setObjectName(QStringLiteral("historyAvatar"));
        avatar->setFallback(AvatarWidget::Fallback::personIcon);
        const auto [label, colour] = PKHistoryPage::badgeFor(item.result());
        auto* badge = historyText(context, QStringLiteral("historyBadge"), label, 12, 700, false, card);
        QColor tint = colour;
        tint.setAlphaF(0.12f);
        badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 8px")
                                 .arg(colour.name(), tint.name(QColor::HexArgb)));
        auto* opponent = new QHBoxLayout;
        opponent->setSpacing(metrics.ri(10));
        opponent->addWidget(avatar);
        opponent->addWidget(historyText(context, QStringLiteral("historyOpponent"),
                                        QString::fromStdString(item.opponent().nickname()), 14, 500, false, card),
                            1);
        opponent->addWidget(badge);

        auto* figures = new QGridLayout;
        const QString labels[] = {s.myScore(), s.opponentScore(), s.betAmount()};
        const QString values[] = {PKHistoryPage::scoreText(item.userScore()),
                                  PKHistoryPage::scoreText(item.opponentScore()),
                                  QStringLiteral("%1 %2").arg(item.betAmount()).arg(s.diamonds())};
        const char* names[] = {"historyMyScore", "historyOpponentScore", "historyBet"};
        for (int i = 0; i < 3; ++i) {
            figures->addWidget(historyText(context, QString(), labels[i], 12, 400, true, card), 0, i, Qt::AlignCenter);
            figures->addWidget(historyText(context, QString::fromLatin1(names[i]), values[i], 14, 600, false, card), 1,
                               i, Qt::AlignCenter);
        }

        auto* column = new QVBoxLayout;
        column->setContentsMargins(uniformMargins(metrics, 14));
        column->setSpacing(metrics.ri(10));
        column->addLayout(top);
        column->addLayout(opponent);
        column->addLayout(figures);
        column->addWidget(historyText(context, QStringLiteral("historyDuration"),
                                      PKHistoryPage::durationText(item.duration()), 12, 400, true, card));
        card->body()->addLayout(column);
    }
};

} // namespace

PKHistoryPage::PKHistoryPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkHistoryPage"));
    auto* bar = new PageAppBar(context_, &S::pkHistory, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* empty = new EmptyWidget;
    empty->setObjectName(QStringLiteral("pkHistoryEmpty"));

    list_ = new toolkit::RefreshableList(context_.clock());
    list_->setObjectName(QStringLiteral("pkHistoryList"));
    prepareCardList(list_, context_, kHistoryCardHeight);
    model_ = new toolkit::ListModelAdapter<PKHistoryItemModel>(
        context_.scope(), pkProvider, heldHistory,
        [](const PKHistoryItemModel& item, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(QString::fromStdString(item.roomId())) : QVariant();
        },
        this);
    model_->setSame([](const PKHistoryItemModel& a, const PKHistoryItemModel& b) { return a.roomId() == b.roomId(); });
    list_->setModel(model_);
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { addCards(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { addCards(0, model_->rowCount() - 1); });
    addCards(0, model_->rowCount() - 1);
    connect(list_, &toolkit::RefreshableList::refreshRequested, this, [this] { (void)refresh(true); });
    connect(list_, &toolkit::RefreshableList::nearEnd, this, [this] { (void)loadMore(); });

    // A spinner until page 1 is in, its failure with Retry, a failure over
    // a list a toast; a pull works on the empty and failed views.
    state_ = new PageStateView(list_, empty, this);
    state_->showStatesInside(list_);
    state_->spinner()->setObjectName(QStringLiteral("pkHistoryLoading"));
    state_->setLoading(true);
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)refresh(false); });
    connect(state_, &PageStateView::reloadFailed, this, toastFailure(context_));
    stackUnderBar(this, bar, state_);

    pk_ = context_.scope().select(
        pkProvider, [](const PKState& s) { return std::make_tuple(s.isLoading, s.history, s.hasMoreHistory); }, this,
        [this](const auto&) { render(); });
    render();
    // Page 1 again once the page is on screen; an earlier list shows meanwhile.
    startFirstLoad(this, [this] { (void)refresh(false); });
}

QCoro::Task<void> PKHistoryPage::refresh(bool pulled)
{
    const QPointer<PKHistoryPage> self(this);
    state_->setLoading(true);
    QCoro::Task<> load = context_.scope().notifier(pkProvider)->getPkHistory(true);
    const bool finished = co_await toolkit::guarded(std::move(load), toolkit::Dropped{"loading the battle history"});
    if (!self) {
        co_return;
    }
    const std::optional<QString> failure = loadFailure(finished, pk_.state().errorMessage);
    state_->finishLoad(failure, !heldHistory(pk_.state()).empty());
    if (pulled) {
        list_->finishRefresh(!failure.has_value());
    }
}

PKHistoryPage::~PKHistoryPage() = default;

std::pair<QString, QColor> PKHistoryPage::badgeFor(const std::string& result)
{
    const S& s = S::current();
    if (result == "win") {
        return {s.win(), QColor::fromRgba(0xFF4CAF50u)};
    }
    if (result == "loss") {
        return {s.loss(), QColor::fromRgba(0xFFF44336u)};
    }
    return {s.draw(), QColor::fromRgba(0xFF9E9E9Eu)};
}

QString PKHistoryPage::scoreText(double score)
{
    return CommonUtil::toFixed(score, 2).value_or(QStringLiteral("--")) + QStringLiteral("%");
}

QString PKHistoryPage::durationText(const std::optional<std::int64_t>& minutes)
{
    const S& s = S::current();
    return s.duration() + QStringLiteral(": ") +
           (minutes.has_value() ? QStringLiteral("%1 %2").arg(*minutes).arg(s.minutes()) : QStringLiteral("--"));
}

void PKHistoryPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cards carry their texts: made again in the new language.
    if (event->type() == QEvent::LanguageChange && model_ != nullptr) {
        addCards(0, model_->rowCount() - 1);
    }
}

void PKHistoryPage::addCards(int first, int last)
{
    QListView* view = list_->view();
    for (int row = first; row <= last && row < model_->rowCount(); ++row) {
        view->setIndexWidget(model_->index(row), new HistoryCard(context_, model_->at(row), view));
    }
}

void PKHistoryPage::render()
{
    const PKState& state = pk_.state();
    state_->setHasData(state.history.has_value() && !state.history->empty());
    if (!loadingMore_) {
        list_->setHasMore(state.hasMoreHistory);
    }
}

QCoro::Task<void> PKHistoryPage::loadMore()
{
    PKNotifier* notifier = context_.scope().notifier(pkProvider);
    if (loadingMore_ || !notifier->state().hasMoreHistory) {
        list_->finishLoadMore();
        co_return;
    }
    loadingMore_ = true;
    const std::size_t before = heldHistory(notifier->state()).size();
    const QPointer<PKHistoryPage> self(this);
    QCoro::Task<> next = notifier->getPkHistory();
    const bool finished = co_await toolkit::guarded(std::move(next), toolkit::Dropped{"loading more battles"});
    if (!self) {
        co_return;
    }
    loadingMore_ = false;
    const PKState& state = pk_.state();
    list_->setHasMore(state.hasMoreHistory);
    // A failed page keeps the list and is toasted; the next scroll to the
    // end tries again.
    const bool failed = heldHistory(state).size() == before && state.hasMoreHistory;
    list_->finishLoadMore(!failed);
    const std::optional<QString> failure = failed ? loadFailure(finished, state.errorMessage) : std::nullopt;
    if (failure) {
        showToast(context_, *failure);
    }
}

} // namespace veldrun
