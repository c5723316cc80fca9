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
    const RequestTag::Value tag = listTag_.start();
    patchState(*this, [](TicketState& s) {
        s.isLoading = true;
        s.currentPage = 1;
    });
    const auto result = co_await whileMounted(settledCall(apiGetMyTickets()));
    if (!result || !listTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    const LoadOutcome outcome = listTag_.end(tag, LoadOutcome::of(*result));
    patchState(*this, [&](TicketState& s) {
        s.isLoading = false;
        takeResult(s, *result, [&](const auto& page) {
            s.tickets = page.items();
            s.total = page.total();
        });
    });
    co_return outcome;
}

QCoro::Task<LoadOutcome> TicketNotifier::getTicketDetail(QString id)
{
    const RequestTag::Value tag = detailTag_.next();
    patchState(*this, [](TicketState& s) { s.isDetailLoading = true; });
    const auto result = co_await whileMounted(settledCall(apiGetTicketDetail(id)));
    if (!result || !detailTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    patchState(*this, [&](TicketState& s) {
        s.isDetailLoading = false;
        if (!result->success() || !result->data()) {
            s.errorMessage = result->message();
            return;
        }
        const TicketModel& loaded = *result->data();
        const std::string key = id.toStdString();
        for (TicketModel& ticket : s.tickets) {
            if (ticket.id() == key) {
                ticket = loaded;
            }
        }
        s.selectedTicket = loaded;
        s.errorMessage.clear();
    });
    co_return LoadOutcome::of(*result);
}

QCoro::Task<LoadOutcome> TicketNotifier::createTicket(TicketCategory category, QString content, QString title)
{
    const auto result = co_await whileMounted(settledCall(apiCreateTicket(category, content, title)));
    if (!result) {
        co_return LoadOutcome::superseded();
    }
    if (!result->success()) {
        patchState(*this, [&](TicketState& s) { s.errorMessage = result->message(); });
        co_return LoadOutcome::failed(result->message());
    }
    // Filed: the list is reloaded before the answer, whatever that load says.
    co_await getMyTickets();
    co_return LoadOutcome{};
}

QCoro::Task<LoadOutcome> TicketNotifier::replyTicket(QString content, QString ticketId)
{
    const auto result = co_await whileMounted(settledCall(apiUserReplyTicket(content, ticketId)));
    if (!result) {
        co_return LoadOutcome::superseded();
    }
    if (!result->success()) {
        patchState(*this, [&](TicketState& s) { s.errorMessage = result->message(); });
        co_return LoadOutcome::failed(result->message());
    }
    if (!state().selectedTicket) {
        // Sent, but there is no ticket to show it on.
        co_return LoadOutcome::failed(QString());
    }
    (void)getTicketDetail(QString::fromStdString(state().selectedTicket->id()));
    co_return LoadOutcome{};
}

QCoro::Task<LoadOutcome> TicketNotifier::closeTicket(QString id)
{
    const auto result = co_await whileMounted(settledCall(apiCloseMyTicket(id)));
    if (!result) {
        co_return LoadOutcome::superseded();
    }
    if (!result->success()) {
        patchState(*this, [&](TicketState& s) { s.errorMessage = result->message(); });
        co_return LoadOutcome::failed(result->message());
    }
    (void)getMyTickets();
    co_return LoadOutcome{};
}

} // namespace veldrun
