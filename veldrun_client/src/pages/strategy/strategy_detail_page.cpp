/*
 * Shows one strategy in full: its figures, backtest configuration, description and recent signals,
 * with buttons to choose another configuration and to start training. The constructor builds the
 * widgets without figures, watches the strategy state and queues the first load. load asks the
 * notifier for the detail, and state changes reach showState through the watch, which picks a
 * starting configuration for a new detail. The selected id, statistics and configuration are
 * shared: selectInitial and handleConfigUpdate set them, and showDetail writes what follows from
 * them into the widgets.
 */
#include "veldrun_client/src/pages/strategy/strategy_detail_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/strategy/config_dialog.h"
#include "veldrun_client/src/pages/strategy/strategy_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/glyph_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/show_pooled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veldrun {

// --- StrategyDetailPage -----------------------------------------------------------

StrategyDetailPage::StrategyDetailPage(const PageContext& context, QString id, QString name, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)), name_(std::move(name))
{
    setObjectName(QStringLiteral("strategyDetailPage"));

    auto* bar = new PageAppBar(context_, nullptr, this, PageAppBar::section());
    bar->setBackVisible(true);
    bar->setTitleText(name_);

    // Spinner, the failure with Retry, "Fetching strategy data..." or the detail.
    auto* fetching = new PageLabel(context_, &S::fetchingStrategyData, 15, 400, nullptr);
    fetching->setWordWrap(true);
    fetching->setObjectName(QStringLiteral("fetchingStrategyData"));
    setTextColor(fetching, &LKTheme::dimText);
    fetching->setAlignment(Qt::AlignCenter);
    fetching_ = fetching;

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("strategyDetailContent"));
    auto* column = new QVBoxLayout(content);
    column->addWidget(buildHeaderStats(content));
    column->addWidget(buildCurrentConfigInfo(content));
    column->addWidget(buildDescription(content));
    column->addWidget(buildMetricsTable(content));
    column->addWidget(buildSignalList(content));
    column->addWidget(buildGap(context_, 40, content));
    column->addStretch(1);
    // The margins and spacing are set in the callback rather than once, so that they follow the
    // page's scale; the same pattern recurs in the cards below.
    followScale(content, context_, [column](const PageMetrics& metrics) {
        column->setContentsMargins(cardPadding(metrics, 16, 16, 16, 0));
        column->setSpacing(metrics.ri(16));
    });
    auto* scroll = scrollColumn(
        content, {.name = QStringLiteral("strategyDetailScroll"), .ground = QPalette::Window, .maxWidth = 800},
        nullptr);
    body_ = scroll;
    state_ = new PageStateView(body_, fetching_, this);
    state_->spinner()->setObjectName(QStringLiteral("detailLoading"));
    // The first load is only queued at the end of the constructor, so the loading state is set
    // here to cover the time until it starts.
    state_->setLoading(true);
    // The task is dropped on purpose: load reports its result to the state view itself and checks
    // after its wait that the page still exists.
    connect(state_, &PageStateView::retryRequested, this, [this] { (void)load(); });

    stackUnderBar(this, bar, state_, {.bottomBar = buildBottomBar(this)});

    // From here on showState can run, and it writes to the labels, the signal box and the start
    // button. The sections and the bottom bar must therefore be built before this line.
    strategies_ = context_.scope().watch(strategyDetailProvider(id_), this,
                                         [this](const StrategyState& state) { showState(state); });
    // Shows the state as it is now, so a detail the provider already holds appears without waiting
    // for a change.
    showState(strategies_.state());
    // Loaded right after the first build, queued ahead of the first paint.
    startFirstLoad(this, [this] { (void)load(); });
}

