/*
 * Builds the arena screen and turns presses and room changes into calls on the rooms' notifier. Of
 * its two watches on the same state, one redraws the page and the other follows just the pair of
 * room status and room id, to open a battle or end a search. Starting a match, creating a room and
 * joining one share a path: a busy cover goes up, the way is cleared, the request is awaited, and
 * the page is tested again before it is used. The id in search_ links a random match to the later
 * change that ends it, so whoever takes over telling that end clears search_ first.
 */
#include "veldrun_client/src/pages/pk/pk_lobby_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace veldrun {

namespace {

// Design lengths of the page.
constexpr double kLobbyPadding = 16;
constexpr double kLobbyHeadingSize = 16;

// A private room of the user's waits: not one whose battle runs or is over.
bool hasOwnRoom(const PKState& state)
{
    // An empty code counts as no room. A code alone is not enough either: with a code set and the
    // status racing the answer is false, and the room button offers a new room.
    return state.activeRoomCode.has_value() && !state.activeRoomCode->isEmpty() &&
        state.roomStatus == pk_status::waiting;
}

PageLabel* buildLobbyHeading(const PageContext& context, Message message, const QString& name, QWidget* parent)
{
    auto* heading = new PageLabel(context, message, kLobbyHeadingSize, 700, parent);
    heading->setWordWrap(true);
    heading->setObjectName(name);
    return heading;
}

// The searching dialog: accent spinner, text, and "Cancel Match".
DialogCard* buildSearchingDialog(const PageContext& context, const std::function<void()>& cancel)
{
    auto* content = new DialogCard(context, DialogCard::arenaFrame());
    content->setObjectName(QStringLiteral("pkSearchingDialog"));
    auto* spinner = LoadingWidget::designSized(40, content);
    spinner->setColor(pkAccent());
    auto* text = new PageLabel(context, &S::searchingForOpponent, 16, 500, content);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("pkSearchingText"));
    text->setAlignment(Qt::AlignCenter);
    auto* cancelButton = new AppButton(AppButton::Kind::text, &S::cancelMatch, content, AppButton::arenaStyle());
    cancelButton->setObjectName(QStringLiteral("pkCancelMatchButton"));
    cancelButton->setColour(AppButton::fixed(pkDanger()));
    // The card is the connection's context, so the callback goes when the card does. The page may
    // go earlier, which the callback itself has to test.
    QObject::connect(cancelButton, &QPushButton::clicked, content, cancel);

    QVBoxLayout* layout = content->body();
    // The layout adds no space of its own, so the two scaled gaps below are the whole distance
    // between the parts at each scale.
    layout->setSpacing(0);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    addScaledSpacing(layout, content, [](const PageMetrics& metrics) { return metrics.hi(20); });
    layout->addWidget(text);
    addScaledSpacing(layout, content, [](const PageMetrics& metrics) { return metrics.hi(16); });
    layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
    return content;
}

// An accent icon at the end of the bar with `tip` over it.
AppButton* barAction(char16_t glyph, Message tip)
{
    auto* action = new AppButton(AppButton::Kind::icon, tip, nullptr, AppButton::arenaStyle());
    action->setGlyph(glyph);
    action->setColour(AppButton::fixed(pkAccent()));
    return action;
}

} // namespace

