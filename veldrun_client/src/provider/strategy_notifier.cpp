/*
 * Loads the strategy list and single strategy details, and turns the list's statistics into
 * percentage texts. List and detail requests carry separate tags but share one set of running
 * loads, so isLoading stays up while either kind runs. The text methods look their figures up in
 * the loaded list, not in the current detail, so they show zero until the list has arrived.
 */
#include "veldrun_client/src/provider/strategy_notifier.h"

#include "veldrun_client/src/network/strategy_api.h"

#include <cmath>

namespace veldrun {

namespace {

// One decimal and "%"; a loss that rounds to zero keeps its sign ("-0.0%").
QString strategyPercentText(double value)
{
    return QString::number(value, 'f', 1) + QLatin1Char('%');
}

} // namespace

const toolkit::Holder<StrategyNotifier> strategyProvider(
    "strategyProvider", [](toolkit::Ref&) { return std::make_unique<StrategyNotifier>(); },
    toolkit::Lifetime::AutoRelease);

const toolkit::Family<QString, StrategyNotifier> strategyDetailProvider(
    "strategyDetailProvider", [](toolkit::Ref&, const QString&) { return std::make_unique<StrategyNotifier>(); });

std::optional<StatsDetail> StrategyState::getStatsFor(const QString& configId, const QString& strategyId) const
{
    const std::string id = strategyId.toStdString();
    for (const StrategyBriefModel& strategy : strategyList) {
        if (strategy.id() == id) {
            return strategy.getStatsById(configId.toStdString());
        }
    }
    return std::nullopt;
}

QString StrategyState::getWinRateStr(const QString& strategyId, const QString& configId) const
{
    // getStatsFor takes the configuration first, the reverse of this method; both are QString, so
    // a swap would compile unnoticed.
    const std::optional<StatsDetail> stats = getStatsFor(configId, strategyId);
    const double rate = stats ? stats->winRate().value_or(0.0) : 0.0;
    // The rate is a fraction: 0.654 becomes "65.4%". NaN and infinity show as "0.0%".
    return strategyPercentText(std::isfinite(rate) ? rate * 100.0 : 0.0);
}

QString StrategyState::getProfitStr(const QString& strategyId, const QString& configId) const
{
    const std::optional<StatsDetail> stats = getStatsFor(configId, strategyId);
    const double profit = stats ? stats->return3m().value_or(0.0) : 0.0;
    // Already in percent, so it is not scaled: 12.34 becomes "12.3%".
    return strategyPercentText(std::isfinite(profit) ? profit : 0.0);
}

StrategyNotifier::StrategyNotifier(QObject* parent) : toolkit::Notifier<StrategyState>(StrategyState{}, parent) {}

QCoro::Task<LoadOutcome> StrategyNotifier::getStrategyList()
{
    return numberedLoad(*this, listTag_, running_, apiGetStrategyList(),
                        [](StrategyState& s, const std::vector<StrategyBriefModel>& list) { s.strategyList = list; });
}

QCoro::Task<LoadOutcome> StrategyNotifier::getStrategyDetail(QString id)
{
    return numberedLoad(*this, detailTag_, running_, apiGetStrategyDetail(id),
                        [](StrategyState& s, const StrategyDetailModel& detail) { s.currentDetail = detail; });
}

void StrategyNotifier::clearDetail()
{
    detailTag_.invalidate();
    // Taken out of the running loads as well, since its reply no longer counts; isLoading below
    // then stays true only for a running list request.
    running_.drop(&detailTag_);
    StrategyState next;
    next.strategyList = state().strategyList;
    next.errorMessage = state().errorMessage;
    next.isLoading = running_.any();
    setState(std::move(next));
}

} // namespace veldrun
