/*
 * Shows one stock and keeps its widgets in step with watched state. Loads run as coroutines
 * through the notifiers, and render(), renderTabs() and renderSignals() copy the resulting state
 * into the widgets. The main chain is initData, getStockInfo, getStockData and, after a short
 * delay, showCandles; matches and signals load on their own. The page can be destroyed while a
 * load is waiting, so a coroutine checks its QPointer before it touches the page again. reqPage_
 * holds the page of history last asked for and is stepped back when an older page fails.
 */
#include "veldrun_client/src/pages/stock/stock_detail_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/chart_column.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/stock/ai_agent_section.h"
#include "veldrun_client/src/pages/stock/similar_patterns_section.h"
#include "veldrun_client/src/pages/stock/stock_bottom_bar.h"
#include "veldrun_client/src/pages/stock/strategy_radar_section.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/stock_candles_notifier.h"
#include "veldrun_client/src/provider/stock_detail_notifier.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/watchlist_notifier.h"
#include "veldrun_client/src/widget/ai_report_dialog.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

namespace veldrun {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstLoadDelay = 100ms;
constexpr auto kCandleHandOverDelay = 50ms;
constexpr double kChartMinHeight = 380.0;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Describes daily candles, 100 to a page. The page to fetch is passed beside the request to the
// loads, counted in reqPage_.
lumo_kline::CandleReq stockCandleRequest(const QString& code)
{
    return lumo_kline::CandleReq{
        .instId = code.toStdString(),
        .bar = "1D",
        .limit = 100,
        .page = 1,
        .precision = 2,
        .state = lumo_kline::RequestState::none,
    };
}

} // namespace

// candleReq_ is built from code_, not from the parameter, which has been moved from by then. This
// relies on code_ being declared before candleReq_ in the class.
StockDetailPage::StockDetailPage(const PageContext& context, QString code, QWidget* parent)
    : QWidget(parent),
      context_(context),
      code_(std::move(code)),
      candleReq_(stockCandleRequest(code_)),
      chart_(context, {.mainMa = true, .subVolume = lumo_kline::IndicatorType::maVol})
{
    setObjectName(QStringLiteral("stockDetailPage"));
    chart_.setLoadMoreHandler([this](const lumo_kline::CandleReq& req) { loadMoreCandles(req); });

    PageAppBar::Style barStyle = PageAppBar::chart();
    barStyle.barName = QStringLiteral("stockAppBar");
    appBar_ = new PageAppBar(context_, nullptr, this, barStyle);

    // The frame comes before the body that wraps it, and both come before the watches below, whose
    // callbacks write into these widgets.
    frame_ = buildFrame();
    // A spinner until the candles are in, the stock's failure with Retry.
    body_ = new PageStateView(frame_, nullptr, this);
    body_->spinnerPane()->setObjectName(QStringLiteral("stockLoading"));
    body_->spinner()->setObjectName(QStringLiteral("stockSpinner"));
    body_->setLoading(true);
    connect(body_, &PageStateView::retryRequested, this, [this] {
        // Retry starts the series over, however many older pages had been asked for.
        reqPage_ = 1;
        (void)getStockInfo(candleReq_, reqPage_);
    });

    stackUnderBar(this, appBar_, body_);

    toolkit::Scope& scope = context_.scope();
    config_ = scope.watch(systemConfigProvider, this, [this](const SystemConfigState&) { renderTabs(); });
    // render() returns early until both this watch and the candles' watch are set, so a call
    // between the two assignments does no harm.
    detail_ = scope.watch(stockDetailProvider(code_), this, [this](const StockDetailState&) { render(); });
    candles_ = scope.watch(stockCandlesProvider(candlesKey_), this, [this](const StockCandlesState&) { render(); });
    // Both are called once by hand so that the widgets start from the state held now, without
    // waiting for a change.
    render();
    renderTabs();

    // The candles and the matches load a moment after the first build.
    startFirstLoad(this, [this] { initData(); });
}