PKLobbyPage::PKLobbyPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("pkLobbyPage"));
    auto* bar = buildBar();
    // Made before the two views, because both builders hand body_ on as a parent.
    body_ = new QStackedWidget;
    preparingView_ = buildPreparing();
    arenaView_ = buildArena();
    body_->addWidget(preparingView_);
    body_->addWidget(arenaView_);
    // A spinner until the configuration is in, its failure with Retry; a
    // failure over a configuration held from before is a toast.
    state_ = new PageStateView(body_, nullptr, this);
    state_->setLoading(true);
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)loadOnView(); });
    connect(state_, &PageStateView::reloadFailed, this, toastFailure(context_));
    stackUnderBar(this, bar, state_);

    pk_ = context_.scope().watch(pkProvider, this, [this](const PKState& state) { render(state); });
    // The starting pair is noted before changes are followed. If the page opens while a room
    // already waits, the change to racing must find waiting as the status before it; with
    // lastStatus_ still empty, onRoomChanged would return early and the battle would not open.
    lastStatus_ = pk_.state().roomStatus;
    lastRoomId_ = pk_.state().currentRoomId;
    status_ = context_.scope().select(
        pkProvider, [](const PKState& state) { return std::pair(state.roomStatus, state.currentRoomId); }, this,
        [this](const std::pair<std::optional<QString>, std::optional<QString>>& room) {
            onRoomChanged(room.first, room.second);
        });
    // Draws the state already held, so the page does not depend on a later change for its first
    // content. It needs the views, the stake grid and the room button, hence its place after the
    // builders.
    render(pk_.state());

    // Each time the lobby is fully in view: the first show, a page opened
    // from here closing.
    visibility_ = reloadWhenVisible(context_, this, [this] { (void)loadOnView(); });
    // A room code picked up after the first frame.
    onFirstShow(this, [this] {
        // Queued on the page: the call runs from the event loop after the show has been handled,
        // and Qt drops it if the page is destroyed first.
        QMetaObject::invokeMethod(this, [this] { (void)pickUpRoomCode(); }, Qt::QueuedConnection);
    });
}

PageAppBar* PKLobbyPage::buildBar()
{
    auto* bar = new PageAppBar(context_, &S::pkArena, this, PageAppBar::arena());
    auto* history =
        bar->addAction(barAction(material_icons::history, &S::pkHistory), QStringLiteral("pkHistoryButton"));
    connect(history, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::pkHistory); });
    auto* leaderboard = bar->addAction(barAction(material_icons::leaderboard, &S::seasonLeaderboard),
                                       QStringLiteral("pkLeaderboardButton"));
    connect(leaderboard, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::pkLeaderboard); });
    return bar;
}

QWidget* PKLobbyPage::buildPreparing()
{
    auto* preparing = new PageLabel(context_, &S::seasonPreparing, 16, 400, body_);
    preparing->setWordWrap(true);
    preparing->setObjectName(QStringLiteral("pkSeasonPreparing"));
    preparing->setAlignment(Qt::AlignCenter);
    setTextColor(preparing, &LKTheme::grey);
    return preparing;
}

// The arena: stakes, durations, and the actions at the bottom.
QWidget* PKLobbyPage::buildArena()
{
    auto* arena = new QWidget;
    arena->setObjectName(QStringLiteral("pkArena"));
    stakes_ = new PkStakeGrid(context_, arena);
    stakes_->setObjectName(QStringLiteral("pkStakeGrid"));
    connect(stakes_, &PkStakeGrid::chosen, this, &PKLobbyPage::selectBet);
    auto* durationBox = new QWidget(arena);
    // The duration tiles are made later, in renderDurations, which finds this box again through
    // the layout's parentWidget().
    durationRow_ = new QHBoxLayout(durationBox);
    durationRow_->setContentsMargins(0, 0, 0, 0);
    auto* start = new AppButton(AppButton::Kind::filled, &S::startRandomMatch, arena, AppButton::arenaStyle());
    start->setObjectName(QStringLiteral("pkStartMatchButton"));
    connect(start, &QPushButton::clicked, this, [this] { (void)startMatch(); });
    roomButton_ = new AppButton(AppButton::Kind::outlined, &S::createPrivateRoom, arena, AppButton::arenaStyle());
    roomButton_->setObjectName(QStringLiteral("pkRoomButton"));
    connect(roomButton_, &QPushButton::clicked, this, [this] {
        // One button with two roles. The flag is read at the press and render sets it together
        // with the label, so the press does what the button says.
        if (ownRoom_) {
            openMyRoom();
        } else {
            (void)createPrivateRoom();
        }
    });
    auto* join = new AppButton(AppButton::Kind::outlined, &S::enterRoomCodeToJoin, arena, AppButton::arenaStyle());
    join->setObjectName(QStringLiteral("pkJoinButton"));
    // The empty string means no code was given, which lets the dialog fall back on the code of the
    // last failed join.
    connect(join, &QPushButton::clicked, this, [this] { showJoinDialog(QString()); });
    layOutArena(arena, durationBox, start, join);
    return scrollColumn(arena, {}, body_);
}

