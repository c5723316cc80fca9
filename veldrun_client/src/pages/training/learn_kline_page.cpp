#include "veldrun_client/src/pages/training/learn_kline_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/training/account_figures.h"
#include "veldrun_client/src/pages/training/trade_panel.h"
#include "veldrun_client/src/pages/training/training_dialogs.h"
#include "veldrun_client/src/pages/training/training_replay.h"
#include "veldrun_client/src/pages/training/training_button.h"
#include "veldrun_client/src/util/common_util.h"
#include "veldrun_client/src/util/share_util.h"
#include "veldrun_client/src/widget/divider_line.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_mark_view.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace veldrun {

namespace {

const QString kMaskedTitle = QStringLiteral("*****");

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

// The rounded card under the chart, with a light shadow above it.
class BottomCard : public QWidget {
public:
    BottomCard(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        setObjectName(QStringLiteral("tradeCard"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = context_.metrics().r(14);
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -2);
        for (int i = 3; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.adjusted(-i, -i, i, i), radius + i, radius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 6));
        }
        QPainterPath card;
        card.addRoundedRect(box, radius, radius);
        painter.fillPath(card, palette().color(QPalette::Base));
    }

private:
    const PageContext& context_;
};

Message stepLabel(bool running, bool minute, bool playing)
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