StockDetailPage::~StockDetailPage() = default;

QWidget* StockDetailPage::buildFrame()
{
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("stockFrame"));

    // The chart, the tabs and the tab's section, scrolling over the bottom bar.
    auto* column = new ChartColumn(context_, chart_,
                                   {.precision = candleReq_.precision,
                                    .title = [] { return S::current().historicalPatternWinRate(); },
                                    .training = false,
                                    .height = ChartColumn::Height::atLeast,
                                    .minHeight = kChartMinHeight,
                                    .scrollName = QStringLiteral("stockScroll"),
                                    .columnName = QStringLiteral("stockColumn"),
                                    .settingBarName = QStringLiteral("stockSettingBar"),
                                    .chartName = QStringLiteral("stockChart"),
                                    .chartBoxName = QStringLiteral("stockChartBox")},
                                   frame);
    quoteHeader_ = column->quoteHeader();
    column->addBelow(buildTabBar(column));
    buildSections(column);
    column->addBelow(similarState_);
    column->addBelow(radar_);
    column->addBelow(ai_);

    bottomBar_ = new StockBottomBar(context_, frame);
    connect(bottomBar_, &StockBottomBar::starPressed, this,
            [this] { (void)onTapAddToWatchlist(detail_.state().isFavorite); });
    connect(bottomBar_, &StockBottomBar::trainPressed, this, [this] { (void)handleStartTraining(); });

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch gives the scrolling column all spare height, while the bar below keeps its own
    // and stays in view.
    layout->addWidget(column, 1);
    layout->addWidget(bottomBar_);
    return frame;
}

// The tabs over the sections: similar patterns, the strategy radar, the AI assistant.
QWidget* StockDetailPage::buildTabBar(QWidget* column)
{
    auto* tabBar = new QWidget(column);
    tabBar->setObjectName(QStringLiteral("stockTabBar"));
    auto* tabRow = new QHBoxLayout(tabBar);
    // The order of the labels must match the Tab enum: 0 is similar patterns, 1 the radar, 2 the
    // AI assistant. The index from the strip is compared with those values in renderTabs().
    tabs_ = new TabStrip({&S::historicalSimilar, &S::strategyRadar, &S::aiDecisionAssistant}, tabBar,
                         TabStrip::Look::counted);
    tabs_->setObjectName(QStringLiteral("stockTabs"));
    tabs_->setFontSize(15);
    tabs_->setSpacing(4);
    connect(tabs_, &TabStrip::currentChanged, this, &StockDetailPage::setTabIndex);
    tabRow->addWidget(tabs_);
    followScale(tabBar, context_,
                [tabRow](const PageMetrics& m) { tabRow->setContentsMargins(m.margins(8, 8, 8, 0)); });
    return tabBar;
}

// One section per tab, each shown while its tab is chosen.
void StockDetailPage::buildSections(QWidget* column)
{
    similar_ = new SimilarPatternsSection(context_, nullptr);
    connect(similar_, &SimilarPatternsSection::enterTraining, this, &StockDetailPage::enterPattern);
    // The matches load once: the sub-tabs show their empty lists meanwhile
    // (no spinner), a failure its text with Retry.
    similarState_ = new PageStateView(similar_, nullptr, column);
    similarState_->setObjectName(QStringLiteral("similarState"));
    similarState_->setSpinnerShown(false);
    similarState_->setLoading(true);
    connect(similarState_, &PageStateView::retryRequested, this, [this] { (void)loadMatches(); });
    radar_ = new StrategyRadarSection(context_, column);
    connect(radar_, &StrategyRadarSection::opened, this, &StockDetailPage::openSignal);
    connect(radar_, &StrategyRadarSection::retryRequested, this, [this] { (void)loadSignals(); });
    ai_ = new AIAgentSection(context_, column);
    connect(ai_, &AIAgentSection::reportWanted, this,
            [this](const QString& title, LLMTaskType type, const QColor& color) {
                (void)AIReportDialog::open(context_, title, type, code_, color, this);
            });
}