void PKLobbyPage::layOutArena(QWidget* arena, QWidget* durationBox, QWidget* start, QWidget* join)
{
    auto* column = new QVBoxLayout(arena);
    column->setSpacing(0);
    column->addWidget(buildLobbyHeading(context_, &S::selectBetAmount, QStringLiteral("pkStakeHeading"), arena));
    // The gaps are plain spacers of height zero here; the scale callback at the end of this method
    // holds pointers to them and gives them their heights.
    auto* gapAfterStakeHeading = new QSpacerItem(0, 0);
    column->addItem(gapAfterStakeHeading);
    column->addWidget(stakes_);
    auto* gapBeforeDurationHeading = new QSpacerItem(0, 0);
    column->addItem(gapBeforeDurationHeading);
    column->addWidget(buildLobbyHeading(context_, &S::selectDuration, QStringLiteral("pkDurationHeading"), arena));
    auto* gapAfterDurationHeading = new QSpacerItem(0, 0);
    column->addItem(gapAfterDurationHeading);
    column->addWidget(durationBox);
    // Takes the height left over, which pushes the actions to the bottom. Where nothing is left
    // over, the gap after it still keeps them 24 design units from the durations.
    column->addStretch(1);
    auto* gapBeforeActions = new QSpacerItem(0, 0);
    column->addItem(gapBeforeActions);
    column->addWidget(start);
    auto* gapBetweenActions = new QSpacerItem(0, 0);
    column->addItem(gapBetweenActions);
    // Side by side in equal halves, or one under the other where a label
    // would not fit its half.
    auto* row = new ButtonRow(ButtonRow::Widths::equal);
    row->setFitByText(true);
    row->addWidget(roomButton_);
    row->addWidget(join);
    column->addLayout(row);
    followScale(arena, context_,
                [column, row, this, gapAfterStakeHeading, gapBeforeDurationHeading, gapAfterDurationHeading,
                 gapBeforeActions, gapBetweenActions](const PageMetrics& metrics) {
                    // The last margin comes to 24 design units, 16 plus 8.
                    column->setContentsMargins(metrics.margins(kLobbyPadding, 8, kLobbyPadding, kLobbyPadding + 8));
                    const auto gap = [&](QSpacerItem* spacer, double height) {
                        spacer->changeSize(0, metrics.hi(height), QSizePolicy::Minimum, QSizePolicy::Fixed);
                    };
                    gap(gapAfterStakeHeading, 12);
                    gap(gapBeforeDurationHeading, 24);
                    gap(gapAfterDurationHeading, 12);
                    gap(gapBeforeActions, 24);
                    gap(gapBetweenActions, 12);
                    row->setSpacing(metrics.wi(12));
                    durationRow_->setSpacing(metrics.wi(12));
                    // A spacer resized after it was added to a layout takes effect once that
                    // layout is invalidated, so this has to follow the gap calls.
                    column->invalidate();
                });
}

PKLobbyPage::~PKLobbyPage() = default;

QCoro::Task<> PKLobbyPage::loadOnView()
{
    const QPointer<PKLobbyPage> self(this);
    PKNotifier* pk = pk_.notifier();
    state_->setLoading(true);
    // The configuration and the open room are both asked for before the first wait, so neither is
    // held up by the other. Just the configuration decides how the load ends; the room check's
    // outcome is dropped here and what it finds reaches the page through the state.
    auto config = pk->loadConfig();
    (void)toolkit::guarded(pk->checkMyActiveRoom(), toolkit::Dropped{"checking the open room"});
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(config), toolkit::Dropped{"loading the arena"});
    // An outdated load changed nothing: the newer one tells.
    if (!self || (outcome && outcome->outdated)) {
        co_return;
    }
    // A configuration held from before stays usable.
    state_->finishLoad(loadFailure(outcome), pk_.state().config.has_value());
}