QCoro::Task<> StrategyDetailPage::load()
{
    // The page or the notifier may be destroyed while the coroutine waits. The guarded pointers
    // turn null then, and the code after the wait checks them before touching a member.
    const QPointer<StrategyDetailPage> self(this);
    const QPointer<StrategyNotifier> notifier(strategies_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    // Needed again for a retry, when the earlier load has already ended the loading state set in
    // the constructor.
    state_->setLoading(true);
    auto detail = notifier->getStrategyDetail(id_);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(detail), toolkit::Dropped{"loading the strategy detail"});
    // An outdated load changed nothing: the newer one tells.
    if (self && notifier && (!outcome || !outcome->outdated)) {
        // Also reached when the guard gave no outcome, so a failed load does not leave the spinner
        // running. The second argument tells whether a detail is there to show, for instance one
        // from an earlier load.
        state_->finishLoad(loadFailure(outcome), notifier->state().currentDetail.has_value());
    }
}

// The detail goes with the last page watching it.
StrategyDetailPage::~StrategyDetailPage() = default;

std::vector<StrategySignalRow*> StrategyDetailPage::signalRows() const
{
    // Rows are pooled, so signalRows_ can hold more than the current signals. isHidden asks about
    // the row's own flag; isVisible would also be false for a shown row while the page itself is
    // not on screen.
    std::vector<StrategySignalRow*> shown;
    for (StrategySignalRow* row : signalRows_) {
        if (!row->isHidden()) {
            shown.push_back(row);
        }
    }
    return shown;
}

// Makes a label without a message, for text that showDetail sets later. The object name is what
// identifies the label from outside.
PageLabel* StrategyDetailPage::figure(const QString& name, double fontSize, int weight, QWidget* parent)
{
    auto* text = new PageLabel(context_, nullptr, fontSize, weight, parent);
    text->setObjectName(name);
    return text;
}

QWidget* StrategyDetailPage::buildHeaderStats(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 20, parent);
    card->setObjectName(QStringLiteral("headerStats"));
    card->setBorder(&cardBorder);
    auto* title = new PageLabel(context_, &S::overallWinRate, 14, 500, card);
    title->setWordWrap(true);
    setTextColor(title, &LKTheme::dimText);
    title->setAlignment(Qt::AlignCenter);
    winRate_ = figure(QStringLiteral("overallWinRate"), 44, 800, card);
    winRate_->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout;
    // Builds one column of the row, a value above its caption, and returns the value label for
    // showDetail to fill. It captures by reference, which holds because it is called only inside
    // this function; the scale callback outlives it and so copies the cell pointer.
    const auto item = [&](Message label, const QString& name) {
        auto* cell = new QVBoxLayout;
        followScale(card, context_, [cell](const PageMetrics& metrics) { cell->setSpacing(metrics.hi(2)); });
        PageLabel* value = figure(name, 17, 700, card);
        value->setAlignment(Qt::AlignCenter);
        auto* caption = new PageLabel(context_, label, 12, 400, card);
        // Derived from the value's name: "headerSharpe" gets the caption "headerSharpeLabel".
        caption->setObjectName(name + QStringLiteral("Label"));
        caption->setWordWrap(true);
        setTextColor(caption, &LKTheme::dimText);
        caption->setAlignment(Qt::AlignCenter);
        cell->addWidget(value);
        cell->addWidget(caption);
        // The equal stretch of 1 gives the three figures the same share of the row, however long
        // their captions are.
        row->addLayout(cell, 1);
        return value;
    };
    sharpe_ = item(&S::sharpeRatio, QStringLiteral("headerSharpe"));
    expectedReturn_ = item(&S::expectedReturn, QStringLiteral("headerExpectedReturn"));
    tradeCount_ = item(&S::totalTradeCount, QStringLiteral("headerTradeCount"));

    auto* layout = new QVBoxLayout(card);
    layout->addWidget(title);
    layout->addWidget(winRate_);
    layout->addLayout(row);
    card->setPadding(16, 20, 16, 20);
    followScale(card, context_, [layout, row](const PageMetrics& metrics) {
        layout->setSpacing(metrics.ri(8));
        row->setSpacing(metrics.ri(8));
    });
    return card;
}

