#include "veldrun_client/src/pages/training/training_statistics_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/training/return_rate_curve.h"
#include "veldrun_client/src/pages/training/statistics_dashboard.h"
#include "veldrun_client/src/pages/training/statistics_radar.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

TrainingStatisticsPage::TrainingStatisticsPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("trainingStatisticsPage"));

    auto* bar = buildBar();
    auto* tabBand = buildTabs();
    auto* scroll = buildContent();
    // A spinner while the loads run, the first load's failure with Retry.
    body_ = new PageStateView(scroll, nullptr, this);
    connect(body_, &PageStateView::retryRequested, this, [this] { (void)firstLoad(); });
    connect(body_, &PageStateView::reloadFailed, this, toastFailure(context_));

    stackUnderBar(this, bar, body_, {.band = tabBand});

    statistics_ = context_.scope().watch(learnStatisticsProvider, this,
                                         [this](const LearnStatisticsState& state) { showState(state); });
    showState(statistics_.state());
    // The requests travel while the page paints.
    startFirstLoad(this, [this] { (void)firstLoad(); });
}

TrainingStatisticsPage::~TrainingStatisticsPage() = default;

// The title centred when it fits, the back arrow (Esc too) and the way to
// the history.
QWidget* TrainingStatisticsPage::buildBar()
{
    auto* bar = new PageAppBar(context_, &S::statisticalAnalysis, this,
                               PageAppBar::section(PageAppBar::TitleAlign::centreIfRoom));
    bar->setBackVisible(true);
    auto* history = bar->addAction(
        new AppButton(AppButton::Kind::text, &S::trainingHistory, nullptr, AppButton::formStyle()),
        QStringLiteral("trainingHistoryButton"));
    history->setBold(true);
    connect(history, &QPushButton::clicked, this, [this] { context_.router().push(AppLocations::trainingHistory); });
    return bar;
}

// "All time" and a tab per season, on a band under the bar with a line below.
QWidget* TrainingStatisticsPage::buildTabs()
{
    tabs_ = new TabStrip({&S::allTime}, this, TabStrip::Look::packed);
    tabs_->setObjectName(QStringLiteral("seasonTabs"));
    connect(tabs_, &TabStrip::tabClicked, this, [this](int index) {
        // A tap on the selected tab reloads it; another tab loads through currentChanged.
        if (index == tabs_->currentIndex()) {
            (void)loadTab(index);
        }
    });
    connect(tabs_, &TabStrip::currentChanged, this, [this](int index) {
        if (!settingTabs_) {
            (void)loadTab(index);
        }
    });
    auto* tabBand = new RoundedPanel(context_, 0, this);
    tabBand->setObjectName(QStringLiteral("seasonTabBand"));
    // The band is part of the bar: the bar's ground.
    tabBand->setFill([](const QRectF&, const QPalette& palette) { return QBrush(lkThemeOf(palette).appBarBg()); });
    // A thin line along the band's bottom only.
    auto* line = new RoundedPanel(context_, 0, tabBand);
    line->setObjectName(QStringLiteral("seasonTabLine"));
    line->setFill([](const QRectF&, const QPalette& palette) {
        return QBrush(isDarkPalette(palette) ? QColor(255, 255, 255, 26) : lkThemeOf(palette).lightGrey());
    });
    line->setFixedHeight(1);
    auto* tabLayout = new QHBoxLayout;
    tabLayout->addWidget(tabs_);
    auto* bandLayout = new QVBoxLayout(tabBand);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(0);
    // The tabs in the middle of the room over the line.
    bandLayout->addStretch(1);
    bandLayout->addLayout(tabLayout);
    bandLayout->addStretch(1);
    bandLayout->addWidget(line);
    followScale(tabBand, context_, [tabBand, tabLayout](const PageMetrics& metrics) {
        tabBand->setFixedHeight(metrics.hi(45));
        tabLayout->setContentsMargins(metrics.wi(8), 0, metrics.wi(8), 0);
    });
    return tabBand;
}

// The dashboard, the return-rate curve and the radar, in a column that scrolls.
QScrollArea* TrainingStatisticsPage::buildContent()
{
    dashboard_ = new StatisticsDashboard(context_, this);
    curve_ = new ReturnRateCurve(context_, this);
    radar_ = new StatisticsRadar(context_, this);
    connect(curve_, &ReturnRateCurve::periodTapped, this, &TrainingStatisticsPage::loadCurve);
    // The notifier asks for one page at a time, and only while more remain.
    connect(curve_, &ReturnRateCurve::farEndReached, this, [this] {
        if (LearnStatisticsNotifier* notifier = statistics_.notifier()) {
            (void)toolkit::guarded(notifier->getMoreEquityCurve(), toolkit::Dropped{"loading more of the curve"});
        }
    });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addPanel(column, dashboard_);
    column->addWidget(curve_);
    column->addWidget(radar_);
    column->addWidget(buildGap(context_, 40, content));
    column->addStretch(1);
    return scrollColumn(content, {.name = QStringLiteral("statisticsScroll")}, nullptr);
}

void TrainingStatisticsPage::changeEvent(QEvent* event)
{
    // Figures carry their texts (the rank's name): shown again.
    if (event->type() == QEvent::LanguageChange && statistics_) {
        showState(statistics_.state());
    }
    QWidget::changeEvent(event);
}

int TrainingStatisticsPage::selectedTab() const
{
    return tabs_->currentIndex();
}