void PKLobbyPage::render(const PKState& state)
{
    // With no configuration the current view is left as it is, and the state view is told there is
    // no data to show. The room button below is brought up to date in each case, even while the
    // season is being prepared.
    state_->setHasData(state.config.has_value());
    if (state.config && !state.config->isEnabled()) {
        body_->setCurrentWidget(preparingView_);
    } else if (state.config) {
        stakes_->setAmounts(state.config->allowedBets());
        // The chosen stake is kept by the page, starting at 50, and is given to the grid again
        // after its amounts.
        stakes_->setSelected(selectedBet_);
        renderDurations(state.config->allowedDurations());
        body_->setCurrentWidget(arenaView_);
    }
    const bool mine = hasOwnRoom(state);
    ownRoom_ = mine;
    // Marked: the accent outline and text.
    roomButton_->setColour(mine ? AppButton::fixed(pkAccent()) : AppButton::Colour());
    roomButton_->setLineWidth(mine ? 1.5 : 1.0);
    roomButton_->setMessage(mine ? &S::returnToMyRoom : &S::createPrivateRoom);
}

void PKLobbyPage::renderDurations(const std::vector<std::int64_t>& minutes)
{
    // render also runs for changes that have nothing to do with durations, so the tiles are worked
    // on only when the list differs from the last one. The marks are set on every call. With 1, 3
    // and 5 minutes and the default choice of 3, the tile holding 3 is the marked one.
    if (minutes != durationValues_) {
        durationValues_ = minutes;
        showPooled(
            durations_, minutes.size(),
            [this] {
                auto* chip =
                    new PkChoiceTile(context_, PkChoiceTile::Kind::duration, 0, durationRow_->parentWidget());
                // As high as its design height at every scale, or its wrapped caption.
                QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
                // The width is ignored and the height is fixed, so the layout has to be told that
                // the height depends on the width; otherwise a caption that wraps onto more lines
                // would get no more room.
                policy.setHeightForWidth(true);
                chip->setSizePolicy(policy);
                // The tile's size hint follows the scale, and a layout goes on using the old one
                // until updateGeometry tells it to ask again.
                followScale(chip, context_, [chip](const PageMetrics&) { chip->updateGeometry(); });
                // The value is read from the tile at the click instead of being captured, because
                // a tile can be given another duration when the list changes.
                connect(chip, &QAbstractButton::clicked, this, [this, chip] { selectDuration(chip->value()); });
                // The same stretch for each tile, together with the ignored width hint, shares the
                // row equally whatever the captions say.
                durationRow_->addWidget(chip, 1);
                return chip;
            },
            [&minutes](PkChoiceTile* chip, std::size_t i) {
                chip->setValue(minutes[i]);
                chip->setObjectName(QStringLiteral("pkDuration_%1").arg(minutes[i]));
            });
    }
    for (PkChoiceTile* chip : durations_) {
        chip->setSelected(chip->value() == selectedDuration_);
    }
}

void PKLobbyPage::selectBet(std::int64_t amount)
{
    selectedBet_ = amount;
    stakes_->setSelected(amount);
}

void PKLobbyPage::selectDuration(std::int64_t minutes)
{
    // The choice belongs to the page and is not part of PKState, so no render follows from it and
    // the tiles are marked here.
    selectedDuration_ = minutes;
    for (PkChoiceTile* chip : durations_) {
        chip->setSelected(chip->value() == minutes);
    }
}

