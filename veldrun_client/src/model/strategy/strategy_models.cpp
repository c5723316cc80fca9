/*
 * Expands the strategy record definitions and answers two queries on a strategy's cached
 * statistics: one entry by id, and the id with the best win rate.
 */
#include "veldrun_client/src/model/strategy/strategy_models.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StatsDetail)
VELDRUN_RECORD_DEFINE(BacktestConfig)
VELDRUN_RECORD_DEFINE(StrategyBriefModel)
VELDRUN_RECORD_DEFINE(StrategySignalItem)
VELDRUN_RECORD_DEFINE(StrategyDetailModel)

std::optional<StatsDetail> StrategyBriefModel::getStatsById(std::string_view id) const
{
    // A null pointer means an unknown id; a hit is copied into the result.
    const StatsDetail* found = data_.statsCache.find(id);
    return found != nullptr ? std::optional<StatsDetail>(*found) : std::nullopt;
}

std::string StrategyBriefModel::bestWinRateConfigId() const
{
    const auto& entries = data_.statsCache.entries();
    if (entries.empty()) {
        return {};
    }
    const auto* best = &entries.front();
    for (auto it = entries.begin() + 1; it != entries.end(); ++it) {
        // The negated test also moves on equality: rates 0.5, 0.6, 0.6 select the third entry.
        if (!(best->second.winRate().value_or(0) > it->second.winRate().value_or(0))) {
            best = &*it;
        }
    }
    return best->first;
}

}  // namespace veldrun