void StockDetailPage::keepTimer(std::unique_ptr<toolkit::PageTimer> timer)
{
    // Kept until the page goes: a timer may not be destroyed inside its own
    // callback, and a page starts only a handful.
    timers_.push_back(std::move(timer));
}

void StockDetailPage::initData()
{
    // The matches do not wait for the stock's details, so either load can fail without stopping
    // the other. A QCoro task starts running when it is called and goes on after its Task object
    // is dropped, which is why the results can be cast to void.
    keepTimer(context_.clock().startOnce(kFirstLoadDelay, [this] {
        (void)getStockInfo(candleReq_, reqPage_);
        (void)loadMatches();
    }));
}

QCoro::Task<void> StockDetailPage::loadMatches()
{
    // Both pointers turn null if their object is destroyed during the wait, and both are tested
    // after it.
    const QPointer<StockDetailPage> self(this);
    const QPointer<StockDetailNotifier> notifier(detail_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    // Set again here because Retry also comes this way, after an earlier failure has ended the
    // loading state.
    similarState_->setLoading(true);
    auto matches = notifier->getStockMatchData(code_);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(matches), toolkit::Dropped{"loading the matches"});
    // An outdated load changed nothing: the newer one tells.
    if (!self || !notifier || (outcome && outcome->outdated)) {
        co_return;
    }
    const std::optional<QString> failure = loadFailure(outcome);
    // A load that succeeds with no matches still passes true, so an empty result is not treated
    // like a failure.
    similarState_->finishLoad(failure, !failure.has_value());
}

// Loads the details first and goes on to the candles only if that worked. The request is taken by
// value because the coroutine outlives the call that started it, and a reference could dangle
// after the first wait.
QCoro::Task<void> StockDetailPage::getStockInfo(lumo_kline::CandleReq req, std::int64_t page)
{
    const QPointer<StockDetailPage> self(this);
    StockDetailNotifier* notifier = detail_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    body_->setLoading(true);
    auto detail = notifier->getStockDetailData(req);
    const std::optional<LoadOutcome> found =
        co_await toolkit::guarded(std::move(detail), toolkit::Dropped{"loading the stock"});
    // An outdated load changed nothing: the newer one tells.
    if (!self || (found && found->outdated)) {
        co_return;
    }
    if (const std::optional<QString> failure = loadFailure(found)) {
        // The second argument tells whether candles from an earlier load are still held, which
        // sets a failed reload apart from a first load that brought nothing.
        body_->finishLoad(failure, candles_ && !candles_.state().curlist.empty());
        co_return;
    }
    co_await getStockData(req, page);
}

// Serves both the first load and the paging back in time; page decides how the chart is prepared,
// where a failure shows and how the candles are handed over.
QCoro::Task<void> StockDetailPage::getStockData(lumo_kline::CandleReq req, std::int64_t page)
{
    const QPointer<StockDetailPage> self(this);
    StockCandlesNotifier* notifier = candles_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    // The first page shows the request; an older one joins the series shown.
    if (page == 1) {
        toolkit::guard([&] { chart().switchKlineData(req); }, toolkit::Dropped{"switching the chart"});
    }
    auto history = notifier->getStockHistoryData(req, page);
    const std::optional<LoadOutcome> loaded =
        co_await toolkit::guarded(std::move(history), toolkit::Dropped{"loading the candles"});
    if (!self) {
        co_return;
    }
    const bool outdated = loaded && loaded->outdated;
    // An outdated load changed nothing and says nothing: the newer one tells.
    if (const std::optional<QString> failure = loadFailure(loaded); failure || outdated) {
        // A later page that failed: the chart may ask again for the same page.
        if (page > 1) {
            // loadMoreCandles raised the counter before the call. If page 3 fails, the counter
            // goes back to 2, and the next request raises it to 3 again.
            reqPage_ = page - 1;
            // The chart's request has to be ended on this path too, since no candles will arrive
            // to answer it.
            stopLoadingLater(req);
            if (failure) {
                showToast(context_, *failure);
            }
        } else if (failure) {
            // A first page that fails puts its message in the body, where Retry is offered; a
            // toast is used only for older pages, with the chart still on view.
            body_->finishLoad(failure, candles_ && !candles_.state().curlist.empty());
        }
        co_return;
    }
    // The candles are already in the notifier's state here. The callback takes only the request
    // and the page with it, and showCandles reads the list from the state when the delay is over.
    keepTimer(context_.clock().startOnce(kCandleHandOverDelay, [this, req, page] { showCandles(req, page == 1); }));
}