QWidget* StrategyDetailPage::buildCurrentConfigInfo(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 12, parent);
    card->setObjectName(QStringLiteral("currentConfig"));
    // The tint is worked out from the palette passed in, not from a stored colour, so a palette
    // change carries over to the card.
    card->setFill([](const QRectF&, const QPalette& palette) { return QBrush(tinted(palette.color(QPalette::Link), 0.08f)); });
    auto* icon = new GlyphView(context_, material_icons::tune, 18,
                               [](const QPalette& palette) { return palette.color(QPalette::Link); }, card);
    configLabel_ = figure(QStringLiteral("configLabel"), 15, 700, card);
    configWinRate_ = figure(QStringLiteral("configWinRate"), 14, 600, card);
    // This colour is set once and stays, unlike that of the large win rate, which showDetail
    // chooses anew from the statistics.
    configWinRate_->setColor(kDetailGain);
    auto* layout = new QHBoxLayout(card);
    layout->addWidget(icon);
    // The label takes the spare width, which pushes the win rate to the right edge.
    layout->addWidget(configLabel_, 1);
    layout->addWidget(configWinRate_);
    card->setPadding(14, 12, 14, 12);
    followScale(card, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.ri(8)); });
    // Kept so that showDetail can hide the whole card while no configuration is selected.
    configInfo_ = card;
    return card;
}

QWidget* StrategyDetailPage::buildDescription(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 16, parent);
    card->setObjectName(QStringLiteral("strategyDescription"));
    card->setBorder(&cardBorder);
    auto* title = new PageLabel(context_, &S::strategyDescription, 16, 700, card);
    title->setWordWrap(true);
    // Has no message of its own, because showDetail puts in either the strategy's text or the
    // fallback for a missing one.
    description_ = new PageLabel(context_, nullptr, 14, 400, card);
    description_->setWordWrap(true);
    description_->setObjectName(QStringLiteral("descriptionText"));
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(title);
    layout->addWidget(description_);
    card->setPadding(16, 16, 16, 16);
    followScale(card, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.ri(10)); });
    return card;
}

QWidget* StrategyDetailPage::buildMetricsTable(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 16, parent);
    card->setObjectName(QStringLiteral("metricsTable"));
    card->setBorder(&cardBorder);
    auto* layout = new QVBoxLayout(card);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new GlyphView(context_, material_icons::analytics, 20,
                                      [](const QPalette& palette) { return palette.color(QPalette::Link); }, card));
    auto* title = new PageLabel(context_, &S::strategyIndicators, 16, 700, card);
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    // One row of the table. The pointer to member names which figure the row shows without needing
    // a StrategyFigures object yet, so a new row takes just one more entry in the groups below.
    struct Metric {
        Message label;
        const char* name;
        QString StrategyFigures::*value;
    };
    struct Group {
        Message name;
        std::vector<Metric> rows;
    };
    // The array lives only during this call. What must last is copied out of it: the labels take
    // their messages, and metrics_ takes the member pointers.
    const Group groups[] = {
        {&S::returnIndicators,
         {{&S::expectedReturn, "metricExpectedReturn", &StrategyFigures::expectedReturn},
          {&S::totalReturnRate, "metricTotalReturn", &StrategyFigures::totalReturn},
          {&S::annualReturnRate, "metricAnnualReturn", &StrategyFigures::annualReturn},
          {&S::annualizedSharpeRatio, "metricSharpe", &StrategyFigures::sharpe}}},
        {&S::riskIndicators,
         {{&S::maxDrawdown, "metricMaxDrawdown", &StrategyFigures::maxDrawdown},
          {&S::profitLossRatio, "metricProfitLossRatio", &StrategyFigures::profitLossRatio},
          {&S::avgHoldingDays, "metricAvgHoldDays", &StrategyFigures::avgHoldDays}}},
        {&S::profitDistribution,
         {{&S::maxProfit, "metricMaxProfit", &StrategyFigures::maxProfit},
          {&S::maxLoss, "metricMaxLoss", &StrategyFigures::maxLoss},
          {&S::avgProfit, "metricAvgProfit", &StrategyFigures::avgProfit},
          {&S::avgLoss, "metricAvgLoss", &StrategyFigures::avgLoss}}},
    };
    for (const Group& group : groups) {
        layout->addWidget(buildGap(context_, 4, card));
        auto* name = new PageLabel(context_, group.name, 14, 600, card);
        name->setWordWrap(true);
        name->setForegroundRole(QPalette::Link);
        layout->addWidget(name);
        for (const Metric& metric : group.rows) {
            auto* row = new QHBoxLayout;
            auto* label = new PageLabel(context_, metric.label, 14, 400, card);
            label->setWordWrap(true);
            setTextColor(label, &LKTheme::dimText);
            PageLabel* value = figure(QString::fromLatin1(metric.name), 14, 600, card);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The caption wraps and takes the spare width, while the value keeps its natural width
            // at the right.
            row->addWidget(label, 1);
            row->addWidget(value);
            layout->addLayout(row);
            // Registers the value label with its figure; showDetail walks these pairs, so a row
            // left out here would stay empty.
            metrics_.emplace_back(value, metric.value);
        }
    }
    card->setPadding(16, 16, 16, 16);
    followScale(card, context_, [layout, titleRow](const PageMetrics& metrics) {
        layout->setSpacing(metrics.ri(8));
        titleRow->setSpacing(metrics.ri(8));
    });
    return card;
}

