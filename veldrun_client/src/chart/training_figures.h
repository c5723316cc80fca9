#pragma once
// The texts of the training figures: the centre's stats header, a history
// row, the statistics dashboard and the notice of the centre.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/training/training_rank_level.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"

#include <QString>

#include <optional>

namespace veldrun {

// `value` with exactly `digits` decimals; "--" when it is not finite.
[[nodiscard]] QString fixedText(double value, int digits);
// "+" in front when `plus`, then fixedText.
[[nodiscard]] QString signedText(double value, int digits, bool plus);

// The stats header of the training centre.
struct CentreHeaderFigures {
    QString returnRate;   // "+0.00%"
    QString totalProfit;  // "+0.00"
    QString winRate;      // "0.0%"
    QString totalSessions;
    bool up = true; // the return rate is 0 or more
};
[[nodiscard]] CentreHeaderFigures centreHeaderFigures(const TrainingProfileModel& profile);

// The notice card: an empty title means no card.
struct TrainingNotice {
    QString title;
    QString content;
};
[[nodiscard]] TrainingNotice trainingNotice(const std::optional<JsonValue>& value);

// One row of the training history.
struct HistoryRowFigures {
    QString title;  // "name (code)"
    QString time;   // local "yyyy-MM-dd HH:mm"
    QString kind;   // the label of the training kind
    QString rate;   // "+12.34%", or "--"
    QString amount; // "+61.70", "-25.00", or "--"
    bool up = true; // the rate is 0 or more; chooses the colour
    // The session holds its final total; without one (still open, or ended
    // without a total) the figures read "--" in the grey of secondary text.
    bool settled = true;
};
[[nodiscard]] HistoryRowFigures historyRowFigures(const TrainingSessionModel& session);

// The statistics dashboard for one record.
struct DashboardFigures {
    QString returnRate;
    QString profit;
    bool profitUp = true; // red accent when true, green accent otherwise
    QString totalSessions;
    QString winRate;
    QString profitLossRatio;
    QString maxStrike;
    QString maxDrawdown;
    QString beatMarketRate;
    QString tradeCount;
    QString heavyPositionRate;
    QString sharpeRatio;
    // Season records only.
    std::optional<TrainingRankLevel> rank;
    QString rankScore;
};
[[nodiscard]] DashboardFigures dashboardFigures(const TrainingProfileModel& profile);
[[nodiscard]] DashboardFigures dashboardFigures(const UserSeasonTrainingModel& season);

} // namespace veldrun