void PKLobbyPage::onRoomChanged(const std::optional<QString>& status, const std::optional<QString>& roomId)
{
    // Both last values are replaced before any return, so the next change is compared with this
    // one even when nothing is done about it.
    const std::optional<QString> before = std::exchange(lastStatus_, status);
    const std::optional<QString> roomBefore = std::exchange(lastRoomId_, roomId);
    // Only a change that starts from waiting matters here. A match that is racing as soon as it is
    // answered is opened by startMatch itself.
    if (before != pk_status::waiting) {
        return;
    }
    if (status == pk_status::racing) {
        search_.reset();
        closeDialog(searching_);
        openPkBattle(context_);
        return;
    }
    // The room before the change is compared, since the new id may already be gone: going from
    // waiting in room A to no room still matches a search for A. Testing search_ first keeps two
    // empty values from counting as a match. A private room's end stops here too, as it was not
    // searched for.
    if (!search_ || roomBefore != search_) {
        return;
    }
    if (status == pk_status::dissolved || status == pk_status::finished) {
        // The poll found the search's room ended: nothing is searched for
        // any more, whether its dialog is up or was closed by a tap beside.
        // A battle that came and went unseen shows its result instead.
        search_.reset();
        closeDialog(searching_);
        if (!pk_.state().resultUnseen) {
            showToast(context_, S::current().opponentSearchEnded());
        }
    } else if (!roomId || roomId->isEmpty()) {
        // Cleared under the search (an earlier Cancel's exit ended the same
        // room): no dialog spins for it.
        search_.reset();
        // Unlike the ended case above, this one speaks only if a dialog was still up; without one
        // the search is dropped silently.
        if (searching_) {
            closeDialog(searching_);
            showToast(context_, S::current().opponentSearchEnded());
        }
    }
}

QCoro::Task<> PKLobbyPage::pickUpRoomCode()
{
    const QPointer<PKLobbyPage> self(this);
    const std::optional<std::optional<QString>> code =
        co_await toolkit::guarded(ShareUtil::getPKRoomCode(), toolkit::Dropped{"picking up a room code"});
    // The outer optional comes from guarded, the inner one is the lookup's own answer. Either
    // being empty, or an empty code, leaves the lobby as it is with no dialog.
    if (self && code && *code && !(*code)->isEmpty()) {
        self->showJoinDialog(**code);
    }
}

QCoro::Task<> PKLobbyPage::startMatch()
{
    const QPointer<PKLobbyPage> self(this);
    // The context is not owned by the page, so a pointer to it is kept apart from `this` for use
    // after a wait. Stake and duration are copied now too, so the request carries the choice as it
    // stood at the press.
    const PageContext* context = &context_;
    const std::int64_t bet = selectedBet_;
    const std::int64_t duration = selectedDuration_;
    std::optional<bool> matched;
    {
        // Over the window while the match is sought.
        const BusyCover busy(*context);
        const bool clear = co_await clearTheWay();
        if (!self || !clear) {
            co_return;
        }
        auto match = self->pk_.notifier()->matchPublic(bet, duration);
        matched = co_await toolkit::guarded(std::move(match), toastThrown(*context, "starting the match"));
    }
    // Both an empty answer, from a request that threw, and a plain false stop here. The cover went
    // with the block above, so it no longer lies over the window when the dialog or the battle
    // opens.
    if (!self || matched != true || !self->pk_) {
        co_return;
    }
    const std::optional<QString> status = self->pk_.state().roomStatus;
    if (status == pk_status::waiting) {
        // From here on onRoomChanged treats this room's end as the end of the search. It is set
        // before the dialog opens, and stays set if the user closes the dialog without cancelling.
        self->search_ = self->pk_.state().currentRoomId;
        self->showSearchingDialog();
    } else if (status == pk_status::racing) {
        // The rival was already waiting: the battle starts now.
        openPkBattle(self->context_);
    }
}

void PKLobbyPage::showSearchingDialog()
{
    // The dialog keeps this callback, so it holds a guarded pointer and does nothing once the page
    // is gone.
    const QPointer<PKLobbyPage> self(this);
    const auto cancel = [self] {
        if (self) {
            (void)self->cancelSearch();
        }
    };
    searching_ = DialogCard::open(context_, buildSearchingDialog(context_, cancel), this, {.tag = kSearchingDialogTag});
}