QWidget* StrategyDetailPage::buildSignalList(QWidget* parent)
{
    auto* card = new RoundedPanel(context_, 16, parent);
    card->setObjectName(QStringLiteral("signalList"));
    card->setBorder(&cardBorder);
    // The title carries the number of signals, so it is composed in showDetail and not bound to a
    // message.
    signalTitle_ = figure(QStringLiteral("recentSignalsTitle"), 16, 700, card);
    noSignals_ = new PageLabel(context_, &S::noSignalData, 14, 400, card);
    noSignals_->setWordWrap(true);
    noSignals_->setObjectName(QStringLiteral("noSignalData"));
    setTextColor(noSignals_, &LKTheme::dimText);
    noSignals_->setAlignment(Qt::AlignCenter);
    // The rows get a box of their own, so showDetail can append new ones to its layout without
    // disturbing the title or the empty notice.
    signalBox_ = new QWidget(card);
    auto* rows = new QVBoxLayout(signalBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(signalTitle_);
    layout->addWidget(noSignals_);
    layout->addWidget(signalBox_);
    card->setPadding(16, 16, 16, 12);
    followScale(card, context_, [layout](const PageMetrics& metrics) { layout->setSpacing(metrics.ri(8)); });
    return card;
}

QWidget* StrategyDetailPage::buildBottomBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("detailBottomBar"));
    // A plain child widget does not paint its background by itself; without this the Base role set
    // next would have no effect.
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Base);
    auto* config = new AppButton(AppButton::Kind::outlined, &S::selectBacktestConfig, bar, AppButton::formStyle());
    config->setObjectName(QStringLiteral("backtestConfigButton"));
    connect(config, &QPushButton::clicked, this, &StrategyDetailPage::showConfigurationDialog);
    // Kept as a member because showDetail enables it only with both a detail and a selected
    // configuration.
    startButton_ = new AppButton(AppButton::Kind::filled, &S::startTraining, bar, AppButton::formStyle());
    startButton_->setObjectName(QStringLiteral("startTrainingButton"));
    connect(startButton_, &QPushButton::clicked, this, &StrategyDetailPage::startTraining);

    auto* layout = new QHBoxLayout(bar);
    layout->addWidget(config, 1);
    layout->addWidget(startButton_, 1);
    followScale(bar, context_, [layout, config, start = startButton_](const PageMetrics& metrics) {
        // Equal halves, whatever their texts (after the buttons' own sizes).
        for (AppButton* button : {config, start}) {
            // The limits replace any widths the button set for itself, and the Ignored policy
            // keeps its text out of the sum. The layout then has only the two stretches of 1 to go
            // by. This runs on each scale change, so a button that resized itself is brought back.
            button->setMinimumWidth(1);
            button->setMaximumWidth(QWIDGETSIZE_MAX);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
        layout->setContentsMargins(cardPadding(metrics, 16, 12, 16, 16));
        layout->setSpacing(metrics.ri(16));
    });
    return bar;
}

