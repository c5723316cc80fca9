/*
 * Loads, files, answers and closes support tickets, keeping the results in TicketState. List loads
 * and detail loads are numbered separately, so one kind cannot outdate the other. The actions go
 * through serviceAction first and touch the lists only after a success, by starting one of the two
 * loads again.
 */
#include "veldrun_client/src/provider/ticket_notifier.h"

#include "veldrun_client/src/network/support_api.h"
#include "veldrun_client/src/provider/notifier_call.h"

namespace veldrun {

const toolkit::Holder<TicketNotifier> ticketProvider(
    "ticketProvider", [](toolkit::Ref&) { return std::make_unique<TicketNotifier>(); },
    toolkit::Lifetime::AutoRelease);

TicketNotifier::TicketNotifier(QObject* parent) : toolkit::Notifier<TicketState>(TicketState{}, parent) {}

QCoro::Task<LoadOutcome> TicketNotifier::getMyTickets()
{
    return numberedLoad(*this, listTag_, listLoads_, apiGetMyTickets(),
                        [](TicketState& s, const PageModel<TicketModel>& page) {
                            s.tickets = page.items();
                            s.total = page.total();
                        });
}

QCoro::Task<LoadOutcome> TicketNotifier::getTicketDetail(QString id)
{
    // Replaces the listed ticket of the same id, never appends.
    const auto store = [key = id.toStdString()](TicketState& s, const TicketModel& loaded) {
        // The loop has no break and appends nothing: with ids 7 and 9 listed, loading 9 overwrites
        // the second entry, and loading 12 changes neither.
        for (TicketModel& ticket : s.tickets) {
            if (ticket.id() == key) {
                ticket = loaded;
            }
        }
        // Selected even when the list does not hold the ticket.
        s.selectedTicket = loaded;
    };
    // The last argument makes this load drive isDetailLoading instead of the list's flag.
    return numberedLoad(*this, detailTag_, detailLoads_, apiGetTicketDetail(id), store, &TicketState::isDetailLoading);
}

QCoro::Task<LoadOutcome> TicketNotifier::createTicket(TicketCategory category, QString content, QString title)
{
    const LoadOutcome sent = co_await serviceAction(*this, apiCreateTicket(category, content, title));
    if (!sent.succeeded()) {
        co_return sent;
    }
    // Filed: the list is reloaded before the answer, whatever that load says.
    co_await getMyTickets();
    co_return LoadOutcome{};
}

QCoro::Task<LoadOutcome> TicketNotifier::replyTicket(QString content, QString ticketId)
{
    const LoadOutcome sent = co_await serviceAction(*this, apiUserReplyTicket(content, ticketId));
    if (!sent.succeeded()) {
        co_return sent;
    }
    // The selection is read after the await, so the ticket reloaded is the one selected by then,
    // not the one selected when the reply was sent.
    if (!state().selectedTicket) {
        // Sent, but there is no ticket to show it on.
        co_return LoadOutcome::failed(QString());
    }
    (void)getTicketDetail(QString::fromStdString(state().selectedTicket->id()));
    co_return LoadOutcome{};
}

QCoro::Task<LoadOutcome> TicketNotifier::closeTicket(QString id)
{
    const LoadOutcome sent = co_await serviceAction(*this, apiCloseMyTicket(id));
    // Not awaited, unlike in createTicket: the caller gets its answer while the list may still be
    // loading.
    if (sent.succeeded()) {
        (void)getMyTickets();
    }
    co_return sent;
}

} // namespace veldrun
