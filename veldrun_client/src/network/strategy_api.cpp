/*
 * Each call turns its arguments into a path, query options and a reply reader, then returns the
 * task of service_call::send, which refuses a bad path or an uninitialised client before anything
 * goes out. The functions are not coroutines themselves: they read their reference parameters
 * before returning, and send takes its arguments by value, so the caller's strings need not
 * outlive the call.
 */
#include "veldrun_client/src/network/strategy_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;

QCoro::Task<ApiResult<std::vector<StrategyBriefModel>>> apiGetStrategyList()
{
    return send<std::vector<StrategyBriefModel>>(HttpMethod::get, QStringLiteral("/api/v1/strategy/list"),
                                                 reader::tolerantList<StrategyBriefModel>);
}

QCoro::Task<ApiResult<StrategyDetailModel>> apiGetStrategyDetail(const QString& strategyId)
{
    // An empty id makes the path none, so the call fails although the query would carry the id as
    // well.
    return send<StrategyDetailModel>(HttpMethod::get, pathWith(u"/api/v1/strategy", strategyId),
                                     reader::object<StrategyDetailModel>,
                                     query({{QStringLiteral("strategy_id"), strategyId}}));
}

QCoro::Task<ApiResult<std::vector<TradeSignalModel>>> apiGetRecentSignals(std::int64_t limit,
                                                                          const std::optional<QString>& signalType)
{
    return send<std::vector<TradeSignalModel>>(
        HttpMethod::get, QStringLiteral("/api/v1/signals/recent"), reader::tolerantList<TradeSignalModel>,
        query({{QStringLiteral("limit"), integer(limit)}, {QStringLiteral("signal_type"), signalType}}));
}

QCoro::Task<ApiResult<StockLatestSignalsResponse>> apiGetStockLatestSignals(const QString& tsCode)
{
    return send<StockLatestSignalsResponse>(HttpMethod::get, pathWith(u"/api/v1/latest-signals", tsCode),
                                            reader::object<StockLatestSignalsResponse>);
}

} // namespace veldrun
