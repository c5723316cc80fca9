#include "veldrun_client/src/pages/pk/pk_leaderboard_page.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

QColor accentAt(double alpha)
{
    QColor color = QColor::fromRgba(PKLeaderboardPage::kAccent);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

PageLabel* plainText(const PageContext& context, const QString& name, const QString& text, double size, int weight,
                    QWidget* parent)
{
    auto* label = new PageLabel(context, nullptr, size, weight, parent);
    label->setObjectName(name);
    label->setPlainText(text);
    return label;
}

// One player on a card: mark, avatar, nickname and level, points and win
// rate. The user's own card has an accent border and a "Me" badge.
class RankCard : public Card {
public:
    RankCard(const PageContext& context, const PKRankingModel& ranking, bool mine, QWidget* parent)
        : Card(context, parent), mine_(mine)
    {
        setObjectName(mine ? QStringLiteral("pkMyRankCard") : QStringLiteral("pkRankRow"));
        const std::optional<QColor> medal = PKLeaderboardPage::medalColor(ranking.rank());
        const QColor accent = accentAt(1.0);

        QLabel* mark = nullptr;
        if (medal.has_value()) {
            mark = new QLabel(QString(QChar(material_icons::militaryTech)), this);
            followScale(mark, context,
                        [mark](const PageMetrics& metrics) { mark->setFont(MaterialIcons::font(metrics.ri(26))); });
            mark->setStyleSheet(QStringLiteral("color: %1").arg(medal->name()));
        } else {
            mark = plainText(context, QString(), QStringLiteral("#%1").arg(ranking.rank()), 15, 700, this);
            mark->setForegroundRole(QPalette::PlaceholderText);
        }
        mark->setObjectName(QStringLiteral("rankMark"));
        mark->setAlignment(Qt::AlignCenter);

        const QString nickname = QString::fromStdString(ranking.nickname());
        auto* avatar = AvatarWidget::designSized(QString::fromStdString(ranking.avatar()), nickname, 40, this);
        avatar->setObjectName(QStringLiteral("rankAvatar"));
        // The letter is white: the accent itself keeps it readable in both themes.
        avatar->setBackground(accentAt(1.0));

        auto* name = plainText(context, QStringLiteral("rankName"), nickname, 15, 600, this);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(name);
        if (mine) {
            auto* badge = plainText(context, QStringLiteral("rankMeBadge"), S::current().me(), 11, 700, this);
            badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 6px")
                                     .arg(accent.name(), accentAt(0.15).name(QColor::HexArgb)));
            nameRow->addWidget(badge);
        }
        nameRow->addStretch(1);
        auto* level = plainText(context, QStringLiteral("rankLevel"),
                                S::current().rankLevel(QString::fromStdString(ranking.rankLevel()).toUpper()), 12,
                                400, this);
        level->setForegroundRole(QPalette::PlaceholderText);
        auto* names = new QVBoxLayout;
        names->addLayout(nameRow);
        names->addWidget(level);

        auto* points = plainText(context, QStringLiteral("rankPoints"),
                                 PKLeaderboardPage::pointsText(ranking.rankScore()), 15, 700, this);
        points->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        points->setStyleSheet(QStringLiteral("color: %1").arg(medal.value_or(accent).name()));
        auto* winRate = plainText(context, QStringLiteral("rankWinRate"),
                                  PKLeaderboardPage::winRateText(ranking.winRate()), 12, 400, this);
        winRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        winRate->setForegroundRole(QPalette::PlaceholderText);
        auto* figures = new QVBoxLayout;
        figures->addWidget(points);
        figures->addWidget(winRate);

        auto* row = new QHBoxLayout;
        row->addWidget(mark);
        row->addWidget(avatar);
        row->addLayout(names, 1);
        row->addLayout(figures);
        body()->addLayout(row);
        followScale(this, context, [mark, nameRow, names, figures, row](const PageMetrics& metrics) {
            mark->setFixedWidth(metrics.ri(36));
            nameRow->setSpacing(metrics.ri(6));
            names->setSpacing(metrics.ri(2));
            figures->setSpacing(metrics.ri(2));
            row->setContentsMargins(uniformMargins(metrics, 12));
            row->setSpacing(metrics.ri(10));
        });
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Card::paintEvent(event);
        if (mine_) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(accentAt(1.0), 1.5));
            const double radius = 12;
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
    }

private:
    bool mine_;
};

} // namespace

PKLeaderboardPage::PKLeaderboardPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkLeaderboardPage"));
    auto* bar = new PageAppBar(context_, &S::seasonLeaderboard, this, PageAppBar::account());
    bar->setBackVisible(true);
    auto* empty = new PageLabel(context_, &S::noData, 15, 400, nullptr);
    empty->setWordWrap(true);
    empty->setObjectName(QStringLiteral("pkLeaderboardEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setForegroundRole(QPalette::PlaceholderText);
    empty_ = empty;

    // The own card stays on top; the players scroll under it.
    board_ = new QWidget;
    mineArea_ = new QWidget(board_);
    mineArea_->setObjectName(QStringLiteral("pkMyRankArea"));
    mineArea_->hide();
    // Its margins follow the list (alignMine), never the other way round.
    mineArea_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* mineLayout = new QHBoxLayout(mineArea_);
    mineLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mineSlot_ = new QWidget(mineArea_);
    auto* slotLayout = new QVBoxLayout(mineSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    mineLayout->addWidget(mineSlot_);
    list_ = new PageColumn(context_, board_);
    list_->setObjectName(QStringLiteral("pkRankingList"));
    rows_ = list_->column();
    followScale(list_, context_, [list = list_](const PageMetrics& metrics) {
        list->setMaxContentWidth(metrics.ri(720));
        list->column()->setSpacing(metrics.ri(10));
    });
    rows_->parentWidget()->installEventFilter(this);
    auto* boardLayout = new QVBoxLayout(board_);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    boardLayout->setSpacing(0);
    boardLayout->addWidget(mineArea_);
    boardLayout->addWidget(list_, 1);

    // A spinner until the list is in, its failure with Retry.
    state_ = new PageStateView(board_, empty_, this);
    state_->spinner()->setObjectName(QStringLiteral("pkLeaderboardLoading"));
    state_->spinner()->setColor(accentAt(1.0));
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)load(); });
    connect(state_, &PageStateView::reloadFailed, this, toastFailure(context_));
    stackUnderBar(this, bar, state_);

    // Only the leaderboard's own values redraw it.
    pk_ = context_.scope().select(
        pkProvider, [](const PKState& s) { return std::make_pair(s.rankings, s.myRanking); }, this,
        [this](const auto&) {
            if (!loading_) {
                render();
            }
        });
    state_->setLoading(true);
    startFirstLoad(this, [this] { (void)load(); });
}

