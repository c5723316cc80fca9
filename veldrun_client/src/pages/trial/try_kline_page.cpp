/*
 * Runs a guest training session on one page: it builds the chart frame, starts the session, and
 * keeps the frame and the title bar in step with the session state. The replay drives the steps,
 * trades go straight to the session notifier, and both come back to the screen through the watched
 * state and render(). The start is a coroutine that can be run again from Retry, and success leads
 * to the introduction and the optional tour. Leaving a running session and running out of steps
 * both go through closeAndExit(), which settles first and then shows the result.
 */
#include "veldrun_client/src/pages/trial/try_kline_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/spotlight_overlay.h"
#include "veldrun_client/src/chart/account_figures.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_dialogs.h"
#include "veldrun_client/src/chart/training_frame.h"
#include "veldrun_client/src/chart/training_replay.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

namespace veldrun {

namespace {

// The tour of the trade panel, in order.
std::vector<toolkit::SpotlightOverlay::Target> tutorialTargets(const TradePanel& panel)
{
    using Target = toolkit::SpotlightOverlay::Target;
    using Place = toolkit::SpotlightOverlay::SkipPlace;
    // Wraps a message in a closure, so its text is looked up when the overlay asks for it rather
    // than when the list is built.
    const auto text = [](Message message) { return [message] { return messageText(message); }; };
    // The confirm button is visited twice, once after the buy step and once after the sell step,
    // so the second and fifth targets share a name and a widget and differ only in their texts.
    return {
        Target{QStringLiteral("buy_step"), panel.buyButton(), text(&S::tutorialStep1Title),
               text(&S::tutorialStep1Message), Place::topRight},
        Target{QStringLiteral("sure_step"), panel.confirmButton(), text(&S::tutorialStep2Title),
               text(&S::tutorialStep2Message), Place::topRight},
        Target{QStringLiteral("next_step"), panel.stepButton(), text(&S::tutorialStep3Title),
               text(&S::tutorialStep3Message), Place::bottomRight},
        Target{QStringLiteral("sell_step"), panel.sellButton(), text(&S::tutorialStep4Title),
               text(&S::tutorialStep4Message), Place::bottomRight},
        Target{QStringLiteral("sure_step"), panel.confirmButton(), text(&S::tutorialStep5Title),
               text(&S::tutorialStep5Message), Place::bottomRight},
    };
}

} // namespace

// The initialisers depend on the declaration order in the header: type_ is filled before
// trainType_ parses it, trainType_ before isMinute_, and isMinute_ before chart_ picks its
// options. Reordering those members would make one of them read an uninitialised value.
TryKlinePage::TryKlinePage(const PageContext& context, QString type, QWidget* parent)
    : QWidget(parent),
      context_(context),
      type_(std::move(type)),
      trainType_(TrainType::fromValue(type_.toStdString())),
      isMinute_(trainType_.isMinute()),
      handle_(SessionHandle::create(context.scope())),
      chart_(context, {.mainMa = !isMinute_, .noMainVolume = true})
{
    setObjectName(QStringLiteral("tryKlinePage"));
    replay_ = new TrainingReplay(context_, handle_.key(), isMinute_, false, this);

    // The arrow leaves for the start page; Esc (the system's back) pops.
    appBar_ = new PageAppBar(context_, nullptr, this, PageAppBar::chart());
    appBar_->setBackAction([this] { onBack(); });
    appBar_->setEscapeAction([this] { context_.router().maybePop(); });
    // Every length of the guest page is a design unit, the figures' label gap too.
    frame_ = new TrainingFrame(context_, chart_, trainType_, kPrecision, this, Lengths::design);
    frame_->figures()->setGainColors(training_colors::tradeRed, training_colors::tradeGreen);
    TradePanel* panel = frame_->panel();
    panel->setSideColors(training_colors::tradeRed, training_colors::tradeGreen);
    connect(panel, &TradePanel::confirmPressed, this, &TryKlinePage::executeTrade);
    connect(panel, &TradePanel::stepPressed, replay_, &TrainingReplay::step);

    // A failed start shows its text with Retry in place of the frame.
    state_ = new PageStateView(frame_, nullptr, this);
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    // The page must therefore check that it still exists after each wait.
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)startTrial(); });

    stackUnderBar(this, appBar_, state_);

    addTrainingKeys(this, replay_);

    // Whether the replay is playing is not part of the session state, so a change of it needs its
    // own render with the state as it stands.
    connect(replay_, &TrainingReplay::playingChanged, this, [this] { render(session_.state()); });
    connect(replay_, &TrainingReplay::lastStepReached, this, &TryKlinePage::showTrainingResult);
    // A step with nothing left (a minute replay stops first) ends the trial
    // locally, then shows the result.
    connect(replay_, &TrainingReplay::replayExhausted, this, [this] { (void)closeAndExit(); });

    // Set up last, because render() uses replay_, frame_ and appBar_, which must exist by then.
    session_ =
        context_.scope().watch(handle_.member(), this, [this](const LearnCandleState& state) { render(state); });
    // Draws the current state once, so the frame and title are filled before the session first
    // changes.
    render(session_.state());
    // On the router's stack once shown.
    onFirstShow(this, [this] { context_.router().setPopGuard(this, [this] { return allowPop(); }); });
    startFirstLoad(this, [this] { (void)initData(); });
}

// Defined here rather than in the header, because the unique_ptr members point to types that are
// only forward declared there and need complete types to be destroyed.
TryKlinePage::~TryKlinePage() = default;

toolkit::SpotlightOverlay* TryKlinePage::tutorial() const
{
    return tutorial_;
}

