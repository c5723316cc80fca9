#pragma once
// "/strategy-detail?id=&name=": one strategy's back-test statistics for the
// chosen configuration (the best one at first), its description and its
// recent signals; the bottom bar picks the configuration and starts a
// strategy training session. The detail is the page's strategy's own
// notifier's, loaded after the first frame and released with the last page
// of that strategy.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/pages/strategy/strategy_figures.h"
#include "veldrun_client/src/pages/strategy/strategy_signal_row.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

namespace veldrun {

class AppButton;
class PageContext;
class PageStateView;

class StrategyDetailPage : public QWidget {
    Q_OBJECT
public:
    StrategyDetailPage(const PageContext& context, QString id, QString name, QWidget* parent = nullptr);
    ~StrategyDetailPage() override;

    [[nodiscard]] const QString& id() const { return id_; }
    [[nodiscard]] const QString& name() const { return name_; }
    [[nodiscard]] const QString& selectedConfigId() const { return selectedId_; }
    [[nodiscard]] const std::optional<StatsDetail>& selectedStats() const { return selectedStats_; }
    [[nodiscard]] const std::optional<BacktestConfig>& selectedConfig() const { return selectedConfig_; }
    [[nodiscard]] std::vector<StrategySignalRow*> signalRows() const;

    // Selects the configuration `configId` (nothing when it is selected already).
    void handleConfigUpdate(const QString& configId);
    // The configuration choice; nothing without a detail.
    void showConfigurationDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeaderStats(QWidget* parent);
    QWidget* buildCurrentConfigInfo(QWidget* parent);
    QWidget* buildDescription(QWidget* parent);
    QWidget* buildMetricsTable(QWidget* parent);
    QWidget* buildSignalList(QWidget* parent);
    QWidget* buildBottomBar(QWidget* parent);
    PageLabel* figure(const QString& name, double fontSize, int weight, QWidget* parent);

    // Loads the detail through the page-state pane.
    QCoro::Task<> load();
    void showState(const StrategyState& state);
    void selectInitial(const StrategyDetailModel& detail);
    void showDetail();
    void startTraining();

    const PageContext& context_;
    const QString id_;
    const QString name_;
    toolkit::Watch<StrategyNotifier> strategies_;
    // The last detail seen, to tell a new one from an equal reload.
    std::optional<StrategyDetailModel> shownDetail_;

    QString selectedId_;
    std::optional<StatsDetail> selectedStats_;
    std::optional<BacktestConfig> selectedConfig_;

    PageStateView* state_ = nullptr;
    QWidget* fetching_ = nullptr;
    QWidget* body_ = nullptr;
    PageLabel* winRate_ = nullptr;
    PageLabel* sharpe_ = nullptr;
    PageLabel* expectedReturn_ = nullptr;
    PageLabel* tradeCount_ = nullptr;
    QWidget* configInfo_ = nullptr;
    PageLabel* configLabel_ = nullptr;
    PageLabel* configWinRate_ = nullptr;
    PageLabel* description_ = nullptr;
    std::vector<std::pair<PageLabel*, QString StrategyFigures::*>> metrics_;
    PageLabel* signalTitle_ = nullptr;
    PageLabel* noSignals_ = nullptr;
    QWidget* signalBox_ = nullptr;
    std::vector<StrategySignalRow*> signalRows_;
    AppButton* startButton_ = nullptr;
};

} // namespace veldrun
