#include "veldrun_client/src/pages/training/training_statistics_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/training/return_rate_curve.h"
#include "veldrun_client/src/pages/training/plain_chart.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChartView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolarChart>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace veldrun {

namespace {

const QColor kDashboardFrom(0xFF1A237Eu);
const QColor kDashboardTo(0xFF283593u);

QColor statisticsWhite(double alpha)
{
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(alpha));
    return white;
}

PageLabel* statisticsText(const PageContext& context, Message message, double size, int weight, QColor color,
                         QWidget* parent, bool mono = false)
{
    auto* text = new PageLabel(context, message, size, weight, parent);
    text->setWordWrap(false);
    setTextColor(text, color);
    if (mono) {
        QFont font = text->font();
        font.setFamily(QString::fromLatin1(AppTheme::kRobotoMonoFamily));
        text->setFont(font);
    }
    return text;
}

// The badge of a season's rank: the level's colour in a diagonal gradient
// behind its name and the score.
class StatisticsRankBadge : public QWidget {
public:
    StatisticsRankBadge(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        setObjectName(QStringLiteral("rankBadge"));
        label_ = statisticsText(context_, nullptr, 11, 700, Qt::white, this);
        label_->setObjectName(QStringLiteral("rankLabel"));
        label_->setAlignment(Qt::AlignCenter);
        score_ = statisticsText(context_, nullptr, 12, 700, Qt::white, this, true);
        score_->setObjectName(QStringLiteral("rankScore"));
        score_->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        layout->addWidget(score_);
        followScale(this, context_, [layout](const PageMetrics& metrics) {
            layout->setContentsMargins(metrics.margins(16, 8, 16, 8));
            layout->setSpacing(metrics.hi(4));
        });
    }

    void setRank(TrainingRankLevel level, const QString& score)
    {
        color_ = level.color();
        label_->setPlainText(level.label());
        score_->setPlainText(score);
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = context_.metrics().r(20);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
        QColor shadow = color_;
        shadow.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawRoundedRect(box.translated(0, 2), radius, radius);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        QColor from = color_;
        from.setAlphaF(0.8f);
        QColor to = color_;
        to.setAlphaF(0.4f);
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        QColor border = color_;
        border.setAlphaF(0.6f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    const PageContext& context_;
    PageLabel* label_ = nullptr;
    PageLabel* score_ = nullptr;
    QColor color_ = Qt::gray;
};

} // namespace

// The figure card of one record: two large figures (and the rank badge on a
// season), a divider and nine small figures, three to a line.
class StatisticsDashboard : public QWidget {
public:
    StatisticsDashboard(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        setObjectName(QStringLiteral("statisticsDashboard"));
        const auto large = [&](Message label, const QString& name, double size, QVBoxLayout*& column) {
            column = new QVBoxLayout;
            column->addWidget(statisticsText(context_, label, 11, 400, statisticsWhite(0.7), this));
            auto* value = statisticsText(context_, nullptr, size, 700, Qt::white, this, true);
            value->setObjectName(name);
            column->addWidget(value);
            return value;
        };
        QVBoxLayout* rateColumn = nullptr;
        QVBoxLayout* profitColumn = nullptr;
        returnRate_ = large(&S::cumulativeReturnRate, QStringLiteral("dashReturnRate"), 28, rateColumn);
        profit_ = large(&S::cumulativeProfitAmount, QStringLiteral("dashProfit"), 18, profitColumn);
        badge_ = new StatisticsRankBadge(context_, this);
        auto* top = new QHBoxLayout;
        top->addLayout(rateColumn);
        top->addStretch(1);
        top->addLayout(profitColumn);
        top->addStretch(1);
        top->addWidget(badge_, 0, Qt::AlignVCenter);

        divider_ = new RoundedPanel(context_, 0, this);
        divider_->setFill([](const QRectF&, const QPalette&) { return QBrush(statisticsWhite(0.1)); });
        divider_->setFixedHeight(1);

        auto* grid = new QGridLayout;
        const std::pair<Message, const char*> small[] = {
            {&S::totalSessions, "dashTotalSessions"},   {&S::winRate, "dashWinRate"},
            {&S::profitLossRatio, "dashProfitLossRatio"}, {&S::maxStrike, "dashMaxStrike"},
            {&S::maxDrawdown, "dashMaxDrawdown"},       {&S::beatMarketRate, "dashBeatMarketRate"},
            {&S::tradeCount, "dashTradeCount"},         {&S::heavyPositionRate, "dashHeavyPositionRate"},
            {&S::sharpeRatio, "dashSharpeRatio"},
        };
        int i = 0;
        for (const auto& [label, name] : small) {
            auto* cell = new QVBoxLayout;
            auto* caption = statisticsText(context_, label, 10, 400, statisticsWhite(0.54), this);
            caption->setAlignment(Qt::AlignCenter);
            auto* value = statisticsText(context_, nullptr, 14, 600, Qt::white, this, true);
            value->setObjectName(QString::fromLatin1(name));
            value->setAlignment(Qt::AlignCenter);
            cell->addWidget(caption);
            cell->addWidget(value);
            grid->addLayout(cell, i / 3, i % 3);
            small_.push_back(value);
            ++i;
        }
        for (int c = 0; c < 3; ++c) {
            grid->setColumnStretch(c, 1);
        }

        auto* column = new QVBoxLayout(this);
        column->setSpacing(0);
        column->addLayout(top);
        auto* above = buildGap(context_, 20, this);
        column->addWidget(above);
        column->addWidget(divider_);
        column->addWidget(buildGap(context_, 20, this));
        column->addLayout(grid);
        followScale(this, context_, [column, grid, rateColumn, profitColumn](const PageMetrics& metrics) {
            column->setContentsMargins(metrics.margins(16 + 24, 16 + 24, 16 + 24, 16 + 24));
            grid->setVerticalSpacing(metrics.hi(20));
            rateColumn->setSpacing(metrics.hi(4));
            profitColumn->setSpacing(metrics.hi(4));
        });
    }

