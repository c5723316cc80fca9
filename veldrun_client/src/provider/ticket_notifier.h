#pragma once
// The user's support tickets: the first page of the list and the ticket
// opened in detail.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/support/ticket_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrun {

struct TicketState {
    std::vector<TicketModel> tickets;
    // The ticket last loaded in detail.
    std::optional<TicketModel> selectedTicket;
    QString errorMessage;
    // The list is loading.
    bool isLoading = false;
    // A ticket is loading in detail.
    bool isDetailLoading = false;
    // The service's count of all the user's tickets.
    std::int64_t total = 0;
    // The page the list shows: only the first page of ten is ever loaded.
    std::int64_t currentPage = 1;
};

class TicketNotifier : public toolkit::Notifier<TicketState> {
public:
    explicit TicketNotifier(QObject* parent = nullptr);

    // The newest load wins, and loading follows it: an older load still on
    // its way holds nothing up. Answers how this load ended: an outdated one
    // changed nothing.
    QCoro::Task<LoadOutcome> getMyTickets();
    // Replaces the list entry of the same id (never appends) and selects it.
    // The newest request wins, as for the list, with its own loading flag;
    // answers how this load ended.
    QCoro::Task<LoadOutcome> getTicketDetail(QString id);
    // Actions answer how they ended: done, or failed with the service's
    // text (also left in errorMessage); outdated once the notifier was
    // released.
    // After a success reloads the list and answers once that load has ended
    // (done, whatever the load found); a refusal answers at once. The list's
    // loading flag is left to the list's loads.
    QCoro::Task<LoadOutcome> createTicket(TicketCategory category, QString content, QString title);
    // Reloads the selected ticket after a success; without one it fails
    // without a text.
    QCoro::Task<LoadOutcome> replyTicket(QString content, QString ticketId);
    // Reloads the list after a success.
    QCoro::Task<LoadOutcome> closeTicket(QString id);
    // How the newest list load ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestListLoad() const { return listTag_.ended(); }

private:
    // Only the newest request's reply of each kind is applied.
    NewestLoad listTag_;
    RunningLoads listLoads_;
    NewestLoad detailTag_;
    RunningLoads detailLoads_;
};

// Released when no page watches it.
extern const toolkit::Holder<TicketNotifier> ticketProvider;

} // namespace veldrun
