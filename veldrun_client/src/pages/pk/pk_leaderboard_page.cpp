/*
 * Draws the season's ranking as a column of player cards, with the user's own card held above it
 * outside the scrolled part. load() asks the notifier for the list and then for the own rank, and
 * render() puts the provider's state on cards that are kept between calls. Changes to either value
 * in the provider also lead to render(), except while loading_ is set, when the end of load()
 * draws once for both. An event filter on the list's column keeps the own card's edges in line
 * with the rows as the column moves or changes size.
 */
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
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/show_pooled.h"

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

// `alpha` is a fraction from 0 to 1 that replaces the accent's own: 0.15 for the badge's ground,
// 0.2 for the avatar's disc, 1.0 for text and border.
QColor accentAt(double alpha)
{
    QColor color = QColor::fromRgba(PKLeaderboardPage::kAccent);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// For text that is data or already put together. No catalogue entry is handed to the label, so
// whoever owns it has to set the text again after a language change, as RankCard does in
// setRanking().
PageLabel* plainText(const PageContext& context, const QString& name, const QString& text, double size, int weight,
                    QWidget* parent)
{
    auto* label = new PageLabel(context, nullptr, size, weight, parent);
    label->setObjectName(name);
    label->setPlainText(text);
    return label;
}

} // namespace

// One player on a card: mark, avatar, nickname and level, points and win
// rate. The user's own card has an accent border and a "Me" badge. Made
// once; setRanking puts a player (or the same in another language) on it.
class RankCard : public Card {
public:
    // `mine` is settled here for the card's whole life: only such a card gets the border and the
    // badge. The rank mark is not made yet, because its kind depends on the player that
    // setRanking() brings.
    RankCard(const PageContext& context, bool mine, QWidget* parent) : Card(context, parent), context_(context)
    {
        setObjectName(mine ? QStringLiteral("pkMyRankCard") : QStringLiteral("pkRankRow"));
        const QColor accent = accentAt(1.0);

        avatar_ = AvatarWidget::designSized(QString(), QString(), 40, this);
        avatar_->setObjectName(QStringLiteral("rankAvatar"));
        // Without a picture: the letter in the accent on a faint accent disc.
        avatar_->setBackground(accentAt(0.2));
        avatar_->setLetterColor(accentAt(1.0));
        avatar_->setFallback(AvatarWidget::Fallback::letterAsWritten);

        name_ = plainText(context, QStringLiteral("rankName"), QString(), 15, 600, this);
        // A long nickname wraps, leaving the figures their room: whole words,
        // and one word wider than the line breaks inside it.
        name_->setWordWrap(true);
        name_->setBreakLongWords(true);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(name_);
        if (mine) {
            setBorder(accent, 1.5);
            auto* badge = new RoundedPanel(context, 4, this);
            badge->setObjectName(QStringLiteral("rankMeBadgePanel"));
            badge->setFill([](const QRectF&, const QPalette&) { return QBrush(accentAt(0.15)); });
            badge_ = plainText(context, QStringLiteral("rankMeBadge"), S::current().me(), 11, 700, badge);
            badge_->setColor(accent);
            auto* badgeLayout = new QHBoxLayout(badge);
            badgeLayout->addWidget(badge_);
            badge->setPadding(6, 1, 6, 1);
            nameRow->addWidget(badge, 0, Qt::AlignVCenter);
        }
        // Takes the spare width, so that a badge follows a short nickname directly instead of
        // drifting towards the figures.
        nameRow->addStretch(1);
        level_ = plainText(context, QStringLiteral("rankLevel"), QString(), 12, 400, this);
        setTextColor(level_, &LKTheme::grey);
        auto* names = new QVBoxLayout;
        names->addLayout(nameRow);
        names->addWidget(level_);

        points_ = plainText(context, QStringLiteral("rankPoints"), QString(), 15, 700, this);
        points_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        winRate_ = plainText(context, QStringLiteral("rankWinRate"), QString(), 12, 400, this);
        winRate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Where the card is narrow the figures wrap at their blanks too.
        points_->setWordWrap(true);
        winRate_->setWordWrap(true);
        setTextColor(winRate_, &LKTheme::grey);
        auto* figures = new QVBoxLayout;
        figures->addWidget(points_);
        figures->addWidget(winRate_);

        row_ = new QHBoxLayout;
        row_->addWidget(avatar_);
        // The names' column alone stretches, which pushes the figures to the card's right edge.
        row_->addLayout(names, 1);
        row_->addLayout(figures);
        body()->addLayout(row_);
        followScale(this, context, [this, nameRow, names, figures](const PageMetrics& metrics) {
            nameRow->setSpacing(metrics.ri(6));
            names->setSpacing(metrics.ri(2));
            figures->setSpacing(metrics.ri(2));
            row_->setContentsMargins(uniformMargins(metrics, 12));
            row_->setSpacing(metrics.ri(10));
        });
    }

