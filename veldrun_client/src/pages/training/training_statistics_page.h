#pragma once
// "/training-statistics": tabs for all time and each season; for the chosen
// one the figure card, the return-rate curve and the ability radar. The
// first load opens the season the service lists last; the figures, curve and
// radar shown are always those of the selected tab.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>

class QScrollArea;

namespace veldrun {

class PageContext;
class PageStateView;
class ReturnRateCurve;
class StatisticsDashboard;
class StatisticsRadar;
class TabStrip;

class TrainingStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit TrainingStatisticsPage(const PageContext& context, QWidget* parent = nullptr);
    ~TrainingStatisticsPage() override;

    [[nodiscard]] int selectedTab() const;
    // 0 for all time, else the id of the selected season.
    [[nodiscard]] std::int64_t selectedSeasonId() const;
    [[nodiscard]] ReturnRateCurve* curve() const { return curve_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildTabs();
    QScrollArea* buildContent();
    void showState(const LearnStatisticsState& state);
    // Answers whether the selected season changed after the first load.
    bool showSeasons(const std::vector<TrainingSeasonModel>& seasons);
    [[nodiscard]] std::int64_t seasonIdOf(int tab) const;
    // Loads through the page-state pane; a failure stops it there.
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> loadTab(int tab);
    // Shows the failure of a step (no outcome: it threw), if it failed;
    // answers whether it did.
    bool failed(const std::optional<LoadOutcome>& outcome);
    void loadCurve(const QString& period);

    const PageContext& context_;
    toolkit::Watch<LearnStatisticsNotifier> statistics_;
    TabStrip* tabs_ = nullptr;
    PageStateView* body_ = nullptr;
    // A load of the figures has worked once.
    bool loaded_ = false;
    StatisticsDashboard* dashboard_ = nullptr;
    ReturnRateCurve* curve_ = nullptr;
    StatisticsRadar* radar_ = nullptr;
    std::vector<std::int64_t> seasonIds_;
    // Tabs set by the page, not by the user.
    bool settingTabs_ = false;
    // The first load has its season list.
    bool listed_ = false;
};

} // namespace veldrun