std::optional<QColor> PKLeaderboardPage::medalColor(std::int64_t rank)
{
    switch (rank) {
    case 1:
        return QColor::fromRgba(0xFFFFD700u);
    case 2:
        return QColor::fromRgba(0xFFC0C0C0u);
    case 3:
        return QColor::fromRgba(0xFFCD7F32u);
    default:
        return std::nullopt;
    }
}

QString PKLeaderboardPage::pointsText(double rankScore)
{
    const double whole = std::isfinite(rankScore) ? std::trunc(rankScore) : 0.0;
    return QStringLiteral("%1 %2").arg(static_cast<qlonglong>(whole)).arg(S::current().points());
}

QString PKLeaderboardPage::winRateText(double winRate)
{
    return S::current().winRate() + QStringLiteral(":") +
           CommonUtil::toFixed(winRate * 100, 2).value_or(QStringLiteral("--")) + QStringLiteral("%");
}

bool PKLeaderboardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rows_->parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        alignMine();
    }
    return QWidget::eventFilter(watched, event);
}

void PKLeaderboardPage::alignMine()
{
    // The list's column is centred in the room beside its scroll bar.
    const QWidget* column = rows_->parentWidget();
    const QMargins inner = rows_->contentsMargins();
    const int left = column->mapTo(board_, QPoint(0, 0)).x() + inner.left();
    const int right = std::max(0, board_->width() - left - (column->width() - inner.left() - inner.right()));
    mineArea_->layout()->setContentsMargins(left, context_.metrics().hi(16), right, 0);
}

void PKLeaderboardPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cards carry their texts: made again in the new language.
    if (event->type() == QEvent::LanguageChange && !loading_) {
        render();
    }
}

QCoro::Task<void> PKLeaderboardPage::load()
{
    const QPointer<PKLeaderboardPage> self(this);
    PKNotifier* notifier = context_.scope().notifier(pkProvider);
    // One after the other. The list's failure shows in the pane, or as a
    // toast over a list held from before; the own rank's as a toast over
    // the list.
    loading_ = true;
    state_->setLoading(true);
    QCoro::Task<std::optional<std::vector<PKRankingModel>>> rankings = notifier->getPkRankings();
    const std::optional<std::optional<std::vector<PKRankingModel>>> listed =
        co_await toolkit::guarded(std::move(rankings), toolkit::Dropped{"loading the leaderboard"});
    if (!self) {
        co_return;
    }
    const auto hasRows = [this] { return pk_.state().rankings.has_value() && !pk_.state().rankings->empty(); };
    const bool listLoaded = listed.has_value() && listed->has_value();
    if (!listLoaded) {
        // A list held from before stays.
        state_->finishLoad(
            loadFailure(listed.has_value(), pk_.state().errorMessage).value_or(S::current().unknownError()), hasRows());
    }
    QCoro::Task<std::optional<PKRankingModel>> mine = notifier->getMyPkRanking();
    const std::optional<std::optional<PKRankingModel>> own =
        co_await toolkit::guarded(std::move(mine), toolkit::Dropped{"loading the own ranking"});
    if (!self) {
        co_return;
    }
    loading_ = false;
    render();
    if (listLoaded) {
        state_->finishLoad(std::nullopt, hasRows());
        const bool ownLoaded = own.has_value() && own->has_value();
        const std::optional<QString> ownFailure = loadFailure(own.has_value(), pk_.state().errorMessage);
        if (hasRows() && !ownLoaded && ownFailure) {
            showToast(context_, *ownFailure);
        }
    }
}

void PKLeaderboardPage::render()
{
    const PKState& state = pk_.state();
    const std::vector<PKRankingModel> rankings = state.rankings.value_or(std::vector<PKRankingModel>{});
    if (rankings.empty()) {
        return;
    }
    // The rows follow the loaded list; they are made again only when it changes.
    for (QLayout* layout : {static_cast<QLayout*>(rows_), mineSlot_->layout()}) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->deleteLater();
            }
            delete item;
        }
    }
    if (state.myRanking.has_value()) {
        mineSlot_->layout()->addWidget(new RankCard(context_, *state.myRanking, true, mineSlot_));
    }
    mineArea_->setVisible(state.myRanking.has_value());
    QWidget* parent = list_->widget();
    for (const PKRankingModel& ranking : rankings) {
        rows_->addWidget(new RankCard(context_, ranking, false, parent));
    }
}

} // namespace veldrun