    void setRanking(const PKRankingModel& ranking)
    {
        // Kept for changeEvent(), which passes ranking_ itself back in. The argument may therefore
        // be this very member, so it has to be copied and not moved from.
        ranking_ = ranking;
        const std::optional<QColor> medal = PKLeaderboardPage::medalColor(ranking.rank());
        showMark(medal, ranking.rank());
        const QString nickname = QString::fromStdString(ranking.nickname());
        avatar_->setImageUrl(QString::fromStdString(ranking.avatar()));
        avatar_->setName(nickname);
        name_->setPlainText(nickname);
        // Null on the other players' cards. The badge's word is set here as well, so that a
        // language change reaches it with the other texts.
        if (badge_ != nullptr) {
            badge_->setPlainText(S::current().me());
        }
        level_->setPlainText(S::current().rankLevel(QString::fromStdString(ranking.rankLevel()).toUpper()));
        points_->setPlainText(PKLeaderboardPage::pointsText(ranking.rankScore()));
        // Ranks 1 to 3 show their points in the medal's colour, the rest in the accent. name()
        // gives "#rrggbb" without alpha, so rank 1 becomes "color: #ffd700".
        setStyleSheetOnce(points_, QStringLiteral("color: %1").arg(medal.value_or(accentAt(1.0)).name()));
        winRate_->setPlainText(PKLeaderboardPage::winRateText(ranking.winRate()));
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // The texts come from the catalogue.
        if (event->type() == QEvent::LanguageChange) {
            setRanking(ranking_);
        }
    }

private:
    // Setting a style sheet makes Qt style the widget anew even when the text is the same, so an
    // unchanged one is skipped; cards are refilled on every render().
    static void setStyleSheetOnce(QWidget* widget, const QString& sheet)
    {
        if (widget->styleSheet() != sheet) {
            widget->setStyleSheet(sheet);
        }
    }

    // A medal in its colour for ranks 1 to 3, else "#rank" in grey; the
    // mark is made again only when a rank crosses between the two.
    void showMark(const std::optional<QColor>& medal, std::int64_t rank)
    {
        // True on the first call and when the kind of mark changes. From rank 3 to 2 the icon
        // stays and only its colour is set below; from 3 to 4 the icon gives way to a "#4" label.
        if (mark_ == nullptr || medal.has_value() != markIsMedal_) {
            QLabel* mark = nullptr;
            if (medal.has_value()) {
                mark = new QLabel(QString(QChar(material_icons::militaryTech)), this);
                followScale(mark, context_,
                            [mark](const PageMetrics& metrics) { mark->setFont(MaterialIcons::font(metrics.ri(26))); });
            } else {
                mark = plainText(context_, QString(), QString(), 15, 700, this);
                setTextColor(mark, &LKTheme::grey);
            }
            mark->setObjectName(QStringLiteral("rankMark"));
            mark->setAlignment(Qt::AlignCenter);
            // One width for both kinds of mark, so that avatars and nicknames start at the same
            // place on every card.
            followScale(mark, context_, [mark](const PageMetrics& metrics) { mark->setFixedWidth(metrics.ri(36)); });
            if (mark_ != nullptr) {
                // replaceWidget() hands back the old layout item and leaves the old label alive,
                // so both are deleted here. Replacing before deleting keeps the mark's place in
                // the row.
                delete row_->replaceWidget(mark_, mark);
                delete mark_;
            } else {
                // The row was built without a mark, so the first one goes in ahead of the avatar.
                row_->insertWidget(0, mark);
            }
            mark_ = mark;
            markIsMedal_ = medal.has_value();
        }
        if (medal.has_value()) {
            setStyleSheetOnce(mark_, QStringLiteral("color: %1").arg(medal->name()));
        } else {
            // The cast relies on markIsMedal_ agreeing with `medal` by now: without a medal, mark_
            // is the PageLabel made above and not the icon's plain QLabel.
            static_cast<PageLabel*>(mark_)->setPlainText(QStringLiteral("#%1").arg(rank));
        }
    }

