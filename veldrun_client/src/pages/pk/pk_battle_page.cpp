/*
 * Runs one player's battle: it loads the session, counts the time down, takes steps and trades,
 * and reports to the room. Control goes from initSession through loadSession and showSession to
 * startClockFromTheRoom, and after that the timers and the panel's buttons drive it. Steps,
 * trades, time-up and leaving meet in syncWithServer, whose reply may correct the clock through
 * applyDrift or end the battle through openResult. The flags ready_, finished_, clockHalted_ and
 * ended_ mark how far the battle has gone, and the coroutines check them again after a wait
 * because other calls run in between.
 */
#include "veldrun_client/src/pages/pk/pk_battle_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/account_figures.h"
#include "veldrun_client/src/chart/chart_column.h"
#include "veldrun_client/src/chart/trade_card.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/pk/pk_battle_header.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace veldrun {

namespace {

// The feed is pinned to this request, and its precision also sets the decimals of the chart
// column.
lumo_kline::CandleReq battleCandleRequest()
{
    return lumo_kline::CandleReq{
        .instId = "pk_battle",
        .bar = "1D",
        .limit = 100,
        .page = 1,
        .precision = 2,
        .state = lumo_kline::RequestState::none,
        .sourceTag = "pk",
    };
}

// The newest shown candle's local day, "yyyy-MM-dd".
QString battleDayOf(const lumo_kline::CandleModel& candle)
{
    return QString::fromStdString(DateUtil::formatDateToYMD(DateUtil::timestampMsToDate(candle.ts)));
}

} // namespace

// The widgets are built before the providers are watched, because the callbacks draw into them.
// Until ready_ is set, render returns at once, so an early change does no harm.
PKBattlePage::PKBattlePage(const PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      candleReq_(battleCandleRequest()),
      handle_(SessionHandle::create(context.scope())),
      chart_(context, {.mainMa = true})
{
    setObjectName(kPkBattlePageName);

    // The arrow and Esc ask before leaving.
    auto* bar = new PageAppBar(context_, &S::pkBattle, this, PageAppBar::arena());
    bar->setBackVisible(true);
    // maybePop goes through the guard set in onShown, so the arrow gets the same question as any
    // other back request.
    bar->setBackAction([this] { context_.router().maybePop(); });

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("pkBattleFrame"));
    buildFrame(frame_);
    buildState();

    stackUnderBar(this, bar, state_);

    // Space takes the step.
    addPageKey(this, QKeySequence(Qt::Key_Space), [this] { (void)onTapNext(); });

    session_ =
        context_.scope().watch(handle_.member(), this, [this](const LearnCandleState& state) { render(state); });
    pk_ = context_.scope().watch(pkProvider);
    // Assigned after session_, whose state the callback reads. The score passed in is ignored,
    // since render takes the opponent's score from battle_ itself.
    battle_ = context_.scope().select(
        pkBattleProvider, [](const PKBattleState& state) { return state.opponentScore; }, this,
        [this](const double&) { render(session_.state()); });
    onFirstShow(this, [this] { onShown(); });
    startFirstLoad(this, [this] { (void)initSession(); });
}

PKBattlePage::~PKBattlePage() = default;

bool PKBattlePage::isClockRunning() const
{
    // The timer object stays after it is stopped, so having one does not mean that the clock runs.
    return countdown_ != nullptr && countdown_->isActive();
}

bool PKBattlePage::isResyncing() const
{
    return resync_ != nullptr && resync_->isActive();
}

