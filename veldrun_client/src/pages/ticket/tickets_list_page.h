#pragma once
// "/tickets": the first ten of the user's support tickets as cards. A card
// opens "/ticket-detail", its "Close Ticket" asks before closing; the app
// bar's refresh and a pull of the cards reload the list; "New Ticket" opens
// "/submit-ticket". The list reads the ticket notifier, which the detail and
// submission pages change underneath. A failed load shows its text with
// Retry, a failed reload over the cards a toast.

#include "toolkit/src/list_model_adapter.h"
#include "veldrun_client/src/provider/ticket_notifier.h"

#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace veldrun {

class AppButton;
class ListLoads;
class ListStateView;
class PageAppBar;
class PageContext;
class TicketCardDelegate;

class TicketsListPage : public QWidget {
    Q_OBJECT
public:
    // Only the first page of the list is shown.
    static constexpr std::size_t kShownTickets = 10;

    explicit TicketsListPage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] ListStateView* body() const { return body_; }
    [[nodiscard]] TicketCardDelegate* cards() const { return cards_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Closes the ticket; a failure is toasted and the list stays.
    QCoro::Task<> closeTicket(QString id);
    void openTicket(const QModelIndex& index);
    // Asks before closing; a ticket whose close was sent takes no press.
    void confirmClose(const QString& id);
    void placeNewButton();

    const PageContext& context_;
    toolkit::ListModelAdapter<TicketModel>* model_ = nullptr;
    PageAppBar* bar_ = nullptr;
    ListStateView* body_ = nullptr;
    ListLoads* loads_ = nullptr;
    TicketCardDelegate* cards_ = nullptr;
    AppButton* newTicket_ = nullptr;
    // Tickets whose close is on its way or done: a card keeps its Close
    // until the reloaded list arrives, and a second close is not sent.
    QSet<QString> closing_;
};

} // namespace veldrun
