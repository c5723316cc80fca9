/*
 * Moves a training session forward by asking its notifier for the next candle, and turns the
 * answers into signals for the page. The step button reaches stepOnce() directly for daily kinds;
 * for minute kinds it toggles a periodic timer whose tick() does the stepping. playing_ records
 * that play is wanted, while playTimer_ exists only when the page is also uncovered, and
 * setCovered() brings the two back in line. Both stepping coroutines and settle() can outlive what
 * they started with, so each checks its guards after awaiting.
 */
#include "veldrun_client/src/chart/training_replay.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace veldrun {

TrainingReplay::TrainingReplay(const PageContext& context, SessionKey session, bool minute, bool reportSteps,
                               QWidget* page)
    : QObject(page),
      context_(context),
      minute_(minute),
      reportSteps_(reportSteps),
      session_(session)
{
    // Dialogs over the page do not pause it; the settle flow stops the play itself.
    visibility_ = new toolkit::VisibilityTracker(context_.router(), nullptr, this);
    visibility_->watch(page, [this](bool visible) { setCovered(!visible); });
}

TrainingReplay::~TrainingReplay() = default;

LearnCandleNotifier* TrainingReplay::notifier() const
{
    return context_.scope().notifier(learnCandleProvider(session_));
}

bool TrainingReplay::running() const
{
    // An empty id means no session is loaded yet, so the button and autoplay do nothing before the
    // load as well as after the end.
    const LearnCandleState& state = context_.scope().read(learnCandleProvider(session_));
    return !state.sessionId.isEmpty() && state.isTrainging;
}

void TrainingReplay::sessionLoaded()
{
    playIfRunning();
}

void TrainingReplay::step()
{
    if (!running()) {
        return;
    }
    if (!minute_) {
        (void)stepOnce();
    } else if (isPlaying()) {
        stopPlay();
    } else {
        startPlay();
    }
}

void TrainingReplay::startPlay()
{
    playing_ = true;
    stoppedTimer_.reset();
    playTimer_.reset();
    // While covered only the wish to play is recorded; setCovered(false) finds no timer and calls
    // this again, so playingChanged(true) can be emitted twice in a row.
    if (!covered_) {
        playTimer_ = context_.clock().startPeriodic(kPlayInterval, [this] { (void)tick(); });
    }
    emit playingChanged(true);
}

void TrainingReplay::stopPlay()
{
    if (!playing_) {
        return;
    }
    // Cleared before the signal, so a slot that asks isPlaying() gets the new answer.
    playing_ = false;
    if (playTimer_) {
        // Kept until the next start: a tick may be stopping its own timer.
        playTimer_->stop();
        stoppedTimer_ = std::move(playTimer_);
    }
    emit playingChanged(false);
}

void TrainingReplay::setCovered(bool covered)
{
    covered_ = covered;
    // playing_ stays true here, which is what lets the uncovering branch tell a covered replay
    // from one the user paused.
    if (covered && playTimer_) {
        playTimer_->stop();
        stoppedTimer_ = std::move(playTimer_);
    } else if (!covered && playing_ && !playTimer_) {
        // Back on top: the play goes on only while its session does.
        if (running()) {
            startPlay();
        } else {
            stopPlay();
        }
    }
}

void TrainingReplay::playIfRunning()
{
    if (minute_ && running() && !isPlaying()) {
        startPlay();
    }
}

QCoro::Task<LoadOutcome> TrainingReplay::settle(bool syncToServer)
{
    std::optional<bool> closed;
    const auto closing = toolkit::alive(notifier());
    {
        // The inner block takes the cover down before the outcome is returned. No member is read
        // after the await, so this coroutine needs no guard on the replay itself.
        const BusyCover busy(context_, S::current().settling());
        stopPlay();
        auto close = closing->closeTrainingSession(syncToServer);
        closed = co_await toolkit::guarded(std::move(close), toastThrown(context_, "closing the session"));
    }
    // A close that threw was toasted; a notifier released meanwhile says nothing.
    if (!closed.has_value()) {
        co_return LoadOutcome::failed(QString());
    }
    if (!closing) {
        co_return LoadOutcome::superseded();
    }
    co_return closing->closeOutcome();
}

QCoro::Task<void> TrainingReplay::stepOnce()
{
    const QPointer<TrainingReplay> self(this);
    auto next = notifier()->loadNextCandle(reportSteps_);
    const std::optional<StepResult> result = co_await toolkit::guarded(std::move(next), toastThrown(context_, "stepping the session"));
    if (!self) {
        co_return;
    }
    // A step that threw leaves `result` empty, which equals no StepResult, so neither signal
    // follows its toast.
    if (result == StepResult::sessionEnded) {
        showToast(context_, S::current().lastStepSettlement());
        emit lastStepReached();
    } else if (result == StepResult::noCandleLeft && running()) {
        emit replayExhausted();
    }
}

QCoro::Task<void> TrainingReplay::tick()
{
    // One step at a time: a tick that would race the last step's sale waits
    // for the next one.
    if (tickPending_) {
        co_return;
    }
    // Example: if a step begun at 0 ms takes 1200 ms, the ticks at 500 and 1000 return at once and
    // the one at 1500 steps again.
    tickPending_ = true;
    const QPointer<TrainingReplay> self(this);
    auto next = notifier()->loadNextCandle(false);
    const std::optional<StepResult> result = co_await toolkit::guarded(std::move(next), toastThrown(context_, "stepping the session"));
    if (!self) {
        co_return;
    }
    // Cleared before the result is looked at, also after a step that threw, or later ticks would
    // all return early.
    tickPending_ = false;
    if (result == StepResult::sessionEnded) {
        // Play stops before the signal, so the page's slots already find the replay paused.
        stopPlay();
        showToast(context_, S::current().lastStepSettlement());
        emit lastStepReached();
    } else if (result == StepResult::noCandleLeft && running()) {
        stopPlay();
        emit replayExhausted();
    }
}

} // namespace veldrun