// Receives each watched state. Only a detail that differs in value resets the selection, so a
// state change that leaves the detail equal keeps the configuration the user chose.
void StrategyDetailPage::showState(const StrategyState& state)
{
    // A new detail (by value) chooses its best configuration before it shows.
    if (state.currentDetail != shownDetail_) {
        shownDetail_ = state.currentDetail;
        if (shownDetail_.has_value()) {
            selectInitial(*shownDetail_);
        }
    }
    // The state view hears whether there is data before the widgets are refreshed; without a
    // detail it falls back to one of its other views.
    state_->setHasData(state.currentDetail.has_value());
    showDetail();
}

// Chooses the configuration named as having the best win rate, or the first one when none is
// named. With configurations "a" and "b" and an empty best id, "a" is selected.
void StrategyDetailPage::selectInitial(const StrategyDetailModel& detail)
{
    const StrategyBriefModel& strategy = detail.detail();
    // Both calls of front() below rely on the list not being empty.
    if (strategy.backtestConfigs().empty()) {
        return;
    }
    std::string best = strategy.bestWinRateConfigId();
    if (best.empty()) {
        best = strategy.backtestConfigs().front().id();
    }
    selectedId_ = QString::fromStdString(best);
    selectedStats_ = strategy.getStatsById(best);
    const auto& configs = strategy.backtestConfigs();
    const auto found = std::find_if(configs.begin(), configs.end(), [&](const BacktestConfig& c) { return c.id() == best; });
    selectedConfig_ = found != configs.end() ? *found : configs.front();
}

// Runs when the dialog is confirmed. Choosing the selected configuration again returns early, with
// nothing to recompute.
void StrategyDetailPage::handleConfigUpdate(const QString& configId)
{
    if (configId == selectedId_) {
        return;
    }
    selectedId_ = configId;
    // Read afresh from the notifier, since the state may have changed while the dialog was open.
    const auto& detail = strategies_.state().currentDetail;
    if (detail.has_value()) {
        const StrategyBriefModel& strategy = detail->detail();
        const std::string id = configId.toStdString();
        selectedStats_ = strategy.getStatsById(id);
        const auto& configs = strategy.backtestConfigs();
        const auto found =
            std::find_if(configs.begin(), configs.end(), [&](const BacktestConfig& c) { return c.id() == id; });
        // Three cases: the configuration with this id, none when the list is empty, otherwise the
        // first. The empty case must be tested before front(), which is undefined on an empty
        // vector.
        selectedConfig_ = found != configs.end() ? std::optional<BacktestConfig>(*found)
            : configs.empty()                   ? std::nullopt
                                                : std::optional<BacktestConfig>(configs.front());
    }
    showDetail();
}

