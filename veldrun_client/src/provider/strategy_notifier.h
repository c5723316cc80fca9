#pragma once
// The strategies with their back-test statistics, and the detail of the one
// being viewed.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/strategy/strategy_models.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace veldrun {

struct StrategyState {
    std::vector<StrategyBriefModel> strategyList;
    std::optional<StrategyDetailModel> currentDetail;
    QString errorMessage;
    // A request of the notifier is running.
    bool isLoading = false;

    // The statistics of one configuration of one strategy of the list.
    [[nodiscard]] std::optional<StatsDetail> getStatsFor(const QString& configId, const QString& strategyId) const;
    // The win rate as a strategy card shows it: "65.4%"; "0.0%" when unknown.
    [[nodiscard]] QString getWinRateStr(const QString& strategyId, const QString& configId) const;
    // The three-month return as a strategy card shows it: "12.3%", "-3.3%".
    [[nodiscard]] QString getProfitStr(const QString& strategyId, const QString& configId) const;
};

class StrategyNotifier : public toolkit::Notifier<StrategyState> {
public:
    explicit StrategyNotifier(QObject* parent = nullptr);

    // A failure keeps the previous list. The newest request of each kind
    // wins (an older one answers outdated); loading is up while the newest
    // of either kind runs.
    QCoro::Task<LoadOutcome> getStrategyList();
    // A failure keeps the previous detail.
    QCoro::Task<LoadOutcome> getStrategyDetail(QString id);
    // Forgets the detail; a running detail request's reply is then dropped.
    void clearDetail();
    // How the newest list request ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestListLoad() const { return listTag_.ended(); }

private:
    NewestLoad listTag_;
    NewestLoad detailTag_;
    RunningLoads running_;
};

// The strategy list; released when no view watches it.
extern const toolkit::Holder<StrategyNotifier> strategyProvider;
// One per strategy id for the detail pages, so stacked detail pages keep
// their own detail; released when no page watches it.
extern const toolkit::Family<QString, StrategyNotifier> strategyDetailProvider;

} // namespace veldrun
