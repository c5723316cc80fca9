/*
 * The list call reads the whole reply into the watchlist model, while adding and removing share
 * one shape: a POST with the stock code in the query, and a reply reduced to its message. Neither
 * change returns the new list, so a caller that needs it has to fetch it again.
 */
#include "veldrun_client/src/network/watchlist_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;

QCoro::Task<ApiResult<WatchListModelParse>> apiGetWatchlist()
{
    return send<WatchListModelParse>(HttpMethod::get, QStringLiteral("/api/v1/watchlist/list"),
                                     [](const reader::Json& body) { return WatchListModelParse::fromJson(body); });
}

QCoro::Task<ApiResult<JsonObject>> apiAddWatchlist(const QString& tsCode)
{
    return send<JsonObject>(HttpMethod::post, QStringLiteral("/api/v1/watchlist/add"), reader::message,
                            query({{QStringLiteral("ts_code"), tsCode}}));
}

QCoro::Task<ApiResult<JsonObject>> apiRemoveWatchlist(const QString& tsCode)
{
    return send<JsonObject>(HttpMethod::post, QStringLiteral("/api/v1/watchlist/remove"), reader::message,
                            query({{QStringLiteral("ts_code"), tsCode}}));
}

} // namespace veldrun
