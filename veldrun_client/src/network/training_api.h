#pragma once
// Service calls of the training group: starting, stepping, trading in and
// closing a session, the history, statistics and seasons.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/training/stock_api_model.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/model/training/training_statistics_models.h"
#include "veldrun_client/src/model/training/training_trade_log_model.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/util/date_time.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrun {

// A session with its training data; the detail call adds the booked trades.
struct TrainingPayload {
    TrainingSessionModel trainingSession;
    StockApiModel trainData;
    std::optional<std::vector<TrainingTradeLogModel>> logs;
};

struct TradeRequest {
    QString sessionId;
    // "buy", "sell", or "next" for a step (with amount 0).
    QString action;
    double price = 0;
    std::int64_t amount = 0;
    // Sent as "yyyy-MM-dd".
    DateTime tradeDate;
};

// Filters of the history; an absent or empty one is not sent.
struct TrainingHistoryQuery {
    std::int64_t page = 1;
    QString query;
    std::optional<QString> trainType;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
};

// `trainType`: a TrainType value; the start date and stock code are sent
// whenever given, an empty start date included.
QCoro::Task<ApiResult<TrainingPayload>> apiStartTraining(const QString& trainType,
                                                         const std::optional<QString>& startDate = std::nullopt,
                                                         const std::optional<QString>& tsCode = std::nullopt);
QCoro::Task<ApiResult<TrainingPayload>> apiStartGuestTraining(const QString& trainType);
QCoro::Task<ApiResult<TrainingPayload>> apiGetTrainingDetail(const QString& sessionId);
QCoro::Task<ApiResult<TrainingSessionModel>> apiExecuteTrade(const TradeRequest& trade);
// The reply body, which must be an object.
QCoro::Task<ApiResult<JsonObject>> apiCloseTraining(const QString& sessionId);
// Twenty sessions a page.
QCoro::Task<ApiResult<PageModel<TrainingSessionModel>>> apiGetTrainingHistory(const TrainingHistoryQuery& filter);
QCoro::Task<ApiResult<TrainingProfileModel>> apiGetProfile();
QCoro::Task<ApiResult<TrainingRadarModel>> apiGetRadar(std::int64_t seasonId);
QCoro::Task<ApiResult<UserSeasonTrainingModel>> apiGetSeasonStats(std::int64_t seasonId);
QCoro::Task<ApiResult<std::vector<TrainingSeasonModel>>> apiGetTrainingSeason();
// Twenty points a page.
QCoro::Task<ApiResult<PageModel<AssetCurvePointModel>>> apiGetSeasonCurve(std::int64_t seasonId,
                                                                          const QString& period, std::int64_t page);

} // namespace veldrun