std::int64_t TrainingStatisticsPage::selectedSeasonId() const
{
    return seasonIdOf(selectedTab());
}

std::int64_t TrainingStatisticsPage::seasonIdOf(int tab) const
{
    return tab >= 1 && tab <= static_cast<int>(seasonIds_.size()) ? seasonIds_[tab - 1] : 0;
}

void TrainingStatisticsPage::showState(const LearnStatisticsState& state)
{
    if (showSeasons(state.seasonList)) {
        // Another season is selected now: its figures, after this change.
        QMetaObject::invokeMethod(this, [this] { (void)loadTab(selectedTab()); }, Qt::QueuedConnection);
    }
    body_->setLoading(state.isLoading);
    body_->setHasData(loaded_ && !state.isLoading);
    dashboard_->setFigures(selectedTab() == 0 ? dashboardFigures(state.profileModel) : dashboardFigures(state.seasonStatsModel));
    curve_->setPoints(state.equityCurveItems, state.hasMoreCurve);
    radar_->setRadar(state.trainingRadar);
}

bool TrainingStatisticsPage::showSeasons(const std::vector<TrainingSeasonModel>& seasons)
{
    std::vector<std::int64_t> ids;
    for (const TrainingSeasonModel& season : seasons) {
        ids.push_back(season.id());
    }
    if (ids == seasonIds_) {
        return false;
    }
    const int beforeTab = selectedTab();
    const std::int64_t before = selectedSeasonId();
    seasonIds_ = ids;
    std::vector<TabLabel> labels{&S::allTime};
    for (const TrainingSeasonModel& season : seasons) {
        labels.emplace_back(QString::fromStdString(season.name()));
    }
    tabs_->setLabels(std::move(labels));
    // Until the first load has its list, a new list opens on the season that
    // load takes: the last one. Later lists keep the chosen tab while its
    // season is listed.
    int index = static_cast<int>(ids.size());
    if (listed_) {
        const auto kept = std::find(ids.begin(), ids.end(), before);
        if (beforeTab == 0) {
            index = 0;
        } else if (kept != ids.end()) {
            index = static_cast<int>(kept - ids.begin()) + 1;
        }
    }
    settingTabs_ = true;
    tabs_->setCurrentIndex(index);
    settingTabs_ = false;
    return listed_ && selectedSeasonId() != before;
}

QCoro::Task<void> TrainingStatisticsPage::firstLoad()
{
    const QPointer<TrainingStatisticsPage> self(this);
    const QPointer<LearnStatisticsNotifier> notifier(statistics_.notifier());
    if (!notifier) {
        co_return;
    }
    body_->setLoading(true);
    auto seasons = notifier->getSeasonList();
    const std::optional<LoadOutcome> listed =
        co_await toolkit::guarded(std::move(seasons), toolkit::Dropped{"loading the seasons"});
    // An outdated load changed nothing: the newer one tells.
    if (!self || !notifier || (listed && listed->outdated) || failed(listed)) {
        co_return;
    }
    listed_ = true;
    // The tab selected now: the last season of the list, all time without
    // one, or a tab chosen since. Each kind's newest request wins, so a tap
    // after this outdates these replies.
    (void)loadTab(selectedTab());
}

bool TrainingStatisticsPage::failed(const std::optional<LoadOutcome>& outcome)
{
    const std::optional<QString> failure = loadFailure(outcome);
    if (failure.has_value()) {
        body_->finishLoad(failure, loaded_);
    }
    return failure.has_value();
}

QCoro::Task<void> TrainingStatisticsPage::loadTab(int tab)
{
    const QPointer<TrainingStatisticsPage> self(this);
    const QPointer<LearnStatisticsNotifier> notifier(statistics_.notifier());
    if (notifier.isNull()) {
        co_return;
    }
    const std::int64_t id = seasonIdOf(tab);
    const toolkit::Dropped dropped{"loading a statistics tab"};
    QCoro::Task<LoadOutcome> figures = id != 0 ? notifier->getSeasonStats(id) : notifier->getTrainingProfile();
    // The curve keeps the period its toggle shows.
    (void)toolkit::guarded(notifier->getEquityCurve(id, curve_->period()), dropped);
    QCoro::Task<LoadOutcome> radar = notifier->getTrainingRadar(id);
    showState(notifier->state());
    // A tab chosen meanwhile outdates these loads and tells itself.
    const std::optional<LoadOutcome> figured = co_await toolkit::guarded(std::move(figures), dropped);
    if (!self || !notifier || (figured && figured->outdated)) {
        co_return;
    }
    std::optional<QString> failure = loadFailure(figured);
    const std::optional<LoadOutcome> radared = co_await toolkit::guarded(std::move(radar), dropped);
    if (!self || !notifier || (radared && radared->outdated)) {
        co_return;
    }
    if (!failure.has_value()) {
        failure = loadFailure(radared);
    }
    if (!failure.has_value()) {
        loaded_ = true;
    }
    body_->finishLoad(failure, loaded_ && !notifier->state().isLoading);
}

void TrainingStatisticsPage::loadCurve(const QString& period)
{
    if (LearnStatisticsNotifier* notifier = statistics_.notifier()) {
        (void)toolkit::guarded(notifier->getEquityCurve(selectedSeasonId(), period),
                               toolkit::Dropped{"loading the curve"});
    }
}

} // namespace veldrun