    const PageContext& context_;
    PKRankingModel ranking_;
    QHBoxLayout* row_ = nullptr;
    // Null until the first setRanking(); either an icon label or a PageLabel, as markIsMedal_
    // tells. The two must change together.
    QLabel* mark_ = nullptr;
    bool markIsMedal_ = false;
    AvatarWidget* avatar_ = nullptr;
    PageLabel* name_ = nullptr;
    PageLabel* badge_ = nullptr;
    PageLabel* level_ = nullptr;
    PageLabel* points_ = nullptr;
    PageLabel* winRate_ = nullptr;
};

PKLeaderboardPage::PKLeaderboardPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkLeaderboardPage"));
    auto* bar = new PageAppBar(context_, &S::seasonLeaderboard, this, PageAppBar::account());
    bar->setLook(PageAppBar::Look::transparent); // no ground of its own
    bar->setBackVisible(true);
    auto* empty = new PageLabel(context_, &S::noData, 15, 400, nullptr);
    empty->setWordWrap(true);
    empty->setObjectName(QStringLiteral("pkLeaderboardEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    setTextColor(empty, &LKTheme::grey);
    empty_ = empty;

    // The own card stays on top; the players scroll under it.
    board_ = new QWidget;
    mineArea_ = new QWidget(board_);
    mineArea_->setObjectName(QStringLiteral("pkMyRankArea"));
    // Hidden until render() finds an own rank.
    mineArea_->hide();
    // Its margins follow the list (alignMine), never the other way round.
    mineArea_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* mineLayout = new QHBoxLayout(mineArea_);
    // The layout puts no size limit on the area either, so margins computed for a wide board
    // cannot keep it from narrowing.
    mineLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mineSlot_ = new QWidget(mineArea_);
    auto* slotLayout = new QVBoxLayout(mineSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    mineLayout->addWidget(mineSlot_);
    list_ = new PageColumn(context_, board_);
    list_->setObjectName(QStringLiteral("pkRankingList"));
    rows_ = list_->column();
    // At most 720 logical pixels wide.
    list_->setMaxContentWidth(720);
    followScale(list_, context_, [list = list_](const PageMetrics& metrics) { list->column()->setSpacing(metrics.ri(10)); });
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
            // During a load the list and the own rank arrive one after the other; load() draws
            // them itself once both are settled. A change at any other time is drawn at once.
            if (!loading_) {
                render();
            }
        });
    // The spinner is up before the first load has started, so that the pane does not begin with an
    // empty board.
    state_->setLoading(true);
    startFirstLoad(this, [this] { (void)load(); });
}

// No value for any rank outside 1 to 3, zero and negatives included. RankCard takes the presence
// of a colour as the sign to draw a medal.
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
    // Cuts the fraction off without rounding: 1234.9 shows as 1234. NaN and infinity become 0,
    // since converting them to an integer is undefined in C++.
    const double whole = std::isfinite(rankScore) ? std::trunc(rankScore) : 0.0;
    return QStringLiteral("%1 %2").arg(static_cast<qlonglong>(whole)).arg(S::current().points());
}

