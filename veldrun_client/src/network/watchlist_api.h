#pragma once
// Service calls of the watchlist group.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/watchlist/watchlist_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace veldrun {

// A reply that is not a list gives an empty watchlist.
QCoro::Task<ApiResult<WatchListModelParse>> apiGetWatchlist();
// Data: {"message": the reply's "message", null without one}.
QCoro::Task<ApiResult<JsonObject>> apiAddWatchlist(const QString& tsCode);
QCoro::Task<ApiResult<JsonObject>> apiRemoveWatchlist(const QString& tsCode);

} // namespace veldrun