void PKBattlePage::buildFrame(QWidget* frame)
{
    header_ = new PkBattleHeader(context_, frame);

    // The chart fills the height the quote header and the setting bar leave;
    // they scroll with it when the window is lower than their least heights.
    auto* chartColumn = new ChartColumn(context_, chart_,
                                        {.precision = candleReq_.precision,
                                         .title = [] { return S::current().battle(); },
                                         .height = ChartColumn::Height::fill,
                                         .settingBarName = QStringLiteral("pkSettingBar"),
                                         .chartName = QStringLiteral("pkBattleChart")},
                                        frame);
    quoteHeader_ = chartColumn->quoteHeader();
    settingBar_ = chartColumn->settingBar();

    // The panel under the chart: the account row, then the trade controls.
    auto* card = new TradeCard(context_, frame);
    card->setObjectName(QStringLiteral("pkTradeCard"));
    figures_ = new AccountFigures(context_, card, AccountFigures::Kind::battleRow);
    // The panel only signals; the trade and the step run in this page's coroutines, which are
    // started without being awaited.
    panel_ = new TradePanel(context_, card, TradePanel::Kind::battle);
    panel_->setStepLabel(&S::nextDay);
    connect(panel_, &TradePanel::confirmPressed, this, [this] { (void)executeTrade(); });
    connect(panel_, &TradePanel::stepPressed, this, [this] { (void)onTapNext(); });
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(figures_);
    cardLayout->addWidget(panel_);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // The chart column alone has a stretch, so it takes the height that the score line and the
    // trade card leave.
    layout->addWidget(chartColumn, 1);
    card->addTo(layout);
    followScale(frame, context_, [cardLayout](const PageMetrics& metrics) {
        cardLayout->setContentsMargins(metrics.wi(14), metrics.hi(12), metrics.wi(14), metrics.hi(12));
        cardLayout->setSpacing(metrics.hi(10));
    });
}

void PKBattlePage::buildState()
{
    // A load holds the blocking cover, so the body shows nothing under it;
    // a failure in the arena's look: a grey line over Retry.
    state_ = new PageStateView(frame_, new QWidget, this);
    state_->setSpinnerShown(false);
    auto* failure = new QWidget;
    auto* failureLayout = new QVBoxLayout(failure);
    // Its gaps are its spacers.
    failureLayout->setSpacing(0);
    loadError_ = new PageLabel(context_, nullptr, 14, 400, failure);
    loadError_->setObjectName(QStringLiteral("pkBattleLoadError"));
    loadError_->setAlignment(Qt::AlignCenter);
    loadError_->setWordWrap(true);
    setTextColor(loadError_, &LKTheme::dimText);
    auto* retry = new AppButton(AppButton::Kind::filled, &S::retry, failure);
    retry->setGlyph(material_icons::refresh);
    retry->setObjectName(QStringLiteral("pkBattleRetry"));
    connect(retry, &QAbstractButton::clicked, state_, &PageStateView::retryRequested);
    failureLayout->addStretch(1);
    failureLayout->addWidget(loadError_);
    addScaledSpacing(failureLayout, failure, [](const PageMetrics& metrics) { return metrics.hi(16); });
    failureLayout->addWidget(retry, 0, Qt::AlignCenter);
    failureLayout->addStretch(1);
    followScale(failure, context_, [failureLayout](const PageMetrics& metrics) {
        failureLayout->setContentsMargins(metrics.margins(24, 0, 24, 0));
    });
    state_->setFailureView(failure);
    // Retry repeats loadSession and not initSession: the feed, the clock's starting time and the
    // session id are already in place and must not be set up twice.
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)loadSession(); });
    state_->setLoading(true);
}

void PKBattlePage::onShown()
{
    // On the router's stack by now: every back request asks first while
    // the battle runs; once it has ended, back just leaves.
    context_.router().setPopGuard(this, [this] {
        // True lets the page go. False keeps it, and the dialog then decides by way of
        // leaveBattle.
        if (ended_) {
            return true;
        }
        showExitDialog();
        return false;
    });
    // An ended battle covered by another page opens its result once it is
    // on top again (the router has settled when it says so).
    connect(&context_.router(), &toolkit::Router::pagesChanged, this, &PKBattlePage::showResultIfOnTop);
}