QString PKLeaderboardPage::winRateText(double winRate)
{
    // The rate is a fraction, unlike the history page's scores, which are percentages already:
    // 0.4567 shows as 45.67%. A number that toFixed() gives no text for shows as "--%".
    return S::current().winRate() + QStringLiteral(":") +
           CommonUtil::toFixed(winRate * 100, 2).value_or(QStringLiteral("--")) + QStringLiteral("%");
}

bool PKLeaderboardPage::eventFilter(QObject* watched, QEvent* event)
{
    // Both events count: centring can shift the column without resizing it. The event is only
    // watched and still goes on to the column.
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
    // With a board of 1000, a column of 720 at x = 135 and inner margins of 12, left is 147 and
    // right is 1000 - 147 - 696 = 157. Kept at zero or more for moments when the column is still
    // wider than a board that has just shrunk.
    const int right = std::max(0, board_->width() - left - (column->width() - inner.left() - inner.right()));
    mineArea_->layout()->setContentsMargins(left, context_.metrics().hi(16), right, 0);
}

QCoro::Task<void> PKLeaderboardPage::load()
{
    // The page may be destroyed while a request is awaited. The coroutine then still resumes, so
    // `self` is tested after each co_await before any member is touched.
    const QPointer<PKLeaderboardPage> self(this);
    PKNotifier* notifier = context_.scope().notifier(pkProvider);
    // One after the other. The list's failure shows in the pane, or as a
    // toast over a list held from before; the own rank's as a toast.
    loading_ = true;
    state_->setLoading(true);
    QCoro::Task<LoadOutcome> rankings = notifier->getPkRankings();
    const std::optional<LoadOutcome> listed =
        co_await toolkit::guarded(std::move(rankings), toolkit::Dropped{"loading the leaderboard"});
    // An outdated load changed nothing: the newer one tells.
    if (!self || (listed && listed->outdated)) {
        co_return;
    }
    // Reads the provider's state at the moment of the call, so it sees what the load has just
    // brought. It uses `this`, so call it only after `self` has been tested.
    const auto hasRows = [this] { return pk_.state().rankings.has_value() && !pk_.state().rankings->empty(); };
    const std::optional<QString> listFailure = loadFailure(listed);
    if (listFailure) {
        // A list held from before stays.
        state_->finishLoad(listFailure, hasRows());
    }
    QCoro::Task<LoadOutcome> mine = notifier->getMyPkRanking();
    const std::optional<LoadOutcome> own =
        co_await toolkit::guarded(std::move(mine), toolkit::Dropped{"loading the own ranking"});
    if (!self || (own && own->outdated)) {
        co_return;
    }
    // Cleared before drawing: changes that came during the load were passed over by the provider's
    // callback, and this one render() catches up with them.
    loading_ = false;
    render();
    if (!listFailure) {
        state_->finishLoad(std::nullopt, hasRows());
    }
    // Said whatever became of the list.
    if (const std::optional<QString> ownFailure = loadFailure(own)) {
        showToast(context_, *ownFailure);
    }
}

void PKLeaderboardPage::render()
{
    const PKState& state = pk_.state();
    const std::vector<PKRankingModel> rankings = state.rankings.value_or(std::vector<PKRankingModel>{});
    // Without players nothing is redrawn, the own card included, even if an own rank is held.
    // Cards from an earlier list keep their contents.
    if (rankings.empty()) {
        return;
    }
    // The cards are made once and take the list's players in its order.
    if (state.myRanking.has_value()) {
        if (mine_ == nullptr) {
            mine_ = new RankCard(context_, true, mineSlot_);
            mineSlot_->layout()->addWidget(mine_);
        }
        mine_->setRanking(*state.myRanking);
    }
    // An own rank that goes away hides the area but keeps the card for the next one.
    mineArea_->setVisible(state.myRanking.has_value());
    const auto make = [this] {
        // Parented to the list's widget and added at the end of the column, so new cards follow
        // those already made.
        auto* card = new RankCard(context_, false, list_->widget());
        rows_->addWidget(card);
        return card;
    };
    showPooled(cards_, rankings.size(), make, [&](RankCard* card, std::size_t i) { card->setRanking(rankings[i]); });
}

} // namespace veldrun