QCoro::Task<> PKLobbyPage::cancelSearch()
{
    // Closed before the exit is sent, so Cancel cannot be pressed again while it is under way. If
    // the search turns out to go on, showSearchLeft opens a new dialog.
    closeDialog(searching_);
    (void)co_await leaveSearch();
}

QCoro::Task<bool> PKLobbyPage::clearTheWay()
{
    using Ended = PKClearWay::Ended;
    const QPointer<PKLobbyPage> self(this);
    if (!pk_) {
        co_return false;
    }
    // A search left on the way is this press's to tell.
    if (pk_.notifier()->searching() && search_ == pk_.state().currentRoomId) {
        // With search_ empty, onRoomChanged stays quiet about this room, so its end during the
        // clearing does not add a toast to what the switch below tells. A search that stays is put
        // back by showSearchLeft.
        search_.reset();
    }
    auto clearing = pk_.notifier()->clearTheWay();
    const std::optional<PKClearWay> way =
        co_await toolkit::guarded(std::move(clearing), toolkit::Dropped{"clearing the way"});
    if (!self || !way || !self->pk_) {
        co_return false;
    }
    // Only clear answers true; the other endings reach the co_return false at the bottom. The two
    // endings that stay read way->left without a test, so they count on the notifier having filled
    // it in.
    switch (way->ended) {
    case Ended::clear: co_return true;
    case Ended::battle:
        // Nothing new starts under the battle: it opens.
        openPkBattle(self->context_);
        break;
    case Ended::ownRoomStays: self->showOwnRoomLeft(*way->left); break;
    case Ended::searchStays: self->showSearchLeft(*way->left); break;
    case Ended::unread:
        showToast(self->context_, way->message.isEmpty() ? S::current().unknownError() : way->message);
        break;
    case Ended::outdated: break;
    }
    co_return false;
}

void PKLobbyPage::showOwnRoomLeft(const PKLeaveOutcome& left)
{
    using Left = PKLeaveOutcome::Ended;
    // An empty message is handled in two ways: a finished room falls back on a standard text,
    // while a failed exit says nothing.
    switch (left.ended) {
    case Left::finished:
        // Its result shows instead.
        if (!left.resultShows) {
            showToast(context_, left.message.isEmpty() ? S::current().roomNoLongerOpen() : left.message);
        }
        break;
    case Left::failed:
        if (!left.message.isEmpty()) {
            showToast(context_, left.message);
        }
        break;
    // Its battle runs: the room stays with its poll, which opens it.
    case Left::left:
    case Left::expired:
    case Left::started:
    case Left::forfeited:
    case Left::interrupted:
    case Left::outdated: break;
    }
}

QCoro::Task<std::optional<PKLeaveOutcome>> PKLobbyPage::leaveSearch()
{
    const QPointer<PKLobbyPage> self(this);
    if (!pk_) {
        co_return std::nullopt;
    }
    // Copied before the exit, which may change the current room. If search_ names a different room
    // it is kept, and its end is still told by onRoomChanged.
    const std::optional<QString> room = pk_.state().currentRoomId;
    // Being left: its room's end is this Cancel's to tell (a search begun
    // meanwhile has its own).
    if (search_ == room) {
        search_.reset();
    }
    auto cancel = pk_.notifier()->cancelMatch();
    const std::optional<PKLeaveOutcome> left =
        co_await toolkit::guarded(std::move(cancel), toolkit::Dropped{"cancelling the match"});
    // No value means that nothing was told: the page has gone or the request threw. The same
    // answer is given above when there is no notifier.
    if (!self || !left) {
        co_return std::nullopt;
    }
    self->showSearchLeft(*left);
    co_return left;
}

