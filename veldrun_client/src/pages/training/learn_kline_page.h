#pragma once
// "/kline-train/:type" (query "code"): the signed-in user's running training
// session. The replayed chart under its quote header and setting bar, the
// account figures and the trade panel with the step button; leaving a
// running session asks to settle it, and every end shows the result dialog.
// The page plays the session it was opened with (the entry routine started
// it); a navigation that takes a running session's page away settles it
// (a failed settle is toasted).

#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QStackedLayout;

namespace veldrun {

class PageAppBar;
class PageContext;
class TrainingChartFeed;
class TrainingFrame;
class TrainingReplay;

class LearnKlinePage : public QWidget {
    Q_OBJECT
public:
    // `type` is the training kind's value ("" reads as random); `code` the
    // stock code or strategy id the session was started with; `session` the
    // session started for the page (an empty handle: a session of its own,
    // with nothing in it).
    LearnKlinePage(const PageContext& context, QString type, std::optional<QString> code,
                   SessionHandle session = {}, QWidget* parent = nullptr);
    ~LearnKlinePage() override;

    // Kinds whose stock stays hidden ("*****") while playing.
    [[nodiscard]] static bool isMaskedKind(TrainType type);
    // The page's own session state.
    [[nodiscard]] const SessionHandle& session() const { return handle_; }

private:
    // Feeds the chart and applies the display settings after the first frame.
    void initData();
    void render(const LearnCandleState& state);
    // The back guard: true lets the page close.
    bool allowPop();
    QCoro::Task<void> executeTrade();
    QCoro::Task<void> closeAndExit();
    // `shareable`: the session was settled on the service (Share and the QR
    // code need that).
    void showTrainingResult(bool shareable);
    // The page is taken away: a session still running is settled, so its
    // result is kept; a toast says when it could not be.
    void settleOnLeave();

    const PageContext& context_;
    QString type_;
    std::optional<QString> code_;
    TrainType trainType_;
    bool isMinute_;
    lumo_kline::CandleReq candleReq_;
    SessionHandle handle_;
    PageChart chart_;
    std::unique_ptr<TrainingChartFeed> feed_;
    toolkit::Watch<LearnCandleNotifier> session_;
    TrainingReplay* replay_ = nullptr;

    PageAppBar* appBar_ = nullptr;
    QStackedLayout* body_ = nullptr;
    QWidget* loading_ = nullptr;
    TrainingFrame* frame_ = nullptr;
    // The last close failed: the service still holds the session open.
    bool unsettled_ = false;
};

} // namespace veldrun
