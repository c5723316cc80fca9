#pragma once
// "/strategy-detail?id=&name=": one strategy's back-test statistics for the
// chosen configuration (the best one at first), its description and its
// recent signals; the bottom bar picks the configuration and starts a
// strategy training session. The detail is the page's strategy's own
// notifier's, loaded after the first frame and released with the last page
// of that strategy.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/pages/training/training_widgets.h"
#include "veldrun_client/src/provider/strategy_notifier.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

namespace veldrun {

class AuthButton;
class PageContext;
class PageStateView;

// The display label of a back-test configuration id: "20days holding",
// "Conservative Take Profit", …; "" for an id it does not name.
[[nodiscard]] QString getLocalizedConfigLabel(const QString& id);
// The colour of a Sharpe ratio: violet from 2, green from 1, amber above 0,
// else grey.
[[nodiscard]] QColor sharpeColor(double sharpe);

// The figures the page shows for one configuration's statistics; "--" for
// each without statistics.
struct StrategyFigures {
    QString winRate; // "65.4%"
    bool winRateGood = false; // at least 50 %
    QString sharpe; // "1.23"
    QColor sharpeColor;
    QString expectedReturn; // "1.20%"
    QString tradeCount; // "42"
    QString totalReturn;
    QString annualReturn;
    QString maxDrawdown;
    QString profitLossRatio;
    QString avgHoldDays; // "4.3days"
    QString maxProfit;
    QString maxLoss;
    QString avgProfit;
    QString avgLoss;
};
[[nodiscard]] StrategyFigures strategyFigures(const std::optional<StatsDetail>& stats);

// A row of the signal list: arrow, name over code, signed change.
class StrategySignalRow : public RoundedPanel {
    Q_OBJECT
public:
    StrategySignalRow(const PageContext& context, QWidget* parent);

    void setSignal(const StrategySignalItem& signal);
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString stockName() const { return name_; }
    [[nodiscard]] bool isBuy() const { return buy_; }
    [[nodiscard]] QString changeText() const { return change_; }
    [[nodiscard]] QColor changeColor() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString code_;
    QString name_;
    QString change_;
    bool up_ = false;
    bool buy_ = false;
};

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
    AuthText* figure(const QString& name, double fontSize, int weight, QWidget* parent);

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
    AuthText* winRate_ = nullptr;
    AuthText* sharpe_ = nullptr;
    AuthText* expectedReturn_ = nullptr;
    AuthText* tradeCount_ = nullptr;
    QWidget* configInfo_ = nullptr;
    AuthText* configLabel_ = nullptr;
    AuthText* configWinRate_ = nullptr;
    AuthText* description_ = nullptr;
    std::vector<std::pair<AuthText*, QString StrategyFigures::*>> metrics_;
    AuthText* signalTitle_ = nullptr;
    AuthText* noSignals_ = nullptr;
    QWidget* signalBox_ = nullptr;
    std::vector<StrategySignalRow*> signalRows_;
    AuthButton* startButton_ = nullptr;
};

} // namespace veldrun
