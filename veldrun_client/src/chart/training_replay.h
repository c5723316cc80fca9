#pragma once
// Moves a training session's replay forward: daily kinds one candle per
// press of the step button, minute kinds by themselves every 500 ms on the
// page clock, paused and resumed by the step button. The candle reaches the
// chart and the quote header through the session's events; this says when
// the replay ended, and settles the session when the page asks. It drives
// its page's session, and its play timer runs only while the page is on
// screen.

#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QWidget;

namespace toolkit {
class PageTimer;
class VisibilityTracker;
} // namespace toolkit

namespace veldrun {

class PageContext;

class TrainingReplay : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPlayInterval{500};

    // `session`: the page's session. `reportSteps`: daily steps are
    // reported to the service (never minute steps). `page` owns the replay;
    // its play pauses while it is covered.
    TrainingReplay(const PageContext& context, SessionKey session, bool minute, bool reportSteps, QWidget* page);
    ~TrainingReplay() override;

    [[nodiscard]] bool isMinute() const { return minute_; }
    // Playing, also while the timer waits for the page to be on top again.
    [[nodiscard]] bool isPlaying() const { return playing_; }

    // A session was loaded: a minute replay starts playing.
    void sessionLoaded();

    // The step button: nothing once the session ended; a daily step, or
    // pause and resume of a minute replay.
    void step();
    void startPlay();
    void stopPlay();
    // A running minute session starts playing (once loaded).
    void playIfRunning();
    // Settles the session under "Settling...", the play stopped first;
    // without `syncToServer` only locally. Answers the close's outcome (a
    // close that threw was toasted, and fails without a text).
    QCoro::Task<LoadOutcome> settle(bool syncToServer);

signals:
    void playingChanged(bool playing);
    // The last candle is shown and "Last step reached, entering settlement"
    // toasted; the session ended by itself.
    void lastStepReached();
    // A step found nothing left to show while the session still runs (a
    // minute replay stops playing first).
    void replayExhausted();

private:
    [[nodiscard]] LearnCandleNotifier* notifier() const;
    // The session runs.
    [[nodiscard]] bool running() const;
    QCoro::Task<void> stepOnce();
    QCoro::Task<void> tick();
    // The page left the screen (covered, or the window hidden) or came back.
    void setCovered(bool covered);

    const PageContext& context_;
    bool minute_;
    bool reportSteps_;
    SessionKey session_;
    bool playing_ = false;
    bool covered_ = false;
    toolkit::VisibilityTracker* visibility_ = nullptr;
    // Runs while playing and not covered.
    std::unique_ptr<toolkit::PageTimer> playTimer_;
    std::unique_ptr<toolkit::PageTimer> stoppedTimer_;
    // A tick still awaits its step (the last step's closing sale).
    bool tickPending_ = false;
};

} // namespace veldrun
