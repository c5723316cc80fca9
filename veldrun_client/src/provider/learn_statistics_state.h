#pragma once

#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/stock/training_session_model.h"
#include "veldrun_client/src/model/stock/training_statistics_models.h"

#include <QString>

#include <optional>
#include <vector>

namespace veldrun {

// What the statistics, training centre and history pages show of past
// training.
struct LearnStatisticsState {
    static constexpr std::int64_t kPageSize = 20;

    // A profile, season, radar or season list load is running.
    bool isLoading = false;
    QString errorMessage;
    PageModel<TrainingSessionModel> trainingHistory{0, kPageSize, 0, {}};
    TrainingProfileModel profileModel;
    PageModel<AssetCurvePointModel> equityCurveItems{0, kPageSize, 0, {}};
    TrainingRadarModel trainingRadar;
    UserSeasonTrainingModel seasonStatsModel;
    std::vector<TrainingSeasonModel> seasonList;
    // A history refresh is running.
    bool isHistoryLoading = false;

    // The fields a copy replaces; an empty one keeps the old value.
    struct Changes {
        std::optional<bool> isLoading;
        std::optional<QString> errorMessage;
        std::optional<PageModel<TrainingSessionModel>> trainingHistory;
        std::optional<TrainingProfileModel> profileModel;
        std::optional<PageModel<AssetCurvePointModel>> equityCurveItems;
        std::optional<TrainingRadarModel> trainingRadar;
        std::optional<UserSeasonTrainingModel> seasonStatsModel;
        std::optional<std::vector<TrainingSeasonModel>> seasonList;
        std::optional<bool> isHistoryLoading;
    };

    [[nodiscard]] LearnStatisticsState copyWith(Changes changes) const;
};

} // namespace veldrun
