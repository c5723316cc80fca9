/*
 * Shows one ticket with its conversation, takes replies and closes the ticket after a
 * confirmation. The page keeps just the ticket's id; what it displays comes from the shared ticket
 * state, where another ticket may be selected, so ownTicket() compares ids before anything is
 * used. load(), sendReply() and the confirmed close ask the notifier and handle the outcome, while
 * changes to the state arrive through onState() and showTicket(). Each request may outlast the
 * page, so a guarded pointer is checked after the wait before the page is touched.
 */
#include "veldrun_client/src/pages/ticket/ticket_detail_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/ticket/reply_bar.h"
#include "veldrun_client/src/pages/ticket/reply_list.h"
#include "veldrun_client/src/pages/ticket/ticket_card_delegate.h"
#include "veldrun_client/src/pages/ticket/ticket_header.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QPointer>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// The selected ticket when it is the one with `id`.
const TicketModel* ownTicket(const TicketState& state, const QString& id)
{
    // The result points into the state, so it is for immediate use and must not be kept across a
    // wait or a state change.
    return state.selectedTicket && state.selectedTicket->id() == id.toStdString() ? &*state.selectedTicket : nullptr;
}

} // namespace

TicketDetailPage::TicketDetailPage(const PageContext& context, const TicketModel& ticket, QWidget* parent)
    : QWidget(parent),
      context_(context),
      id_(QString::fromStdString(ticket.id()))
{
    setObjectName(QStringLiteral("ticketDetailPage"));

    bar_ = new PageAppBar(context_, nullptr, this);
    bar_->setBackVisible(true);
    // Whether the button shows is decided by onState() and showTicket(): it is visible just while
    // this ticket is present and not closed.
    close_ =
        bar_->addAction(new AppButton(AppButton::Kind::text, &S::closeTicket, nullptr), QStringLiteral("closeTicket"));
    close_->setColour(AppButton::fixed(TicketCardDelegate::closeColor()));
    connect(close_, &QAbstractButton::clicked, this, &TicketDetailPage::confirmClose);

    ticketView_ = new QWidget;
    header_ = new TicketHeader(context_, ticketView_);
    replies_ = new ReplyList(context_, ticketView_);
    replyBar_ = new ReplyBar(context_, ticketView_);
    auto* ticketLayout = new QVBoxLayout(ticketView_);
    ticketLayout->setContentsMargins(0, 0, 0, 0);
    ticketLayout->setSpacing(0);
    ticketLayout->addWidget(header_);
    ticketLayout->addWidget(replies_, 1);
    ticketLayout->addWidget(replyBar_);
    connect(replyBar_, &ReplyBar::sendRequested, this, [this] { (void)sendReply(); });

    views_ = new PageStateView(ticketView_, nullptr, this);
    views_->setFailureTitle(&S::loadingFailed);
    connect(views_, &PageStateView::retryRequested, this, [this] { (void)load(); });
    connect(views_, &PageStateView::reloadFailed, this, toastFailure(context_));
    stackUnderBar(this, bar_, views_);

    // Comes after the widgets are built, because onState() reaches the bar, the header, the
    // replies and the reply bar.
    tickets_ = context_.scope().watch(ticketProvider, this, [this](const TicketState& state) { onState(state); });
    views_->setLoading(true);
    // Passes the present state in directly, so a ticket already selected under this id fills the
    // page without waiting for the first load.
    onState(tickets_.state());
    startFirstLoad(this, [this] { (void)load(); });
}

QCoro::Task<> TicketDetailPage::load()
{
    const QPointer<TicketDetailPage> self(this);
    views_->setLoading(true);
    auto load = tickets_.notifier()->getTicketDetail(id_);
    const std::optional<LoadOutcome> outcome =
        co_await toolkit::guarded(std::move(load), toolkit::Dropped{"loading the ticket"});
    // An outdated load changed nothing: the newer one tells.
    if (self && (!outcome || !outcome->outdated)) {
        views_->finishLoad(loadFailure(outcome), ownTicket(tickets_.state(), id_) != nullptr);
    }
}

// Derived from views_ at each call, with no copy that could fall out of step; a state other than
// content or failed counts as loading.
TicketDetailPage::View TicketDetailPage::view() const
{
    switch (views_->state()) {
    case PageStateView::State::content:
        return View::ticket;
    case PageStateView::State::failed:
        return View::failed;
    default:
        break;
    }
    return View::loading;
}

// When the state holds no ticket or a different one, this page has no data: the title is removed
// and the close button hidden, so neither refers to the wrong ticket.
void TicketDetailPage::onState(const TicketState& state)
{
    const TicketModel* ticket = ownTicket(state, id_);
    views_->setHasData(ticket != nullptr);
    if (ticket != nullptr) {
        showTicket(*ticket);
        return;
    }
    bar_->setTitle(nullptr);
    close_->hide();
}

