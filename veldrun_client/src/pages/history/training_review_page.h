#pragma once
// "/traning-review" (query "sessionId"): a finished session again, its whole
// replayed chart with the trades marked on their candles under the quote
// header and setting bar, the result below and the booked trades in a
// sheet. A session that cannot be loaded shows why, with the back arrow
// and Retry.

#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace veldrun {

class ChartColumn;
class PageAppBar;
class PageContext;
class PageStateView;
class ReviewSummaryBar;
class TrainingChartFeed;

class TrainingReviewPage : public QWidget {
    Q_OBJECT
public:
    TrainingReviewPage(const PageContext& context, QString sessionId, QWidget* parent = nullptr);
    ~TrainingReviewPage() override;

    // The chart shows the session under this request: the session's id,
    // daily bars, four price digits.
    [[nodiscard]] static lumo_kline::CandleReq reviewRequest(const QString& sessionId);

    [[nodiscard]] const QString& sessionId() const { return sessionId_; }
    [[nodiscard]] lumo_kline::KlineChart& chart() { return chart_.chart(); }
    // The page's own session state.
    [[nodiscard]] const SessionHandle& session() const { return handle_; }

private:
    QCoro::Task<> loadTrainingDetail();
    void render(const LearnCandleState& state);
    void showTradeLogs();

    const PageContext& context_;
    QString sessionId_;
    SessionHandle handle_;
    PageChart chart_;
    std::unique_ptr<TrainingChartFeed> feed_;
    toolkit::Watch<LearnCandleNotifier> session_;
    PageAppBar* appBar_ = nullptr;
    PageStateView* body_ = nullptr;
    ChartColumn* frame_ = nullptr;
    ReviewSummaryBar* summary_ = nullptr;
    // The page's own load has begun and whether it has ended.
    bool started_ = false;
    bool finished_ = false;
};

} // namespace veldrun
