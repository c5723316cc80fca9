#pragma once
// "/ticket-detail": one support ticket with its conversation, a reply bar
// while it is open and "Close Ticket" after a confirmation. The page shows
// the ticket notifier's selected ticket only when it is the ticket the page
// was opened with: an earlier ticket still held there counts as none, so
// nothing of it is shown, replied to or closed from here.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/ticket_notifier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace veldrun {

class AppButton;
class PageAppBar;
class PageContext;
class PageStateView;
class ReplyBar;
class ReplyList;
class TicketHeader;

class TicketDetailPage : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, ticket, failed };

    TicketDetailPage(const PageContext& context, const TicketModel& ticket, QWidget* parent = nullptr);

    [[nodiscard]] View view() const;
    [[nodiscard]] const QString& ticketId() const { return id_; }

private:
    // Loads the ticket through the page-state pane.
    QCoro::Task<> load();
    void onState(const TicketState& state);
    void showTicket(const TicketModel& ticket);
    QCoro::Task<> sendReply();
    // Asks before closing; while a close is on its way Close takes no press.
    void confirmClose();

    const PageContext& context_;
    const QString id_;
    toolkit::Watch<TicketNotifier> tickets_;
    // The reply field took the keyboard once.
    bool focused_ = false;
    // A close is on its way, or went through.
    bool closing_ = false;
    PageAppBar* bar_ = nullptr;
    AppButton* close_ = nullptr;
    PageStateView* views_ = nullptr;
    QWidget* ticketView_ = nullptr;
    TicketHeader* header_ = nullptr;
    ReplyList* replies_ = nullptr;
    ReplyBar* replyBar_ = nullptr;
};

} // namespace veldrun