    void setFigures(const DashboardFigures& f)
    {
        returnRate_->setPlainText(f.returnRate);
        profit_->setPlainText(f.profit);
        // Red for a gain and green for a loss, as on the market.
        setTextColor(profit_, f.profitUp ? training_colors::redAccent : training_colors::greenAccent);
        const QString values[] = {f.totalSessions, f.winRate,        f.profitLossRatio,
                                  f.maxStrike,     f.maxDrawdown,    f.beatMarketRate,
                                  f.tradeCount,    f.heavyPositionRate, f.sharpeRatio};
        for (std::size_t i = 0; i < small_.size(); ++i) {
            small_[i]->setPlainText(values[i]);
        }
        badge_->setVisible(f.rank.has_value());
        if (f.rank) {
            badge_->setRank(*f.rank, f.rankScore);
        }
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(metrics.w(16), metrics.h(16), -metrics.w(16), -metrics.h(16));
        const double radius = metrics.r(24);
        QColor shadow = kDashboardFrom;
        shadow.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        for (int i = 3; i >= 1; --i) {
            QColor ring = shadow;
            ring.setAlphaF(0.3f / 3);
            const double spread = metrics.r(12) * i / 6.0;
            painter.setBrush(ring);
            painter.drawRoundedRect(card.translated(0, metrics.h(6)).adjusted(-spread, -spread, spread, spread),
                                    radius + spread, radius + spread);
        }
        QLinearGradient fill(card.topLeft(), card.bottomRight());
        fill.setColorAt(0, kDashboardFrom);
        fill.setColorAt(1, kDashboardTo);
        painter.setBrush(fill);
        painter.drawRoundedRect(card, radius, radius);
    }

private:
    const PageContext& context_;
    PageLabel* returnRate_ = nullptr;
    PageLabel* profit_ = nullptr;
    StatisticsRankBadge* badge_ = nullptr;
    RoundedPanel* divider_ = nullptr;
    std::vector<PageLabel*> small_;
};

// The five abilities on a polar chart: profitability, timing, win rate,
// risk control and activity, clockwise from the top.
class StatisticsRadar : public QWidget {
public:
    StatisticsRadar(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
    {
        setObjectName(QStringLiteral("abilityRadar"));
        auto* card = new RoundedPanel(context_, 20, this);
        card->setFill([](const QRectF&, const QPalette& palette) {
            return QBrush(isDarkPalette(palette) ? palette.color(QPalette::Base) : QColor(Qt::white));
        });
        auto* title = new PageLabel(context_, &S::abilityRadar, 15, 700, card);
        title->setWordWrap(false);

        chart_ = new QPolarChart;
        makePlain(chart_);
        angles_ = new QCategoryAxis(chart_);
        angles_->setRange(0, 360);
        angles_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        radius_ = new QValueAxis(chart_);
        radius_->setTickCount(4);
        radius_->setLabelsVisible(false);
        radius_->setLineVisible(false);
        chart_->addAxis(angles_, QPolarChart::PolarOrientationAngular);
        chart_->addAxis(radius_, QPolarChart::PolarOrientationRadial);
        line_ = new QLineSeries(chart_);
        area_ = new QAreaSeries(line_);
        points_ = new QScatterSeries(chart_);
        points_->setMarkerSize(5);
        for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{area_, points_}) {
            chart_->addSeries(series);
            series->attachAxis(angles_);
            series->attachAxis(radius_);
        }
        view_ = new QChartView(chart_, card);
        view_->setObjectName(QStringLiteral("abilityRadarChart"));
        makePlain(view_);

        auto* column = new QVBoxLayout(card);
        column->setSpacing(0);
        column->addWidget(title);
        column->addWidget(buildGap(context_, 20, card));
        column->addWidget(view_);
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(card);
        followScale(this, context_, [this, outer, column](const PageMetrics& metrics) {
            outer->setContentsMargins(metrics.wi(16), 0, metrics.wi(16), 0);
            column->setContentsMargins(metrics.margins(20, 20, 20, 20));
            view_->setFixedHeight(metrics.hi(220));
            chart_->setFont(sizedFont(font(), metrics, 11, 400));
        });
        retitle();
        applyColors();
    }

