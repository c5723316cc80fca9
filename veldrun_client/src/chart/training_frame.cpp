/*
 * Lays out a training page as a scrolling chart column over a trade card, and keeps both in step
 * with the session. Data arrives on two paths: render copies the session state into the figures,
 * the panel and the setting bar, while the feed made by follow puts the candles on the chart.
 * follow also ties the quote header, the zoom and the replay to the notifier. The feed must be
 * connected before the frame's own handlers, since these read what it has put on the chart.
 */
#include "veldrun_client/src/chart/training_frame.h"

#include "veldrun_client/src/chart/account_figures.h"
#include "veldrun_client/src/chart/chart_column.h"
#include "veldrun_client/src/chart/page_chart.h"
#include "veldrun_client/src/chart/trade_card.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/chart/training_replay.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The checks go from the strongest condition down. An ended session offers settlement whatever its
// kind, and playing matters only for a running minute session, where the button switches between
// play and stop.
Message frameStepLabel(bool running, bool minute, bool playing)
{
    if (!running) {
        return &S::settlement;
    }
    if (!minute) {
        return &S::nextCandle;
    }
    return playing ? &S::stop : &S::play;
}

} // namespace

void addTrainingKeys(QWidget* page, TrainingReplay* replay)
{
    // The key handler stays with the page, so it holds the replay through a QPointer and does
    // nothing once the replay is gone.
    addPageKey(page, QKeySequence(Qt::Key_Space), [replay = QPointer<TrainingReplay>(replay)] {
        if (replay != nullptr) {
            replay->step();
        }
    });
}

TrainingFrame::TrainingFrame(const PageContext& context, PageChart& chart, TrainType type, int precision,
                             QWidget* parent, Lengths figureGap)
    : QWidget(parent),
      context_(context),
      chart_(chart),
      isMinute_(type.isMinute())
{
    setObjectName(QStringLiteral("trainingFrame"));

    // The chart body scrolls: quote header, setting bar, chart, divider.
    chartColumn_ = new ChartColumn(context_, chart_,
                                   {.precision = precision,
                                    .minute = isMinute_,
                                    .title = [type] { return type.label(); },
                                    .divider = true,
                                    .scrollName = QStringLiteral("trainingScroll"),
                                    .settingBarName = QStringLiteral("trainingSettingBar"),
                                    .chartName = QStringLiteral("trainingChart")},
                                   this);

    // The bottom card: account figures, a divider and the trade panel (or
    // "loading..." while no candle is shown).
    auto* card = new TradeCard(context_, this);
    card->setObjectName(QStringLiteral("tradeCard"));
    figures_ = new AccountFigures(context_, card, AccountFigures::Kind::grid, figureGap);
    panel_ = new TradePanel(context_, card);
    auto* loading = new RoundedPanel(context_, 10, card);
    loading->setObjectName(QStringLiteral("tradePanelLoading"));
    // The colour is looked up in the palette handed to the fill function, so no fixed colour is
    // stored in the panel.
    loading->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Window)); });
    auto* loadingText = new PageLabel(context_, &S::loading, 14, 500, loading);
    setTextColor(loadingText, &LKTheme::dimText);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(loadingText, 0, Qt::AlignCenter);
    loadingPanel_ = loading;
    auto* panelHolder = new QWidget(card);
    // Both panels exist all the time and the stack shows one of them, so the trade panel is not
    // rebuilt when the loading text gives way to it.
    panelStack_ = new QStackedLayout(panelHolder);
    panelStack_->addWidget(panel_);
    panelStack_->addWidget(loading);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(figures_);
    cardLayout->addWidget(new DividerLine(card));
    cardLayout->addWidget(panelHolder);

    auto* layout = new QVBoxLayout(this);
    // The stretch gives the chart column the height that is left over once the card has what it
    // needs.
    layout->addWidget(chartColumn_, 1);
    card->addTo(layout);
    followScale(this, context_, [layout, cardLayout](const PageMetrics& metrics) {
        // The card 4 in from the sides, 4 under the chart and 8 above the
        // bottom; its shadow reaches on into the chart's and the window's
        // edges.
        layout->setContentsMargins(metrics.wi(4), 0, metrics.wi(4), metrics.hi(8));
        layout->setSpacing(metrics.hi(4));
        cardLayout->setContentsMargins(metrics.wi(18), metrics.hi(14), metrics.wi(18), metrics.hi(14));
        cardLayout->setSpacing(metrics.hi(10));
    });
}

