#pragma once
// Service calls of the market group: stock search, a stock's detail and
// similar historical patterns.

#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/stock/signal_models.h"
#include "veldrun_client/src/model/stock/stock_detail_model.h"
#include "veldrun_client/src/model/stock/stock_info_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace veldrun {

// Always the first page of ten matches.
QCoro::Task<ApiResult<PageModel<StockInfoModel>>> stockSearch(const QString& query);
QCoro::Task<ApiResult<StockDetailModel>> getStockDetail(const QString& tsCode);
QCoro::Task<ApiResult<StockMatchModel>> apiGetMatchList(const QString& tsCode);

} // namespace veldrun
