/*
 * Describes each PK request and returns the task of the shared send. Ids and room codes go into
 * the path through pathWith, stakes and progress into a JSON body, and paging into the query.
 * pathWith may yield no path at all, so send has to accept an absent one. The bodies are
 * serialised while the options are built, so no request depends on a local JSON value or on the
 * caller's references to it.
 */
#include "veldrun_client/src/network/pk_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;
using Json = nlohmann::ordered_json;

namespace {

Json stakeBody(std::int64_t stake, std::int64_t duration)
{
    // An initialiser list made up of pairs that start with a string becomes a JSON object, so a
    // stake of 500 and a duration of 60 give {"bet_amount":500,"duration":60}, in this order.
    // Matching and creating a private room share this shape; a change here alters both.
    return {{"bet_amount", stake}, {"duration", duration}};
}

} // namespace

QCoro::Task<ApiResult<PKConfigModel>> apiGetPkConfig()
{
    return send<PKConfigModel>(HttpMethod::get, QStringLiteral("/api/v1/pk/config"), reader::object<PKConfigModel>);
}

QCoro::Task<ApiResult<PKRoomResponseModel>> apiGetMyActiveRoom()
{
    // Having no active room is a normal answer, so this reader must accept missing data where
    // reader::object is used for the calls that expect a room.
    return send<PKRoomResponseModel>(HttpMethod::get, QStringLiteral("/api/v1/pk/private/my-active"),
                                     reader::optionalObject<PKRoomResponseModel>);
}

QCoro::Task<ApiResult<PKRoomResponseModel>> apiMatchPublicPlayer(std::int64_t stake, std::int64_t duration)
{
    return send<PKRoomResponseModel>(HttpMethod::post, QStringLiteral("/api/v1/pk/match"),
                                     reader::object<PKRoomResponseModel>, jsonBody(stakeBody(stake, duration)));
}

QCoro::Task<ApiResult<PKRoomResponseModel>> apiCreatePrivateRoom(std::int64_t stake, std::int64_t duration)
{
    return send<PKRoomResponseModel>(HttpMethod::post, QStringLiteral("/api/v1/pk/private/create"),
                                     reader::object<PKRoomResponseModel>, jsonBody(stakeBody(stake, duration)));
}

QCoro::Task<ApiResult<PKRoomResponseModel>> apiJoinPrivateRoom(const QString& roomCode)
{
    // The code "a/b" becomes ".../join/a%2Fb" and so stays one segment; "", "." and ".." give no
    // path.
    return send<PKRoomResponseModel>(HttpMethod::post, pathWith(u"/api/v1/pk/private/join", roomCode),
                                     reader::object<PKRoomResponseModel>);
}

QCoro::Task<ApiResult<PKRoomResponseModel>> apiCheckRoomStatus(const QString& roomId)
{
    // Room id "42" gives "/api/v1/pk/room/42/check": the suffix is appended as it stands, so it
    // brings its own slash.
    return send<PKRoomResponseModel>(HttpMethod::get, pathWith(u"/api/v1/pk/room", roomId, u"/check"),
                                     reader::object<PKRoomResponseModel>);
}

QCoro::Task<ApiResult<PKDetailModel>> apiGetPkDetail(const QString& roomId)
{
    return send<PKDetailModel>(HttpMethod::get, pathWith(u"/api/v1/pk/room", roomId, u"/detail"),
                               reader::object<PKDetailModel>);
}

QCoro::Task<ApiResult<PKSyncResponseModel>> apiSyncPkProgress(const QString& roomId, const PkProgress& progress)
{
    // toStdString gives UTF-8, which the JSON library needs when it writes the text out. A profit
    // or price that is infinite or NaN would be written as null, since JSON has no such numbers.
    const Json body = {{"current_date", progress.currentDate.toStdString()},
                       {"current_profit", progress.currentProfit},
                       {"current_price", progress.currentPrice},
                       {"is_finished", progress.isFinished}};
    return send<PKSyncResponseModel>(HttpMethod::post, pathWith(u"/api/v1/pk/room", roomId, u"/sync"),
                                     reader::object<PKSyncResponseModel>, jsonBody(body));
}

QCoro::Task<ApiResult<JsonValue>> apiExitMatch(const QString& roomId)
{
    // Here and in the dissolve call the id comes last, after the action, not before it as in
    // check, detail and sync.
    return send<JsonValue>(HttpMethod::post, pathWith(u"/api/v1/pk/room/exit", roomId), reader::passThrough);
}

QCoro::Task<ApiResult<JsonValue>> apiDissolveRoom(const QString& roomId)
{
    return send<JsonValue>(HttpMethod::post, pathWith(u"/api/v1/pk/room/dissolve", roomId), reader::passThrough);
}

QCoro::Task<ApiResult<std::vector<PKRankingModel>>> apiGetPkRankings()
{
    // Sends a limit but no page, so rows past the hundredth cannot be asked for through this call.
    return send<std::vector<PKRankingModel>>(HttpMethod::get, QStringLiteral("/api/v1/pk/rankings"),
                                             reader::strictList<PKRankingModel>,
                                             query({{QStringLiteral("limit"), integer(100)}}));
}

QCoro::Task<ApiResult<PKRankingModel>> apiGetMyPkRanking()
{
    return send<PKRankingModel>(HttpMethod::get, QStringLiteral("/api/v1/pk/rankings/me"),
                                reader::object<PKRankingModel>);
}

QCoro::Task<ApiResult<PKHistoryResponseModel>> apiGetPkHistory(std::int64_t page)
{
    // Page 3 is sent as "page=3&size=10"; the number goes out as given.
    return send<PKHistoryResponseModel>(
        HttpMethod::get, QStringLiteral("/api/v1/pk/history"), reader::object<PKHistoryResponseModel>,
        query({{QStringLiteral("page"), integer(page)}, {QStringLiteral("size"), integer(10)}}));
}

} // namespace veldrun