    void setRadar(const TrainingRadarModel& radar)
    {
        const double values[] = {radar.profitability(), radar.timing(), radar.winRate(), radar.discipline(),
                                 radar.activity()};
        QList<QPointF> points;
        for (int i = 0; i < 5; ++i) {
            points.append(QPointF(i * 72.0, values[i]));
        }
        points_->replace(points);
        points.append(QPointF(360.0, values[0]));
        line_->replace(points);
        const double top = *std::max_element(std::begin(values), std::end(values));
        radius_->setRange(0, top > 0 ? top * 1.1 : 1.0);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            retitle();
        }
        if (event->type() == QEvent::PaletteChange) {
            applyColors();
        }
        QWidget::changeEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        applyColors();
        QWidget::showEvent(event);
    }

private:
    void retitle()
    {
        for (const QString& label : angles_->categoriesLabels()) {
            angles_->remove(label);
        }
        const S& s = S::current();
        angles_->append(s.timing(), 72);
        angles_->append(s.winRate(), 144);
        angles_->append(s.discipline(), 216);
        angles_->append(s.activity(), 288);
        angles_->append(s.profitability(), 360);
    }

    void applyColors()
    {
        const QColor primary = palette().color(QPalette::Link);
        QColor fill = primary;
        fill.setAlphaF(0.15f);
        area_->setBrush(fill);
        area_->setPen(QPen(primary, 1.5));
        points_->setColor(primary);
        points_->setBorderColor(primary);
        const QColor grid(158, 158, 158, 26);
        for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{angles_, radius_}) {
            axis->setGridLineColor(grid);
        }
        angles_->setLabelsColor(palette().color(QPalette::PlaceholderText));
        angles_->setLineVisible(false);
    }

    const PageContext& context_;
    QPolarChart* chart_ = nullptr;
    QCategoryAxis* angles_ = nullptr;
    QValueAxis* radius_ = nullptr;
    QLineSeries* line_ = nullptr;
    QAreaSeries* area_ = nullptr;
    QScatterSeries* points_ = nullptr;
    QChartView* view_ = nullptr;
};

// --- The page -------------------------------------------------------------------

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

// "All time" and a tab per season, on a band with a line below.
QWidget* TrainingStatisticsPage::buildTabs()
{
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("seasonTabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    tabs_->addTab(S::current().allTime());
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        // A tap on the selected tab reloads it; another tab loads through currentChanged.
        if (index >= 0 && index == tabs_->currentIndex()) {
            (void)loadTab(index);
        }
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!settingTabs_ && index >= 0) {
            (void)loadTab(index);
        }
    });
    auto* tabBand = new RoundedPanel(context_, 0, this);
    tabBand->setFill([](const QRectF&, const QPalette& palette) { return QBrush(palette.color(QPalette::Window)); });
    tabBand->setBorder([](const QPalette& palette) {
        return isDarkPalette(palette) ? QColor(255, 255, 255, 26) : QColor(0xFFE0E0E0u);
    });
    auto* tabLayout = new QHBoxLayout(tabBand);
    tabLayout->addWidget(tabs_);
    tabLayout->addStretch(1);
    followScale(tabBand, context_, [tabBand, tabLayout, this](const PageMetrics& metrics) {
        tabBand->setFixedHeight(metrics.hi(45));
        tabLayout->setContentsMargins(metrics.wi(8), 0, metrics.wi(8), 0);
        QFont font = sizedFont(tabs_->font(), metrics, 14, 600);
        tabs_->setFont(font);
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
    connect(curve_, &ReturnRateCurve::farEndReached, this, [this] { (void)loadNextCurvePage(); });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(dashboard_);
    column->addWidget(curve_);
    column->addWidget(radar_);
    column->addWidget(buildGap(context_, 40, content));
    column->addStretch(1);
    return scrollColumn(content, {.name = QStringLiteral("statisticsScroll")}, nullptr);
}

void TrainingStatisticsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && tabs_ != nullptr) {
        tabs_->setTabText(0, S::current().allTime());
        // Figures carry their texts (the rank's name): shown again.
        if (statistics_) {
            showState(statistics_.state());
        }
    }
    if (event->type() == QEvent::PaletteChange && tabs_ != nullptr) {
        styleTabs();
    }
    QWidget::changeEvent(event);
}

