#pragma once
// Service calls of the support-ticket group. A ticket id travels as one path
// segment; an empty, "." or ".." id is refused without a request.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/support/ticket_model.h"
#include "veldrun_client/src/network/api_result.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace veldrun {

// Always the first page of ten.
QCoro::Task<ApiResult<PageModel<TicketModel>>> apiGetMyTickets();
QCoro::Task<ApiResult<TicketModel>> apiGetTicketDetail(const QString& ticketId);
QCoro::Task<ApiResult<JsonValue>> apiCreateTicket(TicketCategory category, const QString& content,
                                                  const QString& title);
// The reply text travels in the query.
QCoro::Task<ApiResult<JsonValue>> apiUserReplyTicket(const QString& content, const QString& ticketId);
QCoro::Task<ApiResult<JsonValue>> apiCloseMyTicket(const QString& ticketId);

} // namespace veldrun
