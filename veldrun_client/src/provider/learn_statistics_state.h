#pragma once

#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"

#include <QString>

#include <vector>

namespace veldrun {

// What the statistics, training centre and history pages show of past
// training.
struct LearnStatisticsState {
    static constexpr std::int64_t kPageSize = 20;

    // A profile, season, radar or season list load is running.
    bool isLoading = false;
    // The last failure; each load clears it when it starts.
    QString errorMessage;
    // The history page's rows: its filter, as many pages as it loaded.
    PageModel<TrainingSessionModel> trainingHistory{0, kPageSize, 0, {}};
    // The training centre's recent sessions: page 1 of the whole history,
    // whatever the history page shows.
    std::vector<TrainingSessionModel> recentTraining;
    TrainingProfileModel profileModel;
    PageModel<AssetCurvePointModel> equityCurveItems{0, kPageSize, 0, {}};
    TrainingRadarModel trainingRadar;
    UserSeasonTrainingModel seasonStatsModel;
    std::vector<TrainingSeasonModel> seasonList;
    // A history refresh is running.
    bool isHistoryLoading = false;
    // A load of the recent sessions is running.
    bool isRecentLoading = false;
    // A further history page can be loaded.
    bool hasMoreHistory = false;
    // A further page of the curve's points can be loaded.
    bool hasMoreCurve = false;
};

} // namespace veldrun