void PKLobbyPage::showSearchLeft(const PKLeaveOutcome& left)
{
    // Works in two steps: first it tells an ending that needs words, then it decides whether the
    // search is still alive and has to be shown again.
    if (left.ended == PKLeaveOutcome::Ended::finished && !left.resultShows) {
        // Its battle came and went unseen: the search was over already.
        showToast(context_, left.message.isEmpty() ? S::current().opponentSearchEnded() : left.message);
    } else if (left.ended == PKLeaveOutcome::Ended::forfeited) {
        // The rival came between the look and the exit: the exit lost the battle.
        showToast(context_, S::current().leftBattleCountedAsLoss());
    }
    // A search whose battle began before the exit went is met there; one
    // that ended is over.
    if (!left.roomKept || !pk_ || pk_.state().roomStatus != pk_status::waiting) {
        // Both conditions are needed to go on. A failed exit with the room kept but already racing
        // returns here, as the move from waiting to racing has its own handling in onRoomChanged.
        return;
    }
    // The search goes on: the user may cancel again, or meet the rival.
    search_ = pk_.state().currentRoomId;
    if (left.ended == PKLeaveOutcome::Ended::failed && !left.message.isEmpty()) {
        showToast(context_, left.message);
    }
    // The dialog comes back only over the lobby itself. With another page on top search_ is still
    // set, so the end of the search or the start of its battle is noticed all the same.
    if (context_.router().currentPage() == this) {
        showSearchingDialog();
    }
}

QCoro::Task<> PKLobbyPage::createPrivateRoom()
{
    const QPointer<PKLobbyPage> self(this);
    const PageContext* context = &context_;
    const std::int64_t bet = selectedBet_;
    const std::int64_t duration = selectedDuration_;
    // Taken before the first wait and compared after the last one. If the router opened a page
    // unasked in between, the waiting page is not pushed over it; the room button leads to the
    // room once the state holds its code.
    const std::uint64_t mark = context->router().unaskedMark();
    std::optional<QString> code;
    {
        const BusyCover busy(*context, S::current().creatingRoom());
        const bool clear = co_await clearTheWay();
        if (!self || !clear) {
            co_return;
        }
        auto create = self->pk_.notifier()->createPrivate(bet, duration);
        code = co_await toolkit::guarded(std::move(create), toastThrown(*context, "creating the room"));
    }
    // The status is tested as well as the code, because the room may have moved on while the
    // answer was awaited, and the waiting page is meant for a room that still waits.
    if (!self || !code || code->isEmpty() || !self->pk_ || self->pk_.state().roomStatus != pk_status::waiting ||
        self->context_.router().openedUnaskedSince(mark)) {
        co_return;
    }
    self->context_.router().push(AppLocations::pkWaiting(*code));
}

void PKLobbyPage::openMyRoom()
{
    // Read again from the state, since ownRoom_ is a flag from the last render. If the code is
    // gone by now the press does nothing.
    const std::optional<QString> code = pk_.state().activeRoomCode;
    if (code && !code->isEmpty()) {
        context_.router().push(AppLocations::pkWaiting(*code));
    }
}