// Does the setup that must happen once, before the first load: it finds the session id, works out
// the starting time and ties the feed to the chart. Without a session id there is nothing to load,
// so the page says so and closes.
QCoro::Task<> PKBattlePage::initSession()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr || !pk_ || !battle_) {
        co_return;
    }
    BusyCover busy(context_, S::current().creatingBattlefield());
    const PKState& room = pk_.state();
    const QString sessionId = room.mySessionId.value_or(QString());
    if (sessionId.isEmpty()) {
        busy.dismiss();
        showToast(context_, S::current().errorNoBattleInfo());
        // Pops only while this page is on top; otherwise another page would be closed in its
        // place.
        if (context_.router().currentPage() == this) {
            context_.router().pop();
        }
        co_return;
    }
    // A battle seen to begin has the room's own length left. One met under
    // way (found, back after the user was away, or opened again) goes on
    // from where its last page's clock would be now, or shows no time until
    // the room tells it: never the full length again.
    const PKBattleState& battle = battle_.state();
    // A kept end time also means that the battle was met before, even if the room does not mark it
    // as found under way.
    underWay_ = room.raceFoundUnderWay || battle.clockEndsAt.has_value();
    std::int64_t left = battle.timeLeft;
    if (battle.clockEndsAt) {
        // With a kept end at 12:00:40 and the time now 12:00:10, 30 seconds are left. An end
        // already past gives a negative number, which the clamp below turns into 0.
        left = context_.clock().now().secsTo(*battle.clockEndsAt);
    }
    clockKnown_ = !underWay_ || battle.clockEndsAt.has_value();
    // The range of 0 to one day also makes the narrowing to int lossless.
    remainingSeconds_ = static_cast<int>(std::clamp<std::int64_t>(left, 0, 24 * 60 * 60));
    showClock();

    // Solid candles before the first are placed: they are placed by the
    // style's widths and offset.
    feed_ = std::make_unique<TrainingChartFeed>(*notifier, chart_.chart(), std::nullopt, [this] { applyDisplay(); });
    feed_->pinRequest(candleReq_);
    settingBar_->setZoomLevelAccess(sessionZoomLevel(*notifier));
    connect(notifier, &LearnCandleNotifier::candleRevealed, this,
            [this](const lumo_kline::CandlePtr& candle) { chart_.showInHeader(candle); });
    sessionId_ = sessionId;
    busy.dismiss();
    co_await loadSession();
}

// Serves both the first load and Retry. Once ready_ is set it returns at once, so a late Retry
// cannot load over a running battle.
QCoro::Task<> PKBattlePage::loadSession()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr || ready_) {
        co_return;
    }
    const QPointer<PKBattlePage> self(this);
    const PageContext* context = &context_;
    state_->setLoading(true);
    BusyCover busy(context_, S::current().creatingBattlefield(), this);
    auto load = notifier->getPKTrainingDetail(sessionId_);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(load), toastThrown(*context, "loading the battle"));
    busy.dismiss();
    // The page may be destroyed during the wait, so self is tested before any member is used. An
    // outdated outcome shows neither the battle nor a failure.
    if (!self || (outcome && outcome->outdated)) {
        co_return;
    }
    if (const std::optional<QString> failure = loadFailure(outcome, S::current().loadingDetailFailed())) {
        // The reason with Retry; the back arrow still leaves.
        loadError_->setPlainText(*failure);
        state_->finishLoad(failure, false);
    } else {
        // The session is shown first, so the clock never starts to run under the loading state.
        showSession();
        co_await startClockFromTheRoom();
    }
}

QCoro::Task<> PKBattlePage::startClockFromTheRoom()
{
    const QPointer<PKBattlePage> self(this);
    // Read again because the room's state may have changed while the session loaded.
    underWay_ = underWay_ || (pk_ && pk_.state().raceFoundUnderWay);
    if (underWay_) {
        // Under way before the page saw it begin: the room tells the time
        // left, in answer to the progress the session holds.
        (void)co_await toolkit::guarded(syncWithServer(false), toolkit::Dropped{"reading the battle's time"});
    }
    // During the wait the battle may have ended or the player may have left; in both cases the
    // clock must not start.
    if (!self || self->ended_ || self->clockHalted_) {
        co_return;
    }
    // For a battle met under way, the report above may have set this through applyDrift.
    if (self->clockKnown_) {
        self->startClock();
        co_return;
    }
    // Nothing said yet: the clock waits for the room, asked again meanwhile.
    self->clockWaits_ = true;
    self->timeRead_ = self->context_.clock().startPeriodic(kResyncInterval, [this] {
        if (clockKnown_ || !clockWaits_ || ended_) {
            timeRead_->stop();
        } else if (!finished_) {
            // A finishing player's re-syncs ask already.
            (void)syncWithServer(false);
        }
    });
}