void TrainingStatisticsPage::showEvent(QShowEvent* event)
{
    styleTabs();
    QWidget::showEvent(event);
}

void TrainingStatisticsPage::styleTabs()
{
    // The selected tab and its line in the primary colour, the others in the text colour.
    const QString text = palette().color(QPalette::WindowText).name();
    const QString primary = palette().color(QPalette::Link).name();
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 14px; border: none; background: transparent; color: %1; }"
                                        "QTabBar::tab:selected { border-bottom: 2px solid %2; color: %2; }")
                             .arg(text, primary));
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
    curve_->setPoints(state.equityCurveItems);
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
    settingTabs_ = true;
    while (tabs_->count() > 1) {
        tabs_->removeTab(tabs_->count() - 1);
    }
    for (const TrainingSeasonModel& season : seasons) {
        tabs_->addTab(QString::fromStdString(season.name()));
    }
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
    const std::optional<std::int64_t> listed =
        co_await toolkit::guarded(std::move(seasons), toolkit::Dropped{"loading the seasons"});
    if (!self || !notifier || failed(listed.has_value())) {
        co_return;
    }
    listed_ = true;
    // The tab selected now: the last season of the list, all time without
    // one, or a tab chosen since. Each kind's newest request wins, so a tap
    // after this outdates these replies.
    (void)loadTab(selectedTab());
}

bool TrainingStatisticsPage::failed(bool finished)
{
    const LearnStatisticsNotifier* notifier = statistics_.notifier();
    const std::optional<QString> failure =
        loadFailure(finished, notifier != nullptr ? notifier->state().errorMessage : QString());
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
    QCoro::Task<bool> figures = id != 0 ? notifier->getSeasonStats(id) : notifier->getTrainingProfile();
    // The curve keeps the period its toggle shows.
    (void)toolkit::guarded(notifier->getEquityCurve(id, 1, curve_->period()), dropped);
    QCoro::Task<void> radar = notifier->getTrainingRadar(id);
    showState(notifier->state());
    // Each failure is read as its reply lands: a later success clears it.
    const std::optional<bool> figured = co_await toolkit::guarded(std::move(figures), dropped);
    if (!self || !notifier) {
        co_return;
    }
    std::optional<QString> failure = loadFailure(figured.has_value(), notifier->state().errorMessage);
    const bool radared = co_await toolkit::guarded(std::move(radar), dropped);
    if (!self || !notifier) {
        co_return;
    }
    if (!failure.has_value()) {
        failure = loadFailure(radared, notifier->state().errorMessage);
    }
    if (!failure.has_value()) {
        loaded_ = true;
    }
    body_->finishLoad(failure, loaded_ && !notifier->state().isLoading);
}

void TrainingStatisticsPage::loadCurve(const QString& period)
{
    if (LearnStatisticsNotifier* notifier = statistics_.notifier()) {
        (void)toolkit::guarded(notifier->getEquityCurve(selectedSeasonId(), 1, period),
                               toolkit::Dropped{"loading the curve"});
    }
}

QCoro::Task<void> TrainingStatisticsPage::loadNextCurvePage()
{
    const QPointer<LearnStatisticsNotifier> notifier(statistics_.notifier());
    if (curvePagePending_ || !notifier) {
        co_return;
    }
    const auto& points = notifier->state().equityCurveItems;
    if (points.page() * points.size() >= points.total()) {
        co_return;
    }
    const QPointer<TrainingStatisticsPage> self(this);
    curvePagePending_ = true;
    const std::int64_t id = selectedSeasonId();
    const std::int64_t page = points.page() + 1;
    const QString period = curve_->period();
    co_await toolkit::guarded(notifier->getEquityCurve(id, page, period), toolkit::Dropped{"loading more of the curve"});
    if (self) {
        curvePagePending_ = false;
    }
}

} // namespace veldrun