// Both branches give the chart the whole list held in the state, not just the page that arrived
// last. What differs is that the first page also sets the look and the header.
void StockDetailPage::showCandles(const lumo_kline::CandleReq& req, bool first)
{
    if (!candles_) {
        return;
    }
    toolkit::guard(
        [&] {
            if (!first) {
                // Older candles join behind the shown ones: the view, the
                // zoom and the crosshair stay as the user left them, and so
                // does the header (its newest candle is the same).
                chart().updateKlineData(req, candles_.state().curlist);
                return;
            }
            // The style first: the first candles are placed by its widths
            // and offset, and a later change of style leaves them in place.
            // The latest-price mark stays as stored or chosen.
            ChartDisplay display;
            display.style = lumo_kline::CandleStyle::solid;
            display.timeSharing = false;
            display.preClose = 0;
            chart_.applyDisplay(display);
            chart().updateKlineData(req, candles_.state().curlist);
            // This must follow the update above, because the newest candle is read back from the
            // chart.
            quoteHeader_->setFallbackCandle(chart().newestCandle());
            chart_.showNewestInHeader();
        },
        toolkit::Dropped{"showing the candles"});
}

// Called by the chart when it wants older candles. The counter is raised before the load, so with
// page 1 shown the first call asks for page 2.
void StockDetailPage::loadMoreCandles(const lumo_kline::CandleReq& req)
{
    if (candles_ && candles_.state().hasMore) {
        ++reqPage_;
        (void)getStockData(req, reqPage_);
        return;
    }
    // With nothing older to fetch, the chart still needs an answer, or its request would stay
    // open.
    stopLoadingLater(req);
}

// The call is queued, so stopLoading runs from the event loop and not inside the chart's own load
// handler, from which loadMoreCandles is called. With the page as context object, Qt drops the
// queued call if the page is destroyed first.
void StockDetailPage::stopLoadingLater(const lumo_kline::CandleReq& req)
{
    QMetaObject::invokeMethod(
        this,
        [this, req] { toolkit::guard([&] { chart().stopLoading(req); }, toolkit::Dropped{"ending a load request"}); },
        Qt::QueuedConnection);
}

// Runs on a change of the details or of the candles and sets everything from both states, so the
// order in which they change does not matter.
void StockDetailPage::render()
{
    if (!detail_ || !candles_) {
        return;
    }
    const StockDetailState& state = detail_.state();
    const bool hasCandles = !candles_.state().curlist.empty();
    body_->setHasData(hasCandles);
    // Candles in hand end the spinner and clear an earlier failure, whichever load brought them.
    if (hasCandles) {
        body_->setLoading(false);
        body_->setFailure(std::nullopt);
    }
    // The title waits for the candles even if the name is known sooner, so it stays blank while
    // the body shows the spinner or a failure.
    if (hasCandles) {
        appBar_->setTitleLines(QString::fromStdString(state.stockInfo.name()),
                               QString::fromStdString(state.stockInfo.code()));
    } else {
        appBar_->setTitleLines({}, {});
    }
    bottomBar_->setFavorite(state.isFavorite);
    similar_->setMatches(state.stockMatchModel);
}

