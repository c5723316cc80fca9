#include "veldrun_client/src/pages/pk/pk_history_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/list_model_adapter.h"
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
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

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

// One battle on a card, made once per row; setItem puts another battle (or
// the same in another language) on it.
class HistoryCard : public QWidget {
public:
    HistoryCard(const PageContext& context, const PKHistoryItemModel& item, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pkHistoryCard"));
        auto* card = new Card(context, this);
        auto* frame = new QVBoxLayout(this);
        frame->addWidget(card);

        auto* top = new QHBoxLayout;
        code_ = historyText(context, QStringLiteral("historyCode"), QString(), 15, 700, false, card);
        top->addWidget(code_);
        top->addStretch(1);
        date_ = historyText(context, QStringLiteral("historyDate"), QString(), 12, 400, true, card);
        top->addWidget(date_);

        avatar_ = AvatarWidget::designSized(QString(), QString(), 36, card);
        avatar_->setObjectName(QStringLiteral("historyAvatar"));
        avatar_->setFallback(AvatarWidget::Fallback::personIcon);
        badge_ = historyText(context, QStringLiteral("historyBadge"), QString(), 12, 700, false, card);
        auto* opponent = new QHBoxLayout;
        opponent->addWidget(avatar_);
        opponent_ = historyText(context, QStringLiteral("historyOpponent"), QString(), 14, 500, false, card);
        opponent->addWidget(opponent_, 1);
        opponent->addWidget(badge_);

        auto* figures = new QGridLayout;
        const char* names[] = {"historyMyScore", "historyOpponentScore", "historyBet"};
        for (int i = 0; i < 3; ++i) {
            labels_[i] = historyText(context, QString(), QString(), 12, 400, true, card);
            figures->addWidget(labels_[i], 0, i, Qt::AlignCenter);
            values_[i] = historyText(context, QString::fromLatin1(names[i]), QString(), 14, 600, false, card);
            figures->addWidget(values_[i], 1, i, Qt::AlignCenter);
        }

        auto* column = new QVBoxLayout;
        column->addLayout(top);
        column->addLayout(opponent);
        column->addLayout(figures);
        duration_ = historyText(context, QStringLiteral("historyDuration"), QString(), 12, 400, true, card);
        column->addWidget(duration_);
        card->body()->addLayout(column);
        followScale(this, context, [frame, opponent, column](const PageMetrics& metrics) {
            const int gap = metrics.ri(5);
            frame->setContentsMargins(metrics.ri(12), gap, metrics.ri(12), gap);
            opponent->setSpacing(metrics.ri(10));
            column->setContentsMargins(uniformMargins(metrics, 14));
            column->setSpacing(metrics.ri(10));
        });
        setItem(item);
    }

    void setItem(const PKHistoryItemModel& item)
    {
        item_ = item;
        const S& s = S::current();
        code_->setPlainText(QString::fromStdString(item.tsCode()));
        date_->setPlainText(QString::fromStdString(item.startDate()));
        const QString nickname = QString::fromStdString(item.opponent().nickname());
        avatar_->setImageUrl(QString::fromStdString(item.opponent().avatar()));
        avatar_->setName(nickname);
        opponent_->setPlainText(nickname);
        const auto [label, colour] = PKHistoryPage::badgeFor(item.result());
        badge_->setPlainText(label);
        QColor tint = colour;
        tint.setAlphaF(0.12f);
        const QString sheet = QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 2px 8px")
                                  .arg(colour.name(), tint.name(QColor::HexArgb));
        if (badge_->styleSheet() != sheet) {
            badge_->setStyleSheet(sheet);
        }
        const QString labels[] = {s.myScore(), s.opponentScore(), s.betAmount()};
        const QString values[] = {PKHistoryPage::scoreText(item.userScore()),
                                  PKHistoryPage::scoreText(item.opponentScore()),
                                  QStringLiteral("%1 %2").arg(item.betAmount()).arg(s.diamonds())};
        for (int i = 0; i < 3; ++i) {
            labels_[i]->setPlainText(labels[i]);
            values_[i]->setPlainText(values[i]);
        }
        duration_->setPlainText(PKHistoryPage::durationText(item.duration()));
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The labels and units come from the catalogue.
        if (event->type() == QEvent::LanguageChange) {
            setItem(item_);
        }
    }

private:
    PKHistoryItemModel item_;
    PageLabel* code_ = nullptr;
    PageLabel* date_ = nullptr;
    AvatarWidget* avatar_ = nullptr;
    PageLabel* opponent_ = nullptr;
    PageLabel* badge_ = nullptr;
    std::array<PageLabel*, 3> labels_{};
    std::array<PageLabel*, 3> values_{};
    PageLabel* duration_ = nullptr;
};

} // namespace