QCoro::Task<void> TryKlinePage::initData()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    // Kept in a member so the feed outlives this coroutine. It is attached once here, not in
    // startTrial(), so a Retry does not attach a second one.
    feed_ = frame_->follow(*notifier, *replay_, kPrecision);
    co_await startTrial();
}

// Runs for the first load and again for each Retry. It clears the old failure, awaits the guest
// session, then shows either the failure text or the introduction.
QCoro::Task<void> TryKlinePage::startTrial()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    // A failed start leaves no running session: the page says why (only
    // there), with Retry; the introduction waits for a session.
    const QPointer<TryKlinePage> self(this);
    // The frame shows while the session loads.
    state_->setFailure(std::nullopt);
    auto start = notifier->initTryTraining(type_);
    const toolkit::Dropped dropped{"starting the guest session"};
    const std::optional<LoadOutcome> outcome = co_await toolkit::guarded(std::move(start), dropped);
    // The page may have been destroyed during the wait, so self is tested before any member is
    // touched. An outdated outcome is dropped without changing the view or opening the
    // introduction. An empty outcome is not dropped here; it goes on to loadFailure().
    if (!self || (outcome && outcome->outdated)) {
        co_return;
    }
    const std::optional<QString> failure = loadFailure(outcome, S::current().initializationFailed());
    state_->finishLoad(failure, !failure);
    if (!failure) {
        showIntro();
    }
}

void TryKlinePage::render(const LearnCandleState& state)
{
    frame_->render(state, replay_->isPlaying());
    appBar_->setTitleLines(QString::fromStdString(state.stockInfo.name()), QString::fromStdString(state.stockInfo.code()));
}

// While a session runs the pop is refused at once and the question is left open; agreeing to it
// settles the session later through closeAndExit(). The name of the call hides this: asking it can
// open a dialog.
bool TryKlinePage::allowPop()
{
    if (!session_.state().isTrainging) {
        return true;
    }
    askToSettle(context_, this, [this] { (void)closeAndExit(); });
    return false;
}

void TryKlinePage::onBack()
{
    // An ended trial leaves for the start ("/" leads a visitor on to the sign-in page).
    if (allowPop()) {
        context_.router().go(AppLocations::root);
    }
}

void TryKlinePage::executeTrade()
{
    if (!session_.state().isTrainging) {
        return;
    }
    TradePanel* panel = frame_->panel();
    // Without a usable amount the press does nothing, and no trade is tried.
    const std::optional<std::int64_t> amount = panel->tradeAmount();
    if (!amount) {
        return;
    }
    // Whatever the trade throws ends in a toast instead of escaping into Qt's signal delivery. The
    // amount is reset only after a success, so a refused trade keeps what the visitor entered.
    toolkit::guard(
        [&] {
            const TradeResultType traded = session_.notifier()->executeLocalTradeAction(panel->side(), *amount);
            panel->showTradeResult(traded);
            if (traded == TradeResultType::success) {
                panel->resetAmount();
            }
        },
        toastThrown(context_, "trading"));
}

QCoro::Task<void> TryKlinePage::closeAndExit()
{
    // Settling suspends, and the page may be gone when it resumes. The result is shown only after
    // settling, because it is read from the session state.
    const QPointer<TryKlinePage> self(this);
    co_await replay_->settle(false);
    if (self) {
        showTrainingResult();
    }
}

void TryKlinePage::showIntro()
{
    const ChoiceDialog intro{
        .tag = QStringLiteral("trialIntroDialog"),
        .name = QStringLiteral("trialIntro"),
        .title = &S::tryModeTitle,
        .text = &S::tryModeMessage,
        .cancelName = QStringLiteral("trialUnderstandButton"),
        .cancelLabel = &S::understand,
        .confirmName = QStringLiteral("trialStartGuideButton"),
        .confirmLabel = &S::startGuide,
        .confirmColor = training_colors::step,
    };
    // Only the confirm choice carries an action here, so the other button starts no tour.
    askChoice(context_, this, intro, [this] { showTutorial(); });
}

void TryKlinePage::showTutorial()
{
    // tutorial_ is a QPointer and turns null when the overlay is deleted, so one tour runs at a
    // time and a later introduction can start another.
    if (tutorial_) {
        return;
    }
    tutorial_ =
        new toolkit::SpotlightOverlay(this, tutorialTargets(*frame_->panel()), [] { return S::current().skip(); });
    connect(tutorial_, &toolkit::SpotlightOverlay::finished, this,
            [] { qDebug().noquote() << S::current().tutorialCompleted(); });
}

void TryKlinePage::showTrainingResult()
{
    // No result in the state means no dialog, so callers need not check first.
    const std::optional<TrainingResultView> result = trainingResultOf(session_.state(), true);
    if (!result) {
        return;
    }
    std::vector<ResultDialogButton> row{
        {QStringLiteral("resultReviewButton"), &S::review, Qt::white, false, 0, {}},
        {QStringLiteral("resultRegisterButton"), &S::register_, training_colors::step, true, 0,
         [this] {
             // The timer is held in a member because it must outlive this click handler. When it
             // fires, the page may already have left the router's stack, and then the visitor is
             // not pulled to the register page.
             registerTimer_ = context_.clock().startOnce(kRegisterDelay, [this] {
                 if (context_.router().contains(this)) {
                     context_.router().go(AppLocations::register_);
                 }
             });
         }},
    };
    std::vector<std::vector<ResultDialogButton>> rows;
    rows.push_back(std::move(row));
    showResultDialog(context_, this, result->record, result->link, std::move(rows));
}

} // namespace veldrun