LearnKlinePage::LearnKlinePage(const PageContext& context, QString type, std::optional<QString> code, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , type_(std::move(type))
    , code_(std::move(code))
    , trainType_(TrainType::fromValue(type_.toStdString()))
    , isMinute_(trainType_.isMinute())
    , candleReq_(learnCandleRequest(type_, isMinute_))
    , chart_(context, {.mainMa = !isMinute_})
{
    setObjectName(QStringLiteral("learnKlinePage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::ClickFocus);
    replay_ = new TrainingReplay(context_, isMinute_, true, this);

    appBar_ = new ChartPageAppBar(context_, this);
    connect(appBar_, &ChartPageAppBar::backRequested, this, [this] { context_.router().maybePop(); });

    loading_ = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(loading_);
    auto* spinner = new LoadingWidget(36, loading_);
    spinner->setObjectName(QStringLiteral("trainingSpinner"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("trainingFrame"));
    buildFrame(frame_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    body_ = new QStackedLayout;
    body_->addWidget(loading_);
    body_->addWidget(frame_);
    layout->addLayout(body_, 1);

    // Esc (and the back keys of the router) go back through the guard; space
    // takes the step.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { context_.router().maybePop(); });
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, &LearnKlinePage::onTapNext);

    connect(replay_, &TrainingReplay::playingChanged, this, [this] { render(session_.state()); });
    connect(replay_, &TrainingReplay::lastStepReached, this, [this] {
        showToast(context_, S::current().lastStepSettlement());
        showTrainingResult(true);
    });
    connect(replay_, &TrainingReplay::replayExhausted, this, [this] { (void)closeAndExit(); });

    session_ = context_.scope().watch(learnCandleProvider, this, [this](const LearnCandleState& state) { render(state); });
    render(session_.state());
}

LearnKlinePage::~LearnKlinePage() = default;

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

void LearnKlinePage::buildFrame(QWidget* frame)
{
    // The chart body scrolls: quote header, setting bar, chart, divider.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    quoteHeader_ = new MarketTooltipCustomView(candleReq_.precision, nullptr, isMinute_, column);
    quoteHeader_->setObjectName(QStringLiteral("quoteHeader"));
    settingBar_ = new LumoKlineSettingBar(chart_.chart(), true, trainType_.label(), 0, context_.clock(), column);
    settingBar_->setObjectName(QStringLiteral("trainingSettingBar"));
    const PageMetrics metrics = context_.metrics();
    auto* view = chart_.createView(new LumoKlineDrawToolbar(chart_.chart()),
                                   new LumoKlineMarkView(QMargins(metrics.wi(10), 0, 0, metrics.hi(10))), column);
    view->setObjectName(QStringLiteral("trainingChart"));
    columnLayout->addWidget(quoteHeader_);
    columnLayout->addWidget(settingBar_);
    columnLayout->addWidget(view);
    columnLayout->addWidget(new DividerLine(column));
    columnLayout->addStretch(1);

    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("trainingScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);

    // The bottom card: account figures, a divider and the trade panel.
    auto* card = new BottomCard(context_, frame);
    figures_ = new AccountFigures(context_, card);
    panel_ = new TradePanel(context_, card);
    connect(panel_, &TradePanel::confirmPressed, this, [this] { (void)executeTrade(); });
    connect(panel_, &TradePanel::stepPressed, this, &LearnKlinePage::onTapNext);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(figures_);
    cardLayout->addWidget(new DividerLine(card));
    cardLayout->addWidget(panel_);

    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(card);
    followScale(frame, context_, [layout, cardLayout](const PageMetrics& metrics) {
        layout->setContentsMargins(0, 0, 0, metrics.hi(6));
        cardLayout->setContentsMargins(metrics.wi(18), metrics.hi(14), metrics.wi(18), metrics.hi(14));
        cardLayout->setSpacing(metrics.hi(10));
    });
}

void LearnKlinePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    // The keyboard starts on the page: Esc goes back, space steps.
    setFocus(Qt::OtherFocusReason);
    // On the router's stack by now.
    context_.router().setPopGuard(this, [this] { return allowPop(); });
    QMetaObject::invokeMethod(this, &LearnKlinePage::initData, Qt::QueuedConnection);
}

void LearnKlinePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        settingBar_->setTitle(trainType_.label());
    }
    QWidget::changeEvent(event);
}

void LearnKlinePage::initData()
{
    LearnCandleNotifier* notifier = session_.notifier();
    if (notifier == nullptr) {
        return;
    }
    feed_ = std::make_unique<TrainingChartFeed>(*notifier, chart_.chart());
    connect(notifier, &LearnCandleNotifier::candleRevealed, this,
            [this](const lumo_kline::CandlePtr& candle) { chart_.showInHeader(candle); });
    connect(notifier, &LearnCandleNotifier::sessionLoaded, this, [this] { showSession(); });
    if (!session_.state().curlist.empty()) {
        showSession();
    }
}

void LearnKlinePage::showSession()
{
    const LearnCandleState& state = session_.state();
    quoteHeader_->setFallbackCandle(chart_.chart().newestCandle());
    chart_.showNewestInHeader();
    chart_.applyDisplay(ChartDisplay::session(isMinute_, state.learnMinuteModel.preClose(),
                                              static_cast<int>(state.listSize)));
    if (isMinute_ && state.isTrainging && !replay_->isPlaying()) {
        replay_->startPlay();
    }
}

void LearnKlinePage::render(const LearnCandleState& state)
{
    const bool hasSession = !state.curlist.empty();
    body_->setCurrentWidget(hasSession ? frame_ : loading_);
    if (!hasSession) {
        appBar_->setTitle({}, {});
        return;
    }
    const bool masked = isMaskedKind(trainType_);
    appBar_->setTitle(masked ? kMaskedTitle : QString::fromStdString(state.stockInfo.name()),
                      masked ? kMaskedTitle : QString::fromStdString(state.stockInfo.code()));
    settingBar_->setRemainingCount(isMinute_ ? 0 : static_cast<int>(state.listSize - std::ssize(state.curlist)));
    figures_->setAccount(state.tradeInfo);
    panel_->setQuote(state.curlist.front()->c.toDouble(), state.tradeInfo.availableAssets(),
                     state.tradeInfo.holdingShares());
    panel_->setRunning(state.isTrainging);
    panel_->setStepLabel(stepLabel(state.isTrainging, isMinute_, replay_->isPlaying()));
}

bool LearnKlinePage::allowPop()
{
    const LearnCandleState& state = session_.state();
    if (state.curlist.empty() || !state.isTrainging) {
        return true;
    }
    askToSettle(context_, this, [this] { (void)closeAndExit(); });
    return false;
}

void LearnKlinePage::onTapNext()
{
    replay_->step();
}

QCoro::Task<void> LearnKlinePage::executeTrade()
{
    if (!session_.state().isTrainging) {
        co_return;
    }
    const std::int64_t amount = panel_->amount();
    if (amount <= 0) {
        showToast(context_, S::current().enterValidShares());
        co_return;
    }
    const QPointer<LearnKlinePage> self(this);
    const PageContext* context = &context_;
    auto trade = session_.notifier()->executeTradeAction(panel_->side(), amount);
    const std::optional<TradeResultType> result =
        co_await toolkit::guarded(std::move(trade), [context](const QString& text) { showToast(*context, text); });
    if (!self || !result) {
        co_return;
    }
    const S& s = S::current();
    switch (*result) {
    case TradeResultType::success:
        showToast(context_, s.tradeSuccess());
        panel_->resetAmount();
        break;
    case TradeResultType::notData:
        showToast(context_, s.noDataCannotTrade());
        break;
    case TradeResultType::notAvailable:
        showToast(context_, s.insufficientAssets());
        break;
    case TradeResultType::notHolding:
        showToast(context_, s.insufficientHoldings());
        break;
    case TradeResultType::unknown:
        break;
    }
}

QCoro::Task<void> LearnKlinePage::closeAndExit()
{
    const QPointer<LearnKlinePage> self(this);
    const PageContext* context = &context_;
    const QPointer<toolkit::OverlayService> overlay(&context_.overlay());
    overlay->showLoading(S::current().settling());
    replay_->stopPlay();
    auto close = session_.notifier()->closeTrainingSession();
    const std::optional<bool> closed =
        co_await toolkit::guarded(std::move(close), [context](const QString& text) { showToast(*context, text); });
    if (overlay) {
        overlay->dismissLoading();
    }
    if (!self) {
        co_return;
    }
    const bool settled = closed.value_or(false);
    if (!settled) {
        // The session still runs: leaving asks again.
        const QString error = session_.state().errorMessage;
        if (!error.isEmpty()) {
            showToast(context_, error);
        }
    }
    showTrainingResult(settled);
}

void LearnKlinePage::showTrainingResult(bool shareable)
{
    const LearnCandleState& state = session_.state();
    const QString stockName = QString::fromStdString(state.stockInfo.name());
    const auto tradeCount = static_cast<std::int64_t>(state.tradeLoglist.size());
    const TradeInfoModel account = state.tradeInfo;
    std::string json;
    if (!toolkit::guard([&] { json = ShareUtil::trainingResultJson(TrainingResultRecord::of(stockName, tradeCount, account)); },
                        toolkit::Dropped{"building the training result"})) {
        return;
    }
    QString link;
    if (shareable) {
        toolkit::guard(
            [&] {
                const QString address = ShareUtil::getShareUrl();
                if (!address.isEmpty()) {
                    link = ShareUtil::trainingResultLink(address, json);
                }
            },
            toolkit::Dropped{"reading the share address"});
    }

    std::vector<ResultDialogButton> actions{
        {QStringLiteral("resultFinishButton"), &S::finish, Qt::white, false, 0,
         [this] { context_.router().pop(); }},
        {QStringLiteral("resultReviewButton"), &S::review, Qt::white, false, 0, {}},
    };
    std::vector<ResultDialogButton> more;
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
    if (!more.empty()) {
        rows.push_back(std::move(more));
    }
    showResultDialog(context_, this, JsonObject(nlohmann::ordered_json::parse(json)), link, std::move(rows));
}

} // namespace veldrun