PKHistoryPage::PKHistoryPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkHistoryPage"));
    auto* bar = new PageAppBar(context_, &S::pkHistory, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* empty = new EmptyWidget;
    empty->setObjectName(QStringLiteral("pkHistoryEmpty"));

    // A spinner until page 1 is in, its failure with Retry, a failure over
    // a list a toast; a pull works on the empty and failed views.
    body_ = new ListStateView(context_.clock(), empty, this);
    body_->setObjectName(QStringLiteral("pkHistoryBody"));
    body_->pane()->spinner()->setObjectName(QStringLiteral("pkHistoryLoading"));
    toolkit::RefreshableList* rows = list();
    rows->setObjectName(QStringLiteral("pkHistoryList"));
    prepareCardList(rows, context_, kHistoryCardHeight);
    model_ = new toolkit::ListModelAdapter<PKHistoryItemModel>(
        context_.scope(), pkProvider, heldHistory,
        [](const PKHistoryItemModel& item, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(QString::fromStdString(item.roomId())) : QVariant();
        },
        this);
    model_->setSame([](const PKHistoryItemModel& a, const PKHistoryItemModel& b) { return a.roomId() == b.roomId(); });
    body_->setModel(model_);
    // A card per row, made when the row comes and updated with it; a reset
    // (a list that is not the old one grown) drops the view's cards.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { addCards(first, last); });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { addCards(first.row(), last.row()); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { addCards(0, model_->rowCount() - 1); });
    addCards(0, model_->rowCount() - 1);
    connect(rows, &toolkit::RefreshableList::refreshRequested, this, [this] { (void)refresh(true); });
    connect(rows, &toolkit::RefreshableList::nearEnd, this, [this] { (void)loadMore(list()->pageRequest()); });
    body_->setLoading(true);
    connect(body_, &ListStateView::retryRequested, this, [this] { (void)refresh(false); });
    connect(body_, &ListStateView::reloadFailed, this, toastFailure(context_));
    stackUnderBar(this, bar, body_);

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
    body_->setLoading(true);
    QCoro::Task<> load = context_.scope().notifier(pkProvider)->getPkHistory(true);
    const bool finished = co_await toolkit::guarded(std::move(load), toolkit::Dropped{"loading the battle history"});
    if (!self) {
        co_return;
    }
    const std::optional<QString> failure = loadFailure(finished, pk_.state().errorMessage);
    body_->setLoading(false);
    body_->setFailure(failure);
    if (pulled || list()->isRefreshing()) {
        list()->finishRefresh(!failure.has_value());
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

toolkit::RefreshableList* PKHistoryPage::list() const
{
    return body_->list();
}

bool PKHistoryPage::isLoadingMore() const
{
    return list()->isLoadingMore();
}

void PKHistoryPage::addCards(int first, int last)
{
    QListView* view = list()->view();
    for (int row = std::max(0, first); row <= last && row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row);
        if (auto* card = dynamic_cast<HistoryCard*>(view->indexWidget(index))) {
            card->setItem(model_->at(row));
        } else {
            view->setIndexWidget(index, new HistoryCard(context_, model_->at(row), view));
        }
    }
}

void PKHistoryPage::render()
{
    if (!list()->isLoadingMore()) {
        list()->setHasMore(pk_.state().hasMoreHistory);
    }
}

QCoro::Task<void> PKHistoryPage::loadMore(toolkit::RefreshableList::PageRequest request)
{
    PKNotifier* notifier = context_.scope().notifier(pkProvider);
    if (!notifier->state().hasMoreHistory) {
        request.finish();
        co_return;
    }
    const std::size_t before = heldHistory(notifier->state()).size();
    const QPointer<PKHistoryPage> self(this);
    QCoro::Task<> next = notifier->getPkHistory();
    const bool finished = co_await toolkit::guarded(std::move(next), toolkit::Dropped{"loading more battles"});
    // A refresh meanwhile supersedes this page: its reply says nothing.
    if (!self || !request.isCurrent()) {
        co_return;
    }
    const PKState& state = pk_.state();
    list()->setHasMore(state.hasMoreHistory);
    // A failed page keeps the list and is toasted; the next scroll to the
    // end tries again.
    const bool failed = heldHistory(state).size() == before && state.hasMoreHistory;
    request.finish(!failed);
    const std::optional<QString> failure = failed ? loadFailure(finished, state.errorMessage) : std::nullopt;
    if (failure) {
        showToast(context_, *failure);
    }
}

} // namespace veldrun