void PKLobbyPage::showJoinDialog(const QString& code)
{
    auto* content = new DialogCard(context_, DialogCard::arenaFrame());
    content->setObjectName(QStringLiteral("pkJoinDialog"));
    auto* title = new PageLabel(context_, &S::joinPrivateRoom, 18, 700, content);
    title->setWordWrap(true);
    auto* input = new QLineEdit(content);
    input->setObjectName(QStringLiteral("pkRoomCodeInput"));
    limitTyping(input, kRoomCodeLength);
    input->setPlaceholderText(S::current().enterRoomCodeFromFriend());
    input->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    auto* field = new FieldFrame(input, content);
    auto* counter = new PageLabel(context_, nullptr, 12, 400, content);
    counter->setWordWrap(true);
    counter->setObjectName(QStringLiteral("pkRoomCodeCounter"));
    counter->setAlignment(Qt::AlignRight);
    setTextColor(counter, &LKTheme::dimText);
    const auto count = [input, counter] {
        counter->setPlainText(QStringLiteral("%1/%2").arg(characterCount(input->text())).arg(kRoomCodeLength));
    };
    // The counter is the connection's context, so the lambda is not called once the label it
    // writes to has been destroyed.
    connect(input, &QLineEdit::textChanged, counter, count);
    auto* cancel = new AppButton(AppButton::Kind::text, &S::cancel, content, AppButton::arenaStyle());
    cancel->setObjectName(QStringLiteral("pkJoinCancelButton"));
    auto* confirm = new AppButton(AppButton::Kind::filled, &S::confirmJoin, content, AppButton::arenaStyle());
    confirm->setObjectName(QStringLiteral("pkJoinConfirmButton"));
    confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cancel, &QPushButton::clicked, this, [this] { closeDialog(join_); });
    // The field can be captured as a plain pointer because it and the button are both created
    // inside the same card.
    connect(confirm, &QPushButton::clicked, this, [this, input] { confirmJoin(input); });
    pressOnEnter(content, confirm);
    // A code handed in wins over the remembered one. Opened from the join button after a failed
    // join with 123456, the field starts with 123456 and the counter reads 6/6.
    input->setText(code.isEmpty() ? failedJoinCode_ : code);
    // Setting an empty text on an empty field sends no textChanged, so without this call a dialog
    // opened with no code would show no 0/6.
    count();

    QVBoxLayout* layout = content->body();
    layout->addWidget(title);
    layout->addWidget(field);
    layout->addWidget(counter);
    // The answers stack when the row would cut a label.
    auto* actions = new ButtonRow(ButtonRow::Widths::natural);
    actions->setSpacing(8);
    followScale(content, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.hi(12)); });
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    layout->addLayout(actions);
    followScale(input, context_, [input, field](const PageMetrics& metrics) {
        QFont font = input->font();
        // QFont accepts only pixel sizes above zero, so a very small scale that rounds to 0 is
        // raised to 1.
        font.setPixelSize(std::max(1, qRound(metrics.sp(16))));
        input->setFont(font);
        field->setMinimumHeight(metrics.hi(44));
    });

    join_ = DialogCard::open(context_, content, this, {.tag = kJoinDialogTag});
}

void PKLobbyPage::confirmJoin(QLineEdit* input)
{
    // Sent as typed: the service judges the code.
    const QString code = input->text();
    // An empty field leaves the dialog open and sends nothing.
    if (code.isEmpty()) {
        return;
    }
    // The text was copied out first, because the field belongs to the dialog being closed.
    closeDialog(join_);
    (void)joinRoom(code);
}

// The code is taken by value: the caller's string ends when confirmJoin returns, while this
// coroutine may still be waiting and needs it afterwards.
QCoro::Task<> PKLobbyPage::joinRoom(QString code)
{
    const QPointer<PKLobbyPage> self(this);
    const PageContext* context = &context_;
    // Built from the context before the first wait, so a refusal can still be told when the page
    // has gone meanwhile.
    const auto toast = toastFailure(*context);
    std::optional<PKJoinResult> result;
    {
        const BusyCover busy(*context, S::current().joiningRoom());
        const bool clear = co_await clearTheWay();
        if (clear && self) {
            auto join = self->pk_.notifier()->joinPrivate(code);
            result = co_await toolkit::guarded(std::move(join), toastThrown(*context, "joining the room"));
        }
    }
    // Not joined: the dialog opened again holds the code to correct.
    if (self) {
        // Just a successful join empties the remembered code. A refusal, a request that threw and
        // a way that was not cleared all keep it, the last two because result is then empty.
        self->failedJoinCode_ = result && result->joined ? QString() : code;
    }
    // An empty result is passed over here: either nothing was sent, or the request threw and
    // toastThrown was given that failure.
    if (result && !result->joined && !result->message.isEmpty()) {
        toast(result->message);
    }
}

} // namespace veldrun
