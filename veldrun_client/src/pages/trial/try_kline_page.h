#pragma once
// "/try-kline-train" (query "type"): a visitor's trial session. The page
// starts a guest session after its first frame and shows it on the training
// page's frame; steps are never reported and trades are booked locally.
// Every load ends with the trial-mode introduction, which offers a guided
// tour of the trade panel. Leaving a running session settles it locally;
// the result invites the visitor to register.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace toolkit {
class PageTimer;
class SpotlightOverlay;
} // namespace toolkit

namespace veldrun {

class PageAppBar;
class PageContext;
class PageStateView;
class TrainingChartFeed;
class TrainingFrame;
class TrainingReplay;

class TryKlinePage : public QWidget {
    Q_OBJECT
public:
    // The guest trial's price digits.
    static constexpr int kPrecision = 4;
    // Register waits this long after closing the result.
    static constexpr std::chrono::milliseconds kRegisterDelay{100};

    // `type`: the training kind's value ("" when the location has none).
    TryKlinePage(const PageContext& context, QString type, QWidget* parent = nullptr);
    ~TryKlinePage() override;

    // The guided tour while it shows, else null.
    [[nodiscard]] toolkit::SpotlightOverlay* tutorial() const;
    // The page's own session state.
    [[nodiscard]] const SessionHandle& session() const { return handle_; }

private:
    QCoro::Task<void> initData();
    QCoro::Task<void> startTrial();
    void render(const LearnCandleState& state);
    // The back guard: true lets the back key pop the page.
    bool allowPop();
    // The app bar's arrow: the guard's question while running, else "/".
    void onBack();
    void executeTrade();
    QCoro::Task<void> closeAndExit();
    void showIntro();
    void showTutorial();
    void showTrainingResult();

    const PageContext& context_;
    QString type_;
    TrainType trainType_;
    bool isMinute_;
    SessionHandle handle_;
    PageChart chart_;
    std::unique_ptr<TrainingChartFeed> feed_;
    toolkit::Watch<LearnCandleNotifier> session_;
    TrainingReplay* replay_ = nullptr;
    PageAppBar* appBar_ = nullptr;
    TrainingFrame* frame_ = nullptr;
    PageStateView* state_ = nullptr;
    QPointer<toolkit::SpotlightOverlay> tutorial_;
    std::unique_ptr<toolkit::PageTimer> registerTimer_;
};

} // namespace veldrun