void PKBattlePage::showSession()
{
    const LearnCandleState& state = session_.state();
    // Set before render, which draws nothing while the page is not ready.
    ready_ = true;
    quoteHeader_->setFallbackCandle(chart_.chart().newestCandle());
    chart_.showNewestInHeader();
    render(state);
    // Shown with its texts in place, and laid out before its first frame:
    // no label cut short, no scroll bar over the chart's price labels.
    state_->finishLoad(std::nullopt, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void PKBattlePage::applyDisplay()
{
    ChartDisplay display;
    display.style = lumo_kline::CandleStyle::solid;
    // The size is that of the whole session, not of the candles shown so far, and is capped to fit
    // an int.
    display.size = static_cast<int>(std::min<std::int64_t>(session_.state().listSize, std::numeric_limits<int>::max()));
    chart_.applyDisplay(display);
}

// Redraws everything that depends on the account, the newest candle or the opponent's score. It
// runs on session changes as well as on score changes, and an empty candle list is skipped because
// front() needs an element.
void PKBattlePage::render(const LearnCandleState& state)
{
    if (!ready_ || state.curlist.empty()) {
        return;
    }
    const TradeInfoModel& account = state.tradeInfo;
    // Candles still to come: with 100 in the session and 60 shown, the bar reads 40. The clamp
    // keeps a list longer than the stated size from giving a negative count.
    settingBar_->setRemainingCount(static_cast<int>(
        std::clamp<std::int64_t>(state.listSize - std::ssize(state.curlist), 0, std::numeric_limits<int>::max())));
    figures_->setAccount(account);
    panel_->setQuote(state.curlist.front()->c.toDouble(), account.availableAssets(), account.holdingShares());
    header_->setRates(account.returnRate(), battle_ ? battle_.state().opponentScore : 0.0);
}

void PKBattlePage::showClock()
{
    header_->setClock(clockKnown_ ? std::optional<int>(remainingSeconds_) : std::nullopt);
}

void PKBattlePage::startClock()
{
    if (ended_ || clockHalted_) {
        return;
    }
    // Stops an earlier timer first, so that two never count the same seconds down.
    if (countdown_) {
        countdown_->stop();
    }
    countdown_ = context_.clock().startPeriodic(kTickInterval, [this] { tick(); });
    keepClock();
}

void PKBattlePage::keepClock()
{
    if (PKBattleNotifier* battle = battle_.notifier()) {
        // Stores the moment of the end and not the seconds left, so it stays right while the clock
        // runs and needs writing only at the start and after a correction. initSession turns it
        // back into seconds.
        battle->keepClock(context_.clock().now().addSecs(remainingSeconds_));
    }
}

void PKBattlePage::tick()
{
    // Tested before counting down, so 0:00 stays up for one full interval: from 3 the ticks show
    // 2, 1 and 0, and the fourth declares the time up.
    if (remainingSeconds_ <= 0) {
        // Stopped, not dropped: this runs inside the timer's own tick.
        clockHalted_ = true;
        countdown_->stop();
        showLongToast(S::current().battleTimeUp());
        (void)syncWithServer(true);
        return;
    }
    --remainingSeconds_;
    showClock();
}

// Reveals the next candle, then reports the new standing. A step that threw or found no candle
// left reports nothing; the step that ends the session is reported as finished.
QCoro::Task<> PKBattlePage::onTapNext()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr || !ready_) {
        co_return;
    }
    const QPointer<PKBattlePage> self(this);
    const PageContext* context = &context_;
    auto next = notifier->loadNextCandle(true);
    const std::optional<StepResult> result =
        co_await toolkit::guarded(std::move(next), toastThrown(*context, "stepping the battle"));
    if (!self || !result || *result == StepResult::noCandleLeft) {
        co_return;
    }
    // The feed has the candle on the chart and in the quote header.
    const bool last = *result == StepResult::sessionEnded;
    (void)syncWithServer(last);
    if (last) {
        showToast(context_, S::current().waitingForFinalSettlement());
    }
}

