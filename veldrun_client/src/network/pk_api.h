#pragma once
// Service calls of the PK group. A room id, and a room code as the user gave
// it, travel as one path segment each; an empty, "." or ".." segment is
// refused: the call fails without a request.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/pk/pk_models.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

namespace veldrun {

struct PkProgress {
    QString currentDate;
    double currentProfit = 0;
    double currentPrice = 0;
    bool isFinished = false;
};

QCoro::Task<ApiResult<PKConfigModel>> apiGetPkConfig();
// Succeeds without data when the user has no active room.
QCoro::Task<ApiResult<PKRoomResponseModel>> apiGetMyActiveRoom();
QCoro::Task<ApiResult<PKRoomResponseModel>> apiMatchPublicPlayer(std::int64_t stake, std::int64_t duration);
QCoro::Task<ApiResult<PKRoomResponseModel>> apiCreatePrivateRoom(std::int64_t stake, std::int64_t duration);
QCoro::Task<ApiResult<PKRoomResponseModel>> apiJoinPrivateRoom(const QString& roomCode);
QCoro::Task<ApiResult<PKRoomResponseModel>> apiCheckRoomStatus(const QString& roomId);
QCoro::Task<ApiResult<PKDetailModel>> apiGetPkDetail(const QString& roomId);
QCoro::Task<ApiResult<PKSyncResponseModel>> apiSyncPkProgress(const QString& roomId, const PkProgress& progress);
QCoro::Task<ApiResult<JsonValue>> apiExitMatch(const QString& roomId);
QCoro::Task<ApiResult<JsonValue>> apiDissolveRoom(const QString& roomId);
// The first hundred rows.
QCoro::Task<ApiResult<std::vector<PKRankingModel>>> apiGetPkRankings();
QCoro::Task<ApiResult<PKRankingModel>> apiGetMyPkRanking();
// Ten battles a page.
QCoro::Task<ApiResult<PKHistoryResponseModel>> apiGetPkHistory(std::int64_t page);

} // namespace veldrun