void StockDetailPage::setTabIndex(int index)
{
    // This also ends the loop with the strip: renderTabs() sets the strip's current index, and a
    // currentChanged signal caused by that comes back here with the same index. tabIndex_ must
    // therefore be stored before renderTabs() runs.
    if (index == tabIndex_) {
        return;
    }
    tabIndex_ = index;
    renderTabs();
}

void StockDetailPage::renderTabs()
{
    // Until the configuration is being watched, the AI tab counts as switched off.
    const bool ai = config_ && config_.notifier()->isEnableAI();
    tabs_->setTabHidden(aiTab, !ai);
    tabs_->setCurrentIndex(tabIndex_);
    similarState_->setVisible(tabIndex_ == similarTab);
    radar_->setVisible(tabIndex_ == radarTab);
    ai_->setVisible(tabIndex_ == aiTab);
    // The signals are watched only while the radar is the chosen tab; choosing another one
    // releases them.
    watchSignals(tabIndex_ == radarTab);
}

void StockDetailPage::watchSignals(bool shown)
{
    if (!shown) {
        // Released while no view shows it: loaded again next time.
        signals_.reset();
        // Raising the number disowns a load still under way. If load 3 is running when the tab is
        // left, the number becomes 4, and load 3 finds the mismatch on its return and stops.
        ++signalsLoad_;
        awaitingSignals_ = false;
        signalsFailure_.reset();
        return;
    }
    // renderTabs() also runs when the configuration changes, so the radar may be on show and
    // watched already.
    if (signals_) {
        return;
    }
    signals_ = context_.scope().watch(stockSignalProvider(code_), this,
                                      [this](const StockSignalState& state) { renderSignals(state); });
    // Drawing the current state at once also starts the first load, because renderSignals() asks
    // for one when nothing has been loaded.
    renderSignals(signals_.state());
}

void StockDetailPage::renderSignals(const StockSignalState& state)
{
    // While the page's own load is awaited, loadSignals() is in charge of the failure text, and
    // while any load runs there is no outcome to read yet.
    if (!awaitingSignals_ && !state.isLoading) {
        // A load another page of the stock started: how it ended, if it did.
        const StockSignalNotifier* notifier = signals_.notifier();
        const std::optional<LoadOutcome> newest = notifier != nullptr ? notifier->newestLoad() : std::nullopt;
        signalsFailure_ = newest.has_value() ? loadFailure(newest) : std::nullopt;
    }
    radar_->render(state, signalsFailure_);
    // A load is asked for only from an untouched state. An error counts as touched, so a failed
    // load is not repeated on every redraw but waits for Retry.
    if (state.isLoading || state.hasError || state.signalsData.has_value() || signalsAsked_) {
        return;
    }
    // The load is queued because it would change the very state whose callback may be running now.
    // The flag keeps further redraws before then from queuing a second one.
    signalsAsked_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the early return, so that a later visit to the tab can ask again.
            signalsAsked_ = false;
            StockSignalNotifier* notifier = signals_.notifier();
            if (notifier == nullptr) {
                return;
            }
            // The state is read afresh, since another load may have started or finished in the
            // meantime; if the tab was left, the notifier above is already null.
            const StockSignalState& now = notifier->state();
            if (!now.isLoading && !now.hasError && !now.signalsData.has_value()) {
                (void)loadSignals();
            }
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> StockDetailPage::loadSignals()
{
    StockSignalNotifier* notifier = signals_.notifier();
    if (notifier == nullptr) {
        co_return;
    }
    const QPointer<StockDetailPage> self(this);
    // Each call takes the next number, so only the latest one passes the comparison after the
    // wait.
    const std::uint64_t load = ++signalsLoad_;
    awaitingSignals_ = true;
    signalsFailure_.reset();
    auto task = notifier->getStockLatestSignals(code_);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(task), toolkit::Dropped{"loading the signals"});
    // The tab was left, or a newer load of the page's runs.
    if (!self || load != signalsLoad_) {
        co_return;
    }
    awaitingSignals_ = false;
    if (!outcome || !outcome->outdated) {
        signalsFailure_ = loadFailure(outcome);
    }
    // An outdated load says nothing: the newer one's state shows.
    if (signals_) {
        renderSignals(signals_.state());
    }
}