QCoro::Task<> PKBattlePage::executeTrade()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr || !ready_) {
        co_return;
    }
    // The amount is read once, before the wait, so the trade sent is the one that was checked.
    const std::int64_t shares = panel_->amount();
    const S& s = S::current();
    if (shares <= 0) {
        showToast(context_, s.enterValidShares());
        co_return;
    }
    const QPointer<PKBattlePage> self(this);
    const PageContext* context = &context_;
    TradePanel::TradeOnItsWay onItsWay(*panel_);
    auto trade = notifier->executeTradeAction(panel_->side(), shares);
    const std::optional<TradeResultType> traded =
        co_await toolkit::guarded(std::move(trade), toastThrown(*context, "sending the battle trade"));
    if (!self || !traded) {
        co_return;
    }
    // Fetched again after the wait, since the language may have been switched meanwhile.
    const S& texts = S::current();
    switch (*traded) {
    case TradeResultType::success:
        // Only a successful trade is reported to the room; the other results just show a message.
        onItsWay.resetAmountUnlessChanged();
        (void)syncWithServer(false);
        break;
    case TradeResultType::notAvailable:
        showToast(context_, texts.insufficientAssets());
        break;
    case TradeResultType::notHolding:
        showToast(context_, texts.insufficientHoldings());
        break;
    case TradeResultType::notData:
    case TradeResultType::unknown:
        showToast(context_, texts.tradeFailed());
        break;
    }
}

// Sends the day, rate and price of the newest shown candle and acts on the reply. With finished
// set it also marks this player as done and keeps asking until the room has finished. Several
// reports may be under way at once, so each must cope with the battle having ended during its
// wait.
QCoro::Task<> PKBattlePage::syncWithServer(bool finished)
{
    // Without a shown candle there is no day to report.
    const LearnCandleState& state = session_.state();
    PKBattleNotifier* battle = battle_.notifier();
    if (ended_ || battle == nullptr || state.curlist.empty()) {
        co_return;
    }
    const QPointer<PKBattlePage> self(this);
    // The figures are copied before the wait, so the report describes the moment of the call even
    // if another step follows.
    const QString day = battleDayOf(*state.curlist.front());
    const double profit = state.tradeInfo.returnRate();
    const double price = state.tradeInfo.currentPrice();
    auto report = battle->syncProgress(day, finished, profit, price);
    const std::optional<PKSyncOutcome> outcome =
        co_await toolkit::guarded(std::move(report), toolkit::Dropped{"reporting the battle progress"});
    // Another report may have ended the battle during this wait; stopping here keeps openResult
    // from running a second time.
    if (!self || ended_) {
        co_return;
    }
    // A report that threw counts as an empty outcome. The code below still runs, so a finishing
    // player whose first report failed gets the repeating timer and is reported again.
    const PKSyncOutcome reply = outcome.value_or(PKSyncOutcome{});
    applyDrift(reply.timeLeft);
    if (finished) {
        if (!finished_) {
            finished_ = true;
            panel_->setStepLabel(&S::completed);
        }
        // The timer's own calls come through here too; the check keeps them from repeating the
        // message or starting another timer.
        if (!reply.finished && !isResyncing()) {
            showLongToast(S::current().waitingForOpponentToFinish());
            resync_ = context_.clock().startPeriodic(kResyncInterval, [this] { (void)syncWithServer(true); });
        }
    }
    // Holds for ordinary reports as well: the room may finish while this player still has candles
    // and time left.
    if (reply.finished) {
        openResult();
    }
}

void PKBattlePage::applyDrift(std::optional<std::int64_t> timeLeft)
{
    // Only a time the room answered with counts; a failed report leaves the
    // clock alone.
    if (!timeLeft || *timeLeft <= 0) {
        return;
    }
    // Capped so that the conversions to int below cannot overflow.
    const std::int64_t left = std::min<std::int64_t>(*timeLeft, std::numeric_limits<int>::max());
    if (!clockKnown_) {
        // The first time told: the clock shows it, and runs if it waited.
        clockKnown_ = true;
        remainingSeconds_ = static_cast<int>(left);
        showClock();
        // The flag is cleared as it is read, so the wait starts the clock once. If it is not set,
        // startClockFromTheRoom has yet to decide and starts the clock itself.
        if (std::exchange(clockWaits_, false)) {
            startClock();
        }
        return;
    }
    // With 100 on the clock, an answer of 97 is ignored and 96 is taken, so small delays in the
    // reply do not make the seconds jump.
    if (std::abs(left - remainingSeconds_) > kDriftTolerance) {
        remainingSeconds_ = static_cast<int>(left);
        showClock();
        // A running clock's kept end has moved with the correction and must be written again; a
        // stopped clock has none to keep up.
        if (isClockRunning()) {
            keepClock();
        }
    }
}

