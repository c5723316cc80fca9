/*
 * Loads one past session by its id and shows it as a daily chart with a summary bar and, on
 * request, the sheet of its trades. The page creates its own session handle and watches its
 * notifier; state changes arrive in render(), which chooses between the spinner, the chart and an
 * empty title. loadTrainingDetail() runs for the first load and for a retry: it starts the load,
 * connects a new feed to the chart, waits, and then reports the result to body_. started_ and
 * finished_ keep a state from before or during a load from being shown as the session.
 */
#include "veldrun_client/src/pages/history/training_review_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/chart_column.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/history/review_summary_bar.h"
#include "veldrun_client/src/pages/history/trade_log_sheet.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QEvent>
#include <QPointer>
#include <QStackedLayout>

namespace veldrun {

namespace {

// Shared by the request, the chart column and the feed, so the three use the same precision.
constexpr int kReviewPrecision = 4;

} // namespace

lumo_kline::CandleReq TrainingReviewPage::reviewRequest(const QString& sessionId)
{
    // The session's id takes the place of the instrument, so two reviews of the same stock still
    // make different requests.
    return lumo_kline::CandleReq{
        .instId = sessionId.toStdString(),
        .bar = "1D",
        .limit = 100,
        .page = 1,
        .precision = kReviewPrecision,
        .state = lumo_kline::RequestState::none,
        .sourceTag = std::nullopt,
    };
}

TrainingReviewPage::TrainingReviewPage(const PageContext& context, QString sessionId, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , sessionId_(std::move(sessionId))
    , handle_(SessionHandle::create(context.scope()))
    , chart_(context, {.mainMa = true, .subVolume = std::nullopt, .noMainVolume = false})
{
    setObjectName(QStringLiteral("trainingReviewPage"));

    appBar_ = new PageAppBar(context_, nullptr, this, PageAppBar::chart());
    appBar_->setBackAction([this] { context_.router().maybePop(); });

    // Quote header, setting bar and the chart filling the rest, a divider below.
    frame_ = new ChartColumn(context_, chart_,
                             {.precision = kReviewPrecision,
                              .title = [] { return S::current().reviewDetails(); },
                              .height = ChartColumn::Height::fill,
                              .divider = true,
                              .scrolls = false,
                              .columnName = QStringLiteral("reviewFrame"),
                              .settingBarName = QStringLiteral("reviewSettingBar"),
                              .chartName = QStringLiteral("reviewChart")},
                             nullptr);
    summary_ = new ReviewSummaryBar(context_, this);
    connect(summary_, &ReviewSummaryBar::recordsRequested, this, &TrainingReviewPage::showTradeLogs);

    // The chart once the session is in; the back arrow stays above a failure.
    body_ = new PageStateView(frame_, nullptr, this);
    // Set before the first load starts, so the page opens on the spinner rather than on an empty
    // view.
    body_->setLoading(true);
    connect(body_, &PageStateView::retryRequested, this, [this] { (void)loadTrainingDetail(); });
    stackUnderBar(this, appBar_, body_, {.bottomBar = summary_});

    session_ =
        context_.scope().watch(handle_.member(), this, [this](const LearnCandleState& state) { render(state); });
    // Draws the state as it is now; with started_ not yet set, render shows no session whatever
    // that state holds.
    render(session_.state());
    startFirstLoad(this, [this] {
        started_ = true;
        (void)loadTrainingDetail();
    });
}

TrainingReviewPage::~TrainingReviewPage() = default;

QCoro::Task<> TrainingReviewPage::loadTrainingDetail()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    const QPointer<TrainingReviewPage> self(this);
    // Cleared before the load is started, because the load resets the notifier at once and a
    // render during that reset must not take the state for a finished session.
    finished_ = false;
    body_->setLoading(true);
    // The load resets the notifier at once; the feed starts on the empty
    // session and shows the loaded one under the review's own request.
    auto load = notifier->getTrainingDetail(sessionId_);
    // A daily chart of the review's own, whatever chart ran before.
    feed_ = std::make_unique<TrainingChartFeed>(*notifier, chart_.chart(), kReviewPrecision,
                                                [this] { chart_.applyDisplay(ChartDisplay::daily()); });
    // Pinned anew on each load, since a retry replaces feed_ and the old feed's pin goes with it.
    feed_->pinRequest(reviewRequest(sessionId_));
    frame_->settingBar()->setZoomLevelAccess(sessionZoomLevel(*notifier));
    const toolkit::Dropped dropped{"loading the reviewed session"};
    const std::optional<LoadOutcome> outcome = co_await toolkit::guarded(std::move(load), dropped);
    // A newer load (or the session's release) outdated this one: it says nothing.
    if (!self || (outcome && outcome->outdated)) {
        co_return;
    }
    finished_ = true;
    if (outcome && outcome->succeeded()) {
        // The header gets its fallback before it is told to show the newest candle.
        frame_->quoteHeader()->setFallbackCandle(chart_.chart().newestCandle());
        chart_.showNewestInHeader();
    }
    const LearnCandleState& state = session_.state();
    body_->finishLoad(loadFailure(outcome, S::current().loadingDetailFailed()), !state.curlist.empty());
    // finished_ is the page's own flag, so changing it triggers no state callback; without this
    // call the title and the summary bar could stay hidden after the load.
    render(state);
}

void TrainingReviewPage::render(const LearnCandleState& state)
{
    // A load that ended without candles counts as no session: the spinner stops once isLoading is
    // false, the summary bar stays hidden and the title is blank.
    const bool hasSession = started_ && finished_ && !state.curlist.empty();
    body_->setLoading(!finished_ || state.isLoading);
    body_->setHasData(hasSession && !state.isLoading);
    summary_->setVisible(hasSession);
    if (!hasSession) {
        appBar_->setTitleLines({}, {});
        return;
    }
    appBar_->setTitleLines(QString::fromStdString(state.stockInfo.name()), QString::fromStdString(state.stockInfo.code()));
    summary_->setSummary(state.tradeInfo, state.historyLogList.size());
}

void TrainingReviewPage::showTradeLogs()
{
    // The list is read at the click, from the same state that gives the summary bar its count.
    TradeLogSheet::open(context_, session_.state().historyLogList, this);
}

} // namespace veldrun
