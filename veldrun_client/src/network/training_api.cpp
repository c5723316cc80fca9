/*
 * Every call here sends to a fixed path, so service_call::send can fail before a request only when
 * the client is not initialised. Arguments travel in the query even for POST calls, and optional
 * ones are appended to the parameter list before it is moved into the options. The calls that
 * return a TrainingPayload pass two candle readers, one for the raw text and one for the parsed
 * tree; the others read the tree alone.
 */
#include "veldrun_client/src/network/training_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/candle_replies.h"
#include "veldrun_client/src/network/service_call.h"
#include "veldrun_client/src/util/date_util.h"

namespace veldrun {

using namespace service_call;

namespace {

// Adds name=value when the value is present and not empty.
void addFilter(QueryParameters& parameters, const QString& name, const std::optional<QString>& value)
{
    // Both tests are needed: the first guards the dereference, the second drops a filter the user
    // has cleared.
    if (value.has_value() && !value->isEmpty()) {
        parameters.push_back({name, *value});
    }
}

} // namespace

QCoro::Task<ApiResult<TrainingPayload>> apiStartTraining(const QString& trainType,
                                                         const std::optional<QString>& startDate,
                                                         const std::optional<QString>& tsCode)
{
    QueryParameters parameters = {{QStringLiteral("train_type"), trainType}};
    // Tests presence only, unlike addFilter: a start date of "" is still appended as a parameter,
    // while an absent one leaves the name out altogether.
    if (startDate.has_value()) {
        parameters.push_back({QStringLiteral("start_date"), *startDate});
    }
    if (tsCode.has_value()) {
        parameters.push_back({QStringLiteral("ts_code"), *tsCode});
    }
    // startFromText gets the body first and startFromTree is the reader for the parsed tree. The
    // guest start uses the same pair, so a change in either reader reaches both calls.
    return send<TrainingPayload>(HttpMethod::post, QStringLiteral("/api/v1/training/start"),
                                 candle_replies::startFromTree, query(std::move(parameters)),
                                 candle_replies::startFromText);
}

QCoro::Task<ApiResult<TrainingPayload>> apiStartGuestTraining(const QString& trainType)
{
    return send<TrainingPayload>(HttpMethod::post, QStringLiteral("/api/v1/training/guest/start"),
                                 candle_replies::startFromTree, query({{QStringLiteral("train_type"), trainType}}),
                                 candle_replies::startFromText);
}

QCoro::Task<ApiResult<TrainingPayload>> apiGetTrainingDetail(const QString& sessionId)
{
    // The session id is a query value, so the checks of pathWith do not apply: an empty id still
    // produces a request, where an empty ticket id would be refused. The reader pair is the detail
    // one, not the pair used by the two start calls.
    return send<TrainingPayload>(HttpMethod::get, QStringLiteral("/api/v1/training/detail"),
                                 candle_replies::detailFromTree, query({{QStringLiteral("session_id"), sessionId}}),
                                 candle_replies::detailFromText);
}

QCoro::Task<ApiResult<TrainingSessionModel>> apiExecuteTrade(const TradeRequest& trade)
{
    // A step with action "next" takes this same route, so all five parameters are sent for it too,
    // price and date included. The reply is read as the session alone, without candles or trade
    // logs.
    return send<TrainingSessionModel>(
        HttpMethod::post, QStringLiteral("/api/v1/training/trade"), reader::object<TrainingSessionModel>,
        query({{QStringLiteral("session_id"), trade.sessionId},
               {QStringLiteral("action"), trade.action},
               {QStringLiteral("price"), queryNumber(trade.price)},
               {QStringLiteral("amount"), integer(trade.amount)},
               {QStringLiteral("trade_date"), QString::fromStdString(DateUtil::formatDateToYMD(trade.tradeDate))}}));
}

QCoro::Task<ApiResult<JsonObject>> apiCloseTraining(const QString& sessionId)
{
    return send<JsonObject>(HttpMethod::post, QStringLiteral("/api/v1/training/close"), reader::jsonObject,
                            query({{QStringLiteral("session_id"), sessionId}}));
}

QCoro::Task<ApiResult<PageModel<TrainingSessionModel>>> apiGetTrainingHistory(const TrainingHistoryQuery& filter)
{
    // Page and size are always sent; the filters below are added after them. For page 2 with an
    // empty query, train type "x" and no dates, the list ends up as page=2, size=20, train_type=x.
    QueryParameters parameters = {{QStringLiteral("page"), integer(filter.page)},
                                  {QStringLiteral("size"), integer(20)}};
    // filter.query is a plain QString, so it converts to an optional that always has a value, and
    // only addFilter's test for emptiness can leave it out.
    addFilter(parameters, QStringLiteral("query"), filter.query);
    addFilter(parameters, QStringLiteral("train_type"), filter.trainType);
    addFilter(parameters, QStringLiteral("start_date"), filter.startDate);
    addFilter(parameters, QStringLiteral("end_date"), filter.endDate);
    return send<PageModel<TrainingSessionModel>>(HttpMethod::get, QStringLiteral("/api/v1/training/history"),
                                                 reader::page<TrainingSessionModel>, query(std::move(parameters)));
}

QCoro::Task<ApiResult<TrainingProfileModel>> apiGetProfile()
{
    return send<TrainingProfileModel>(HttpMethod::get, QStringLiteral("/api/v1/training/profile"),
                                      reader::object<TrainingProfileModel>);
}

QCoro::Task<ApiResult<TrainingRadarModel>> apiGetRadar(std::int64_t seasonId)
{
    return send<TrainingRadarModel>(HttpMethod::get, QStringLiteral("/api/v1/training/radar"),
                                    reader::object<TrainingRadarModel>,
                                    query({{QStringLiteral("season_id"), integer(seasonId)}}));
}

QCoro::Task<ApiResult<UserSeasonTrainingModel>> apiGetSeasonStats(std::int64_t seasonId)
{
    return send<UserSeasonTrainingModel>(HttpMethod::get, QStringLiteral("/api/v1/training/season/stats"),
                                         reader::object<UserSeasonTrainingModel>,
                                         query({{QStringLiteral("season_id"), integer(seasonId)}}));
}

QCoro::Task<ApiResult<std::vector<TrainingSeasonModel>>> apiGetTrainingSeason()
{
    // Seasons are read with strictList, whereas the strategy and signal lists use tolerantList.
    return send<std::vector<TrainingSeasonModel>>(HttpMethod::get, QStringLiteral("/api/v1/training/season/list"),
                                                  reader::strictList<TrainingSeasonModel>);
}

QCoro::Task<ApiResult<PageModel<AssetCurvePointModel>>> apiGetSeasonCurve(std::int64_t seasonId,
                                                                          const QString& period, std::int64_t page)
{
    // The size is fixed here, so a caller moves through the curve by the page number alone.
    return send<PageModel<AssetCurvePointModel>>(HttpMethod::get, QStringLiteral("/api/v1/training/season/curve"),
                                                 reader::page<AssetCurvePointModel>,
                                                 query({{QStringLiteral("season_id"), integer(seasonId)},
                                                        {QStringLiteral("period"), period},
                                                        {QStringLiteral("page"), integer(page)},
                                                        {QStringLiteral("size"), integer(20)}}));
}

} // namespace veldrun