// Rewrites the widgets from the current selection and detail. It runs after a state change, a new
// choice and a language change, so it has to be repeatable and must cope with any of the three
// optionals being empty.
void StrategyDetailPage::showDetail()
{
    const StrategyFigures figures = strategyFigures(selectedStats_);
    winRate_->setPlainText(figures.winRate);
    // Grey without statistics; otherwise the gain or loss colour, by the winRateGood flag.
    winRate_->setColor(!selectedStats_ ? lkThemeOf(palette()).grey() : figures.winRateGood ? kDetailGain : kDetailLoss);
    sharpe_->setPlainText(figures.sharpe);
    sharpe_->setColor(colourOrGrey(figures.sharpeColor, palette()));
    expectedReturn_->setPlainText(figures.expectedReturn);
    tradeCount_->setPlainText(figures.tradeCount);
    for (const auto& [text, value] : metrics_) {
        // Applies the stored member pointer to the figures just computed, so the table needs no
        // code per row.
        text->setPlainText(figures.*value);
    }

    configInfo_->setVisible(selectedConfig_.has_value());
    if (selectedConfig_.has_value()) {
        configLabel_->setPlainText(getLocalizedConfigLabel(QString::fromStdString(selectedConfig_->id())));
    }
    // Tied to the statistics and not to the configuration: a selected configuration without
    // statistics shows its label alone.
    configWinRate_->setVisible(selectedStats_.has_value());
    configWinRate_->setPlainText(S::current().winRate() + QStringLiteral(": ") + figures.winRate);

    const auto& detail = strategies_.state().currentDetail;
    if (detail.has_value()) {
        const auto& description = detail->detail().description();
        // The fallback is for an absent description only; one that is present but empty is shown
        // as it is.
        description_->setPlainText(description ? QString::fromStdString(*description)
                                               : S::current().noLogicDescription());
        const auto& signalList = detail->signals_();
        // With three signals the title ends in " (3)"; with none it ends in " (0)" and the notice
        // below appears.
        signalTitle_->setPlainText(S::current().recentSignals() + QStringLiteral(" (") +
                                   QString::number(signalList.size()) + QLatin1Char(')'));
        // The cast holds because buildSignalList gave the box a QVBoxLayout.
        auto* rows = static_cast<QVBoxLayout*>(signalBox_->layout());
        const auto make = [this, rows] {
            auto* row = new StrategySignalRow(context_, signalBox_);
            connect(row, &RoundedPanel::clicked, this,
                    [this, row] { context_.router().push(AppLocations::stockDetail(row->code())); });
            rows->addWidget(row);
            return row;
        };
        // Row i shows signal i, so the list's order is kept. The connection is made in make and
        // not in the filling step, or a reused row would open the page several times per click.
        showPooled(signalRows_, signalList.size(), make,
                   [&](StrategySignalRow* row, std::size_t i) { row->setSignal(signalList[i]); });
        noSignals_->setVisible(signalList.empty());
    }
    startButton_->setEnabled(selectedConfig_.has_value() && detail.has_value());
}

void StrategyDetailPage::showConfigurationDialog()
{
    const auto& detail = strategies_.state().currentDetail;
    if (!detail.has_value()) {
        return;
    }
    // Passes the current id along so that the dialog knows the present choice.
    const ConfigDialog dialog = buildConfigDialog(context_, detail->detail().backtestConfigs(), selectedId_);
    // The dialog can be gone before a button's handler runs, hence the guarded pointer and the
    // check in close.
    const QPointer<toolkit::OverlayDialog> shown =
        AlertDialog::open(context_, dialog.card, this, QStringLiteral("backtestConfig"));
    const auto close = [shown] {
        if (shown) {
            shown->close();
        }
    };
    connect(dialog.cancel, &QAbstractButton::clicked, this, close);
    // The pending choice is read at the click, so it is the last one made in the dialog. Cancel
    // only closes and leaves the selection untouched.
    connect(dialog.confirm, &QAbstractButton::clicked, this, [this, close, pending = dialog.pending] {
        handleConfigUpdate(*pending);
        close();
    });
}

void StrategyDetailPage::startTraining()
{
    // Nothing to start before the strategy is known.
    const auto& detail = strategies_.state().currentDetail;
    // An absent detail and an empty id both end up as an empty text, so the one check below covers
    // them.
    const QString id = detail.has_value() ? QString::fromStdString(detail->detail().id()) : QString();
    if (id.isEmpty()) {
        return;
    }
    (void)CommonUtil::onStartTraining(this, &context_.scope(), TrainType::strategy, false, std::nullopt, id);
}

void StrategyDetailPage::changeEvent(QEvent* event)
{
    // showDetail composes several texts from the current language, and these do not translate
    // themselves, so they are built again. The null check guards against an event that arrives
    // before the constructor has made the state view.
    if (event->type() == QEvent::LanguageChange && state_ != nullptr) {
        showDetail();
    }
    QWidget::changeEvent(event);
}

} // namespace veldrun
