/*
 * Describes each market request by verb, path, parameters and payload reader, and returns the task
 * of the shared send as it is. The functions are not coroutines themselves: their text arguments
 * are copied into the parameter list before send is called. Failures are not looked at here; they
 * arrive inside the ApiResult.
 */
#include "veldrun_client/src/network/market_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/candle_replies.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;

QCoro::Task<ApiResult<PageModel<StockInfoModel>>> stockSearch(const QString& query)
{
    // The parameter named query hides the helper of the same name, hence the qualified call below.
    return send<PageModel<StockInfoModel>>(HttpMethod::get, QStringLiteral("/api/v1/search"),
                                           reader::page<StockInfoModel>,
                                           service_call::query({{QStringLiteral("query"), query},
                                                                {QStringLiteral("page"), integer(1)},
                                                                {QStringLiteral("size"), integer(10)}}));
}

QCoro::Task<ApiResult<StockDetailModel>> getStockDetail(const QString& tsCode)
{
    return send<StockDetailModel>(HttpMethod::get, QStringLiteral("/api/v1/kline/detail"),
                                  reader::object<StockDetailModel>, query({{QStringLiteral("ts_code"), tsCode}}));
}

QCoro::Task<ApiResult<StockHistoryModel>> getStockDataHistory(const QString& tsCode, std::int64_t page)
{
    // Both readers have to build the same payload: the text reader gets the raw body first when
    // readTextDirectly is on, and the tree reader decides whenever it gives nothing.
    return send<StockHistoryModel>(HttpMethod::get, QStringLiteral("/api/v1/kline/history"),
                                   candle_replies::historyFromTree,
                                   query({{QStringLiteral("ts_code"), tsCode},
                                          {QStringLiteral("page"), integer(page)},
                                          {QStringLiteral("size"), integer(100)}}),
                                   candle_replies::historyFromText);
}

QCoro::Task<ApiResult<StockMatchModel>> apiGetMatchList(const QString& tsCode)
{
    // Although this is a POST, ts_code travels in the address and the body stays empty.
    return send<StockMatchModel>(HttpMethod::post, QStringLiteral("/api/v1/stockmatch/list"),
                                 reader::object<StockMatchModel>, query({{QStringLiteral("ts_code"), tsCode}}));
}

} // namespace veldrun
