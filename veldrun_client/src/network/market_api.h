#pragma once
// Service calls of the market group: stock search, a stock's detail and
// daily history, similar historical patterns.

#include "veldrun_client/src/model/market/stock_detail_model.h"
#include "veldrun_client/src/model/market/stock_history_model.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/model/market/stock_match_model.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace veldrun {

// Always the first page of ten matches.
QCoro::Task<ApiResult<PageModel<StockInfoModel>>> stockSearch(const QString& query);
QCoro::Task<ApiResult<StockDetailModel>> getStockDetail(const QString& tsCode);
// A hundred daily candles a page.
QCoro::Task<ApiResult<StockHistoryModel>> getStockDataHistory(const QString& tsCode, std::int64_t page);
QCoro::Task<ApiResult<StockMatchModel>> apiGetMatchList(const QString& tsCode);

} // namespace veldrun