void TrainingFrame::render(const LearnCandleState& state, bool playing)
{
    // An empty list selects the loading panel here and also guards the access to the first candle
    // further down.
    const bool shown = !state.curlist.empty();
    // The cast gives both branches of the conditional the same pointer type.
    panelStack_->setCurrentWidget(shown ? static_cast<QWidget*>(panel_) : loadingPanel_);
    // The count is what the session holds less what is already revealed: 120 candles with 45 shown
    // leave 75. A minute session passes 0 instead. std::ssize gives a signed size for the
    // subtraction.
    chartColumn_->settingBar()->setRemainingCount(
        isMinute_ ? 0 : static_cast<int>(state.listSize - std::ssize(state.curlist)));
    figures_->setAccount(state.tradeInfo);
    if (isMinute_) {
        chartColumn_->quoteHeader()->setMinuteFigures(state.learnMinuteModel);
    }
    // With no candle there is no close price to quote, so the panel behind the loading text keeps
    // its earlier quote.
    if (shown) {
        panel_->setQuote(state.curlist.front()->c.toDouble(), state.tradeInfo.availableAssets(),
                         state.tradeInfo.holdingShares());
    }
    // Set even while the loading panel is in front, so the trade panel has the right state and
    // label as soon as it appears.
    panel_->setRunning(state.isTrainging);
    panel_->setStepLabel(frameStepLabel(state.isTrainging, isMinute_, playing));
    // An ended session: its clock keeps the time it reached.
    if (shown && !state.isTrainging) {
        chartColumn_->settingBar()->stopClock();
    }
}

void TrainingFrame::showSession()
{
    // Reads the newest candle back from the chart, so the session's candles must already be there
    // when this runs.
    chartColumn_->quoteHeader()->setFallbackCandle(chart_.chart().newestCandle());
    chart_.showNewestInHeader();
}

std::unique_ptr<TrainingChartFeed> TrainingFrame::follow(LearnCandleNotifier& notifier, TrainingReplay& replay,
                                                         std::optional<int> precision)
{
    // The session's candle style first: the chart places the first candles
    // by the style's widths and offset, and a later change of style leaves
    // them where they are.
    auto display = [frame = QPointer(this), session = QPointer(&notifier)] {
        // The feed keeps this function and belongs to the caller of follow, so neither the frame
        // nor the notifier is sure to be alive when it is called.
        if (frame && session) {
            const LearnCandleState& state = session->state();
            // The length passed on is that of the whole session, not the number of candles
            // revealed so far.
            frame->chart_.applyDisplay(ChartDisplay::session(frame->isMinute_, state.learnMinuteModel.preClose(),
                                                             static_cast<int>(state.listSize)));
        }
    };
    // The constructor may show a session at once, and runs display while doing so. It also makes
    // the feed's connections before those below; Qt calls slots in the order they were connected,
    // so the chart has a candle before the frame reacts to the same signal.
    auto feed = std::make_unique<TrainingChartFeed>(notifier, chart_.chart(), precision, std::move(display));
    chartColumn_->settingBar()->setZoomLevelAccess(sessionZoomLevel(notifier));
    // Moves the quote header on to each newly revealed candle.
    connect(&notifier, &LearnCandleNotifier::candleRevealed, this,
            [this](const lumo_kline::CandlePtr& candle) { chart_.showInHeader(candle); });
    // The header is brought up to date before the replay is told of the load. The replay is held
    // through a QPointer because the connection is tied to the frame's lifetime, not to the
    // replay's.
    connect(&notifier, &LearnCandleNotifier::sessionLoaded, this, [this, replay = QPointer(&replay)] {
        showSession();
        if (replay) {
            replay->sessionLoaded();
        }
    });
    // Ownership passes to the caller, and destroying the feed ends its updates of the chart. The
    // connections made here belong to the frame and stay.
    return feed;
}

} // namespace veldrun