// A closed ticket stays readable: the close button and the reply bar go, the header and the
// conversation remain. A ticket without a reply list is shown like one with an empty list.
void TicketDetailPage::showTicket(const TicketModel& ticket)
{
    const bool open = ticket.status() != TicketStatus::closed;
    bar_->setTitle(&S::ticketDetail);
    close_->setVisible(open);
    header_->setTicket(ticket);
    replies_->setReplies(ticket.replies().value_or(std::vector<TicketReplyModel>{}));
    replyBar_->setVisible(open);
    // The focus is given once, so later updates do not pull it away from where the user put it.
    // The call from the constructor finds the page not yet visible and leaves focused_ false; the
    // first update of an open ticket after the page is shown then moves the focus.
    if (open && !focused_ && isVisible()) {
        focused_ = true;
        replyBar_->edit()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> TicketDetailPage::sendReply()
{
    const QString text = replyBar_->edit()->toPlainText().trimmed();
    // The text is sent trimmed, so " hi " goes out as "hi" and blanks alone send nothing. A reply
    // already under way blocks a second one.
    if (text.isEmpty() || replyBar_->isSending() || ownTicket(tickets_.state(), id_) == nullptr) {
        co_return;
    }
    const QPointer<TicketDetailPage> self(this);
    // Kept apart from this, whose members must not be read after the wait until self has been
    // checked.
    const PageContext* context = &context_;
    replyBar_->setSending(true);
    auto reply = tickets_.notifier()->replyTicket(text, id_);
    const std::optional<LoadOutcome> sent =
        co_await toolkit::guarded(std::move(reply), toastThrown(*context, "sending the reply"));
    if (!self) {
        co_return;
    }
    if (sent && sent->succeeded()) {
        replyBar_->edit()->clear();
    } else if (sent && !sent->outdated) {
        // The typed text stays for another try.
        showToast(context_, loadFailure(sent).value_or(S::current().unknownError()));
    }
    // Reached after success, failure and an outdated outcome alike, so the bar does not stay busy
    // while the page exists.
    replyBar_->setSending(false);
}

void TicketDetailPage::confirmClose()
{
    // closing_ is set on confirming, not on opening the dialog, so it blocks a new dialog while a
    // close request is running.
    if (closing_ || ownTicket(tickets_.state(), id_) == nullptr) {
        return;
    }
    auto* dialog = new AlertDialog(context_, &S::confirmCloseTicket, &S::closeTicketNote);
    AppButton* cancel = dialog->addButton(&S::cancel, QStringLiteral("cancelClose"));
    AppButton* confirm =
        dialog->addButton(&S::confirm, QStringLiteral("confirmClose"), std::nullopt, AlertDialog::Role::main);
    // The dialog can disappear before its buttons' handlers or the request are done, so it is held
    // by a guarded pointer and tested before use.
    const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context_, dialog, this);
    connect(cancel, &QAbstractButton::clicked, this, [shown] {
        if (shown) {
            shown->close();
        }
    });
    connect(confirm, &QAbstractButton::clicked, this, [this, shown, confirm = QPointer<AppButton>(confirm)] {
        closing_ = true;
        confirm->setEnabled(false);
        const QPointer<TicketDetailPage> self(this);
        const PageContext* context = &context_;
        // The coroutine gets its values as parameters, which are copied into its frame. Captures
        // would live in the lambda object, which is gone once this click handler returns, while
        // the coroutine may still be waiting.
        auto run = [](QPointer<TicketDetailPage> self, const PageContext* context,
                      QPointer<toolkit::OverlayDialog> shown, QPointer<AppButton> confirm,
                      QCoro::Task<LoadOutcome> closing) -> QCoro::Task<> {
            const std::optional<LoadOutcome> closed =
                co_await toolkit::guarded(std::move(closing), toastThrown(*context, "closing the ticket"));
            if (!closed || !closed->succeeded()) {
                // The dialog stays open for another try.
                if (self) {
                    // Lets confirmClose() open a dialog again, in case this one was dismissed
                    // during the request.
                    self->closing_ = false;
                }
                if (closed && !closed->outdated && self) {
                    showToast(*context, loadFailure(closed).value_or(S::current().unknownError()));
                }
                if (confirm) {
                    confirm->setEnabled(true);
                }
                co_return;
            }
            // If the dialog was dismissed during the request, the ticket has been closed but the
            // page stays open.
            if (!shown) {
                co_return;
            }
            shown->close();
            toolkit::Router& router = context->router();
            // Pops this page just when it is the current one; otherwise pop() would remove a page
            // opened above it.
            if (self && router.currentPage() == self.data()) {
                router.pop();
            }
        };
        (void)run(self, context, shown, confirm, tickets_.notifier()->closeTicket(id_));
    });
}

} // namespace veldrun
