/*
 * Runs one candle training: a spinner until the session has candles, then the chart frame with its
 * trade panel, driven by a replay. What is shown comes from the session's state through render,
 * which runs on state changes and when playing starts or stops. The last candle, a minute replay
 * that ran out and a confirmed early exit all end in closeAndExit, which settles the session and
 * shows the result. If settling fails, unsettled_ makes allowPop ask again. A page removed without
 * that path settles its running session through settleOnLeave.
 */
#include "veldrun_client/src/pages/training/learn_kline_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_dialogs.h"
#include "veldrun_client/src/chart/training_frame.h"
#include "veldrun_client/src/chart/training_replay.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QPointer>
#include <QStackedLayout>

namespace veldrun {

namespace {

// Stands in for both title lines, name and code, in the kinds that isMaskedKind lists.
const QString kMaskedTitle = QStringLiteral("*****");

// The training type doubles as the instrument id, and minute training asks for "1m" bars where the
// others ask for "1D".
lumo_kline::CandleReq learnCandleRequest(const QString& type, bool minute)
{
    return lumo_kline::CandleReq{
        .instId = type.toStdString(),
        .bar = minute ? "1m" : "1D",
        .limit = 100,
        .page = 1,
        .precision = 2,
        .state = lumo_kline::RequestState::none,
        .sourceTag = "dizo",
    };
}

// Settles the session of a page that was taken away; the handle keeps the
// session until the service has answered. The page is gone, so a failure is
// a toast.
QCoro::Task<void> settleLeftSession(SessionHandle session, std::shared_ptr<UiFeedback> feedback)
{
    LearnCandleNotifier* notifier = session.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    // The handle answers the family's current member, which a sign-out or
    // another user's sign-in rebuilds: only the one closing here counts.
    const auto closing = toolkit::alive(notifier);
    auto close = notifier->closeTrainingSession(true);
    const std::optional<bool> settled =
        co_await toolkit::guarded(std::move(close), toolkit::Dropped{"settling a session left behind"});
    // Released meanwhile (the user went, or the app): the close is outdated
    // and nobody is told.
    if (!closing || settled.value_or(false)) {
        co_return;
    }
    // Two failures are told apart: a close that answered false left its reason in the notifier's
    // closeOutcome, while one that threw has no outcome and may end up with the general text.
    const std::optional<LoadOutcome> closed =
        settled.has_value() ? std::optional<LoadOutcome>(closing->closeOutcome()) : std::nullopt;
    // The feedback is shared and was handed over at the start, because neither the page nor its
    // members may be used here.
    if (feedback) {
        const S& s = S::current();
        feedback->showToast(s.trainingResultNotSaved(loadFailure(closed).value_or(s.unknownError())));
    }
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// type_ has to be declared before trainType_, that before isMinute_, and handle_ is needed before
// the body reads its key. A session passed in is taken over; an empty handle makes a new one.
LearnKlinePage::LearnKlinePage(const PageContext& context, QString type, std::optional<QString> code,
                               SessionHandle session, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , type_(std::move(type))
    , code_(std::move(code))
    , trainType_(TrainType::fromValue(type_.toStdString()))
    , isMinute_(trainType_.isMinute())
    , candleReq_(learnCandleRequest(type_, isMinute_))
    , handle_(session ? std::move(session) : SessionHandle::create(context.scope()))
    , chart_(context, {.mainMa = !isMinute_, .noMainVolume = true})
{
    setObjectName(QStringLiteral("learnKlinePage"));
    replay_ = new TrainingReplay(context_, handle_.key(), isMinute_, true, this);

    appBar_ = new PageAppBar(context_, nullptr, this, PageAppBar::chart());
    appBar_->setBackAction([this] { context_.router().maybePop(); });

    loading_ = LoadingWidget::centredPane(this, QStringLiteral("trainingSpinner"));
    frame_ = new TrainingFrame(context_, chart_, trainType_, candleReq_.precision, this);
    TradePanel* panel = frame_->panel();
    // The returned task is dropped, yet the trade goes on: a QCoro task starts at once and is not
    // cancelled when its object is destroyed. Such coroutines must therefore check for themselves
    // whether the page still exists.
    connect(panel, &TradePanel::confirmPressed, this, [this] { (void)executeTrade(); });
    connect(panel, &TradePanel::stepPressed, replay_, &TrainingReplay::step);

    body_ = stackUnderBar(this, appBar_, {loading_, frame_});

    addTrainingKeys(this, replay_);

    // Whether the replay is playing is not part of the session state, so a change redraws with the
    // state as it stands.
    connect(replay_, &TrainingReplay::playingChanged, this, [this] { render(session_.state()); });
    // A replay that reached its last candle is settled on the service before
    // its result shows, as when the user leaves early.
    connect(replay_, &TrainingReplay::lastStepReached, this, [this] { (void)closeAndExit(); });
    // A minute replay that ran out settles; a daily step with nothing left does nothing.
    connect(replay_, &TrainingReplay::replayExhausted, this, [this] {
        if (isMinute_) {
            (void)closeAndExit();
        }
    });

    session_ =
        context_.scope().watch(handle_.member(), this, [this](const LearnCandleState& state) { render(state); });
    // Draws the state the session has now, so that the right pane is chosen before any later
    // change arrives.
    render(session_.state());
    // On the router's stack once shown.
    onFirstShow(this, [this] {
        // The guard can refuse by returning false. The leave action returns nothing and cannot
        // keep the page, so it can only settle what is left.
        context_.router().setPopGuard(this, [this] { return allowPop(); });
        context_.router().setLeaveAction(this, [this] { settleOnLeave(); });
    });
    startFirstLoad(this, [this] { initData(); });
}

LearnKlinePage::~LearnKlinePage() = default;

// A kind not listed here falls to the default and shows the stock's real name and code, so a new
// kind that should hide them has to be added.
bool LearnKlinePage::isMaskedKind(TrainType type)
{
    switch (type) {
    case TrainType::random:
    case TrainType::limitUp:
    case TrainType::limitDown:
    case TrainType::breakout:
    case TrainType::minRandom:
    case TrainType::minThreeDayRandom:
        return true;
    default:
        return false;
    }
}

void LearnKlinePage::initData()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr) {
        return;
    }
    feed_ = frame_->follow(*notifier, *replay_);
    // Started before the page opened.
    if (!session_.state().curlist.empty()) {
        // The candles of a session already under way go on the chart before the replay may move on
        // from them.
        frame_->showSession();
        replay_->playIfRunning();
    }
}

void LearnKlinePage::render(const LearnCandleState& state)
{
    // A non-empty candle list is what counts as having a session, here as in initData and
    // allowPop.
    const bool hasSession = !state.curlist.empty();
    body_->setCurrentWidget(hasSession ? static_cast<QWidget*>(frame_) : loading_);
    frame_->render(state, replay_->isPlaying());
    if (!hasSession) {
        // Clears both lines, so that no earlier stock name stays above the spinner.
        appBar_->setTitleLines({}, {});
        return;
    }
    const bool masked = isMaskedKind(trainType_);
    appBar_->setTitleLines(masked ? kMaskedTitle : QString::fromStdString(state.stockInfo.name()),
                      masked ? kMaskedTitle : QString::fromStdString(state.stockInfo.code()));
}

bool LearnKlinePage::allowPop()
{
    const LearnCandleState& state = session_.state();
    // Leaving is free without candles, or once the training has ended and was settled. A running
    // session asks, and so does one that has ended but whose last close failed.
    if (state.curlist.empty() || (!state.isTrainging && !unsettled_)) {
        return true;
    }
    // The question is answered later, so this pop is refused in any case. A yes settles the
    // session and shows the result, whose Finish button then leaves the page.
    askToSettle(context_, this, [this] { (void)closeAndExit(); });
    return false;
}

QCoro::Task<void> LearnKlinePage::executeTrade()
{
    if (!session_.state().isTrainging) {
        co_return;
    }
    TradePanel* panel = frame_->panel();
    // Without a usable amount in the panel nothing is sent.
    const std::optional<std::int64_t> amount = panel->tradeAmount();
    if (!amount) {
        co_return;
    }
    // The page and the notifier can go away independently during the await, so each has its own
    // guarded pointer, tested afterwards.
    const QPointer<LearnKlinePage> self(this);
    const auto trader = toolkit::alive(session_.notifier());
    TradePanel::TradeOnItsWay onItsWay(*panel);
    auto trade = trader->executeTradeAction(panel->side(), *amount);
    const std::optional<TradeResultType> traded =
        co_await toolkit::guarded(std::move(trade), toastThrown(context_, "sending the trade"));
    // An empty result means the call threw, and toastThrown was given that case; it must not be
    // reported again below.
    if (!self || !traded) {
        co_return;
    }
    frame_->panel()->showTradeResult(*traded);
    // Only a success resets the amount, so after a refusal the user can correct or resend what was
    // entered.
    if (*traded == TradeResultType::success) {
        onItsWay.resetAmountUnlessChanged();
    }
    // A refused or failed trade says why; the account stays as it was.
    if (*traded == TradeResultType::unknown) {
        // If the notifier is gone by now there is no outcome to read, and the general "trade
        // failed" text is used.
        const std::optional<LoadOutcome> outcome =
            trader ? std::optional<LoadOutcome>(trader->tradeOutcome()) : std::nullopt;
        const QString failed = S::current().tradeFailed();
        showToast(context_, loadFailure(outcome, failed).value_or(failed));
    }
}

QCoro::Task<void> LearnKlinePage::closeAndExit()
{
    const QPointer<LearnKlinePage> self(this);
    // The page may be destroyed while the replay settles; nothing below may run then.
    const LoadOutcome closed = co_await replay_->settle(true);
    if (!self) {
        co_return;
    }
    const bool settled = closed.succeeded();
    // Unsettled, the session still counts as running: leaving asks again,
    // also after its last candle.
    unsettled_ = !settled;
    // A failure without a text (a close that threw) was told already.
    if (const std::optional<QString> error = loadFailure(closed, QString()); error && !error->isEmpty()) {
        showToast(context_, *error);
    }
    // The result is shown even when settling failed, but then without the share button.
    showTrainingResult(settled);
}

void LearnKlinePage::settleOnLeave()
{
    const LearnCandleState& state = session_.state();
    // Nothing is sent for a session that never got an id, for one that has ended, or when no user
    // is signed in any more.
    if (state.sessionId.isEmpty() || !state.isTrainging || !context_.scope().notifier(authProvider)->hasSession()) {
        return;
    }
    (void)settleLeftSession(handle_, context_.feedback());
}

void LearnKlinePage::showTrainingResult(bool shareable)
{
    const LearnCandleState& state = session_.state();
    const std::optional<TrainingResultView> result = trainingResultOf(state, shareable);
    if (!result) {
        return;
    }
    // The name, trade count and account are copied here because the share button is pressed later,
    // when the session state may already have changed.
    const QString stockName = QString::fromStdString(state.stockInfo.name());
    const auto tradeCount = static_cast<std::int64_t>(state.tradeLoglist.size());
    const TradeInfoModel account = state.tradeInfo;

    // Finish leaves the page, while Review has an empty callback and so no action of its own.
    std::vector<ResultDialogButton> actions{
        {QStringLiteral("resultFinishButton"), &S::finish, Qt::white, false, 0,
         [this] { context_.router().pop(); }},
        {QStringLiteral("resultReviewButton"), &S::review, Qt::white, false, 0, {}},
    };
    std::vector<ResultDialogButton> more;
    // Play again is left out when the page was opened with a given code, since onStartTraining is
    // passed the kind but not that code.
    if (!code_) {
        more.push_back({QStringLiteral("resultPlayAgainButton"), &S::playAgain, training_colors::gain, true, 0,
                        [this] { (void)CommonUtil::onStartTraining(this, &context_.scope(), trainType_, true); }});
    }
    if (shareable) {
        more.push_back({QStringLiteral("resultShareButton"), &S::share, training_colors::step, true,
                        material_icons::share,
                        [stockName, tradeCount, account, type = type_] {
                            (void)ShareUtil::shareTrainingResult(stockName, tradeCount, account, type);
                        },
                        true});
    }
    std::vector<std::vector<ResultDialogButton>> rows{std::move(actions)};
    // A second row is added only if it has a button: with a given code and a failed settlement
    // there is just Finish and Review, without a code Play again joins them, and Share follows
    // once settled.
    if (!more.empty()) {
        rows.push_back(std::move(more));
    }
    showResultDialog(context_, this, result->record, result->link, std::move(rows));
}

} // namespace veldrun
