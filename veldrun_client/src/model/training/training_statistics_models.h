/*
 * Declares the records behind the training statistics: the all-time profile, the figures of one
 * season, the season itself, its ability scores and the points of its equity curve. Each class
 * takes its members from the field list that carries its name, so a class and its list have to be
 * renamed together. A season's figures refer to the season by number: seasonId has the same
 * integer type as the id of TrainingSeasonModel, while the record's own id is a string.
 */
#pragma once

#include "veldrun_client/src/model/record.h"

// The user's all-time training figures.
#define VELDRUN_FIELDS_TrainingProfileModel(F)                                          \
    F(std::string, userId, "user_id", required)                                         \
    F(double, totalUnitValue, "total_unit_value", required)                             \
    F(std::int64_t, totalSessions, "total_sessions", required)                          \
    F(std::int64_t, totalWinSessions, "total_win_sessions", required)                   \
    F(std::int64_t, totalTrades, "total_trades", required)                              \
    F(std::int64_t, totalHeavyPositionCount, "total_heavy_position_count", required)    \
    F(std::int64_t, totalBeatMarketCount, "total_beat_market_count", required)          \
    F(double, totalProfitAmount, "total_profit_amount", required)                       \
    F(std::string, maxAllTimeRank, "max_all_time_rank", required)                       \
    F(double, maxAllTimeRankScore, "max_all_time_rank_score", required)                 \
    F(double, maxAllTimeUnitValue, "max_all_time_unit_value", required)                 \
    F(std::int64_t, maxStrike, "max_strike", required)                                  \
    F(double, globalSharpeRatio, "global_sharpe_ratio", required)                       \
    F(double, globalMaxDrawdown, "global_max_drawdown", required)                       \
    F(std::int64_t, globalExp, "global_exp", required)                                  \
    F(std::int64_t, globalLevel, "global_level", required)                              \
    F(std::vector<std::string>, achievements, "achievements", defaultEmpty)

// The user's figures in one season.
#define VELDRUN_FIELDS_UserSeasonTrainingModel(F)                           \
    F(std::string, id, "id", required)                                      \
    F(std::string, userId, "user_id", required)                             \
    F(std::int64_t, seasonId, "season_id", required)                        \
    F(double, seasonUnitValue, "season_unit_value", required)               \
    F(double, seasonUnits, "season_units", required)                        \
    F(double, rankScore, "rank_score", required)                            \
    F(std::string, rankLevel, "rank_level", required)                       \
    F(double, profitAmount, "profit_amount", required)                      \
    F(std::int64_t, sessionCount, "session_count", required)                \
    F(std::int64_t, winCount, "win_count", required)                        \
    F(std::int64_t, tradeCount, "trade_count", required)                    \
    F(std::int64_t, heavyPositionCount, "heavy_position_count", required)   \
    F(std::int64_t, beatMarketCount, "beat_market_count", required)         \
    F(double, maxDrawdown, "max_drawdown", required)                        \
    F(double, sharpeRatio, "sharpe_ratio", required)                        \
    F(std::int64_t, currentStrike, "current_strike", required)              \
    F(bool, isSettled, "is_settled", required)

// One season of the ranking.
#define VELDRUN_FIELDS_TrainingSeasonModel(F)                          \
    F(std::int64_t, id, "id", required)                                \
    F(std::string, name, "name", required)                             \
    F(DateTime, startDate, "start_date", required)                     \
    F(DateTime, endDate, "end_date", required)                         \
    F(bool, isActive, "is_active", required)                           \
    F(double, initialRankScore, "initial_rank_score", required)        \
    F(JsonObject, config, "config", defaultEmpty)

// The five ability scores of a season.
#define VELDRUN_FIELDS_TrainingRadarModel(F)              \
    F(double, profitability, "profitability", required)   \
    F(double, timing, "timing", required)                 \
    F(double, activity, "activity", required)             \
    F(double, discipline, "discipline", required)         \
    F(double, winRate, "win_rate", required)

// One point of a season's equity curve.
#define VELDRUN_FIELDS_AssetCurvePointModel(F)                  \
    F(std::string, time, "time", required)                      \
    F(double, value, "value", required)                         \
    F(std::optional<double>, balance, "balance", optional)      \
    F(std::optional<std::string>, remark, "remark", optional)

namespace veldrun {

// Holds counts rather than rates: 12 won sessions of 40 make a win rate of 0.3, and code that
// divides them has to handle a profile with zero sessions itself. Achievements is the one field
// that may be missing, and it is then an empty list.
class TrainingProfileModel {
    VELDRUN_RECORD(TrainingProfileModel)
};

// The rank level is the raw service string. TrainingRankLevel::fromValue turns "app" into
// apprentice, but it also turns an unknown string into legend, so compare the raw text where the
// difference matters. No field has a default, so a new row marked required also demands its key
// from replies that did not carry it before.
class UserSeasonTrainingModel {
    VELDRUN_RECORD(UserSeasonTrainingModel)
};

// The config is a free-form JSON object, empty when the service sends none. Its keys are not
// described by the field list, so code that reads one must cope with its absence.
class TrainingSeasonModel {
    VELDRUN_RECORD(TrainingSeasonModel)
};

// All five scores are required, so a missing score is not replaced by zero. They are plain
// doubles, and the type sets no range for them.
class TrainingRadarModel {
    VELDRUN_RECORD(TrainingRadarModel)
};

// The time is kept as text, unlike the DateTime fields of the season record, so it has to be
// parsed before any date arithmetic. An absent balance is an empty optional and differs from a
// balance of 0.0.
class AssetCurvePointModel {
    VELDRUN_RECORD(AssetCurvePointModel)
};

}  // namespace veldrun
