/*
 * Every ticket call is one hand-over to service_call::send; they differ in where the caller's text
 * travels. Ids go through pathWith, a new ticket's text goes into a JSON body, and a reply's text
 * goes into the query. The three calls that change a ticket pass the reply body through instead of
 * reading it into a model.
 */
#include "veldrun_client/src/network/support_api.h"

#include "veldrun_client/src/network/api_readers.h"
#include "veldrun_client/src/network/service_call.h"

namespace veldrun {

using namespace service_call;
using Json = nlohmann::ordered_json;

QCoro::Task<ApiResult<PageModel<TicketModel>>> apiGetMyTickets()
{
    return send<PageModel<TicketModel>>(
        HttpMethod::get, QStringLiteral("/api/v1/tickets/my-tickets"), reader::page<TicketModel>,
        query({{QStringLiteral("page"), integer(1)}, {QStringLiteral("size"), integer(10)}}));
}

QCoro::Task<ApiResult<TicketModel>> apiGetTicketDetail(const QString& ticketId)
{
    return send<TicketModel>(HttpMethod::get, pathWith(u"/api/v1/tickets", ticketId), reader::object<TicketModel>);
}

QCoro::Task<ApiResult<JsonValue>> apiCreateTicket(TicketCategory category, const QString& content,
                                                  const QString& title)
{
    // nlohmann reads the braces as an object because each inner list is a pair that starts with a
    // string; a pair starting with anything else would turn the whole value into an array.
    // toStdString supplies the UTF-8 that the library expects.
    const Json body = {{"title", title.toStdString()},
                       {"content", content.toStdString()},
                       {"category", std::string(category.name())}};
    return send<JsonValue>(HttpMethod::post, QStringLiteral("/api/v1/tickets/create"), reader::passThrough,
                           jsonBody(body));
}

QCoro::Task<ApiResult<JsonValue>> apiUserReplyTicket(const QString& content, const QString& ticketId)
{
    return send<JsonValue>(HttpMethod::post, pathWith(u"/api/v1/tickets", ticketId, u"/reply"), reader::passThrough,
                           query({{QStringLiteral("content"), content}}));
}

QCoro::Task<ApiResult<JsonValue>> apiCloseMyTicket(const QString& ticketId)
{
    return send<JsonValue>(HttpMethod::post, pathWith(u"/api/v1/tickets", ticketId, u"/close"), reader::passThrough);
}

} // namespace veldrun