void PKBattlePage::showExitDialog()
{
    // Repeated back requests leave the open dialog alone. One that is already closing does not
    // count, so the question can be asked again.
    if (exitDialog_ && !exitDialog_->isClosing()) {
        return;
    }
    auto* dialog = new AlertDialog(context_, &S::warning, &S::exitWillLose, AlertDialog::arena());
    dialog->setObjectName(QStringLiteral("pkExitDialog"));
    dialog->setTitleColor(pkDanger());
    AppButton* stay = dialog->addButton(&S::continueBattle, QStringLiteral("pkContinueBattleButton"));
    AppButton* leave = dialog->addButton(&S::cowardlyExit, QStringLiteral("pkCowardlyExitButton"), pkDanger(),
                                         AlertDialog::Role::main);
    exitDialog_ = AlertDialog::open(context_, dialog, this, kExitDialogTag);
    // The buttons hold a guarded pointer of their own, which turns null when the dialog is
    // destroyed and does not follow exitDialog_ to a later one.
    const QPointer<toolkit::OverlayDialog> open = exitDialog_;
    connect(stay, &QAbstractButton::clicked, dialog, [open] {
        if (open) {
            open->close(false);
        }
    });
    connect(leave, &QAbstractButton::clicked, dialog, [open] {
        if (open) {
            open->close(true);
        }
    });
    // A click beside the dialog or the back key close it without a value.
    connect(exitDialog_.data(), &toolkit::OverlayDialog::finished, this, [this](const QVariant& result) {
        if (result.toBool()) {
            (void)leaveBattle();
        }
    });
}

// Leaving a loaded battle does not close the page: it stops the clock and reports this player as
// finished, and the page goes once the room's reply opens the result.
QCoro::Task<> PKBattlePage::leaveBattle()
{
    if (!ready_) {
        // Nothing to report without the session: leave the room and the page.
        if (PKNotifier* pk = pk_.notifier()) {
            (void)toolkit::guarded(pk->cancelMatch(), toolkit::Dropped{"leaving the room"});
        }
        if (context_.router().currentPage() == this) {
            context_.router().pop();
        }
        co_return;
    }
    // Set before the wait, so a startClockFromTheRoom still waiting for its answer finds it and
    // does not start the clock.
    clockHalted_ = true;
    clockWaits_ = false;
    if (countdown_) {
        countdown_->stop();
    }
    co_await syncWithServer(true);
}

// Sets ended_ first, because the later steps, the pop guard and any report still under way depend
// on it. The timers are stopped but kept, since this can be reached from a report that one of them
// started.
void PKBattlePage::openResult()
{
    ended_ = true;
    clockWaits_ = false;
    if (countdown_) {
        countdown_->stop();
    }
    if (timeRead_) {
        timeRead_->stop();
    }
    if (resync_) {
        resync_->stop();
    }
    if (exitDialog_) {
        exitDialog_->close();
    }
    showResultIfOnTop();
}

void PKBattlePage::showResultIfOnTop()
{
    // Called both by openResult and at each change of the router's pages, so it must do nothing
    // before the end and nothing after the result was opened.
    if (!ended_ || resultOpened_ || !context_.attached()) {
        return;
    }
    toolkit::guard(
        [this] {
            toolkit::Router& router = context_.router();
            if (router.currentPage() == this) {
                // Set before replace, which itself changes the pages and could lead back here.
                resultOpened_ = true;
                router.replace(AppLocations::pkResult);
            }
        },
        toolkit::Dropped{"opening the battle result"});
}

void PKBattlePage::showLongToast(const QString& text)
{
    showToast(context_, text, kLongToast);
}

} // namespace veldrun