// isFavorite is the state at the press. It picks the call, the message and the new value together,
// so a change of state during the wait cannot mix them up: true means remove, the removal texts
// and a new value of false.
QCoro::Task<void> StockDetailPage::onTapAddToWatchlist(bool isFavorite)
{
    const QPointer<StockDetailPage> self(this);
    const PageContext* context = &context_;
    // Alive while the call runs.
    const toolkit::Watch<WatchlistNotifier> watchlist = context_.scope().watch(watchlistProvider);
    WatchlistNotifier* notifier = watchlist.notifier();
    if (notifier == nullptr || changingWatchlist_) {
        co_return;
    }
    changingWatchlist_ = true;
    const QString code = code_;
    const toolkit::Dropped dropped{"changing the watchlist"};
    auto change = isFavorite ? notifier->removeWatchlist(code) : notifier->addWatchlist(code);
    const std::optional<bool> done = co_await toolkit::guarded(std::move(change), dropped);
    if (!self) {
        co_return;
    }
    changingWatchlist_ = false;
    // A missing result counts as failure, the same as an explicit false.
    const bool ok = done.value_or(false);
    const S& s = S::current();
    if (isFavorite) {
        showToast(*context, ok ? s.removedFromWatchlist() : s.failedToRemoveFromWatchlist());
    } else {
        showToast(*context, ok ? s.addedToWatchlist() : s.failedToAddToWatchlist());
    }
    // The star turns only after the change has succeeded. The new value goes into the details'
    // state, and render() carries it from there to the bottom bar.
    if (ok && detail_.notifier() != nullptr) {
        detail_.notifier()->toggleFavorite(!isFavorite);
    }
}

QCoro::Task<void> StockDetailPage::handleStartTraining()
{
    const QPointer<StockDetailPage> self(this);
    // A month back at first; sessions start from 2010 on.
    const QDate initial = context_.clock().now().toLocalTime().date().addDays(-30);
    auto pick = pickTrainingStartDate(
        context_, this, {.firstDate = QDate(2010, 1, 1), .initialDate = initial, .startsTraining = true});
    const std::optional<QDate> picked = co_await std::move(pick);
    // No date means that nothing was picked, and then no training starts.
    if (!self || !picked.has_value()) {
        co_return;
    }
    // The date and the code are locals of the coroutine, so they last until the awaited start
    // below has finished.
    const std::optional<QString> startDate = picked->toString(kDateFormat);
    const std::optional<QString> code = code_;
    auto start = CommonUtil::onStartTraining(this, &context_.scope(), TrainType::custom, false, startDate, code);
    co_await std::move(start);
}

// Training begins at the date on which the matched pattern ends, and with the match's own stock
// code, which need not be this page's.
void StockDetailPage::enterPattern(const StockMatchItemModel& match)
{
    const std::optional<QString> startDate = QString::fromStdString(match.endDate());
    const std::optional<QString> code = QString::fromStdString(match.tsCode());
    (void)CommonUtil::onStartTraining(this, &context_.scope(), TrainType::pattern, false, startDate, code);
}

void StockDetailPage::openSignal(const StockSignalModel& signal)
{
    context_.router().push(AppLocations::strategyDetail(QString::fromStdString(signal.strategyId()),
                                                        QString::fromStdString(signal.strategyName())));
}

} // namespace veldrun
