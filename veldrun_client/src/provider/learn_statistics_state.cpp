/*
 * Makes a changed copy of the statistics state: a change that is set overwrites its field, and the
 * state it is called on stays untouched.
 */
#include "veldrun_client/src/provider/learn_statistics_state.h"

namespace veldrun {

LearnStatisticsState LearnStatisticsState::copyWith(Changes changes) const
{
    // Starts from a full copy, so fields without a branch below, such as recentTraining and
    // hasMoreHistory, carry over.
    LearnStatisticsState next = *this;
    if (changes.isLoading) {
        next.isLoading = *changes.isLoading;
    }
    // An empty text that is set still replaces the old one; only an unset change keeps it.
    if (changes.errorMessage) {
        next.errorMessage = std::move(*changes.errorMessage);
    }
    if (changes.trainingHistory) {
        next.trainingHistory = std::move(*changes.trainingHistory);
    }
    if (changes.profileModel) {
        next.profileModel = std::move(*changes.profileModel);
    }
    if (changes.equityCurveItems) {
        next.equityCurveItems = std::move(*changes.equityCurveItems);
    }
    if (changes.trainingRadar) {
        next.trainingRadar = std::move(*changes.trainingRadar);
    }
    if (changes.seasonStatsModel) {
        next.seasonStatsModel = std::move(*changes.seasonStatsModel);
    }
    if (changes.seasonList) {
        next.seasonList = std::move(*changes.seasonList);
    }
    if (changes.isHistoryLoading) {
        next.isHistoryLoading = *changes.isHistoryLoading;
    }
    return next;
}

} // namespace veldrun
