/*
 * Shows the ticket notifier's list as cards and sends presses on them to the router or to the
 * notifier. The adapter cuts the state down to the shown tickets, and ListLoads ties the
 * notifier's loads to the list view. Closing runs from confirmClose through a dialog to
 * closeTicket; both consult the set of ids being closed, so that a ticket is not closed twice. The
 * "New Ticket" button lies outside the column layout and is placed by hand.
 */
#include "veldrun_client/src/pages/ticket/tickets_list_page.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/ticket/ticket_card_delegate.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_loads.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/page_toast.h"

#include <QEvent>
#include <QListView>
#include <QPointer>

#include <algorithm>

namespace veldrun {

namespace {

// Taking the smaller count keeps the end iterator inside the vector: 3 tickets give 3 rows, 25
// give the first 10.
std::vector<TicketModel> firstTickets(const TicketState& state)
{
    const auto count = std::min(state.tickets.size(), TicketsListPage::kShownTickets);
    return {state.tickets.begin(), state.tickets.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace

TicketsListPage::TicketsListPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("ticketsListPage"));

    bar_ = new PageAppBar(context_, &S::myTickets, this);
    bar_->setBackVisible(true);
    auto* refresh = new AppButton(AppButton::Kind::icon, &S::refresh, nullptr);
    refresh->setGlyph(material_icons::refresh);
    bar_->addAction(refresh, QStringLiteral("refreshTickets"));

    body_ = new ListStateView(context_.clock(),
                              new EmptyWidget(&S::noTicketData, nullptr), this);
    body_->setObjectName(QStringLiteral("ticketList"));
    body_->emptyView()->setObjectName(QStringLiteral("noTicketData"));
    // Only the cards are pulled; without them the app bar's refresh reloads.
    body_->setEmptyViewsPulled(false);

    model_ = new toolkit::ListModelAdapter<TicketModel>(context_.scope(), ticketProvider, &firstTickets, &ticketRowData,
                                                        this);
    // Two entries are the same ticket when their ids match, even if the status or another field
    // differs after a reload.
    model_->setSame([](const TicketModel& a, const TicketModel& b) { return a.id() == b.id(); });
    cards_ = new TicketCardDelegate(context_, this);
    cards_->attach(body_->list()->view());
    body_->setModel(model_);
    connect(cards_, &CardListDelegate::opened, this, &TicketsListPage::openTicket);
    // The id is read at the press and passed on instead of the index, since a reload can move or
    // remove rows while the dialog is open.
    connect(cards_, &CardListDelegate::actionTriggered, this,
            [this](const QModelIndex& index, const QString&) { confirmClose(index.data(TicketIdRole).toString()); });

    newTicket_ = new AppButton(AppButton::Kind::filled, &S::newTicket, this);
    newTicket_->setObjectName(QStringLiteral("newTicket"));
    newTicket_->setGlyph(material_icons::add);
    connect(newTicket_, &QAbstractButton::clicked, this,
            [this] { context_.router().push(AppLocations::submitTicket); });

    stackUnderBar(this, bar_, body_);

    // The notifier reloads the list after a close too.
    loads_ = ListLoads::bind(body_, context_, ticketProvider,
                             {.loading = [](const TicketState& s) { return s.isLoading; },
                              .newest = [](const TicketNotifier& n) { return n.newestListLoad(); },
                              .load = [](TicketNotifier& n, bool) { return n.getMyTickets(); }});
    // Connected only now because loads_ is the receiver and has just been created.
    connect(refresh, &QAbstractButton::clicked, loads_, &ListLoads::refresh);
    startFirstLoad(this, [this] { loads_->refresh(); });
    // The list has the keyboard when the page shows: arrows move, Enter opens.
    setFocusProxy(body_->list()->view());
}

void TicketsListPage::openTicket(const QModelIndex& index)
{
    // An index can be invalid or lie past the end after the list has shrunk, and at() is asked
    // only for a row that exists.
    if (index.isValid() && index.row() < model_->rowCount()) {
        context_.router().push(AppLocations::ticketDetail, model_->at(index.row()));
    }
}

void TicketsListPage::confirmClose(const QString& id)
{
    if (closing_.contains(id)) {
        return;
    }
    auto* dialog = new AlertDialog(context_, &S::prompt, &S::confirmCloseTicket);
    AppButton* cancel = dialog->addButton(&S::cancel, QStringLiteral("cancelClose"));
    AppButton* confirm = dialog->addButton(&S::confirmClose, QStringLiteral("confirmClose"),
                                           TicketCardDelegate::closeColor(), AlertDialog::Role::main);
    // The pointer turns null once the dialog is destroyed, so both handlers test it before
    // closing.
    const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context_, dialog, this);
    connect(cancel, &QAbstractButton::clicked, this, [shown] {
        if (shown) {
            shown->close();
        }
    });
    // The id is captured by value: the parameter is a reference that ends with this call, while
    // the press comes later.
    connect(confirm, &QAbstractButton::clicked, this, [this, shown, id] {
        if (shown) {
            shown->close();
        }
        (void)closeTicket(id);
    });
}

// Takes the id by value so that the coroutine owns it across the await; a reference could dangle
// by the time the answer arrives.
QCoro::Task<> TicketsListPage::closeTicket(QString id)
{
    // Asked again after confirmClose, as a second press of the confirm button reaches this point
    // without passing that check.
    if (closing_.contains(id)) {
        co_return;
    }
    closing_.insert(id);
    // The page can be destroyed while the close is awaited, so self is tested before any member is
    // touched again.
    const QPointer<TicketsListPage> self(this);
    auto close = context_.scope().notifier(ticketProvider)->closeTicket(id);
    const std::optional<LoadOutcome> closed =
        co_await toolkit::guarded(std::move(close), toolkit::Dropped{"closing a ticket"});
    // After a success the id stays in the set on purpose, which keeps the old card's Close without
    // effect until the reload replaces it.
    if (!self || (closed && closed->succeeded())) {
        co_return;
    }
    // Not closed: its Close may be pressed again.
    closing_.remove(id);
    // An outdated outcome is dropped without a toast. With no outcome at all, loadFailure still
    // decides on a text.
    if (!closed || !closed->outdated) {
        if (const std::optional<QString> failure = loadFailure(closed)) {
            showToast(context_, *failure);
        }
    }
}

bool TicketsListPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The button asks for another size when its text, font or the scale
    // changes after the page was laid out (a start at this page, a language).
    if (event->type() == QEvent::LayoutRequest) {
        placeNewButton();
    }
    return handled;
}

void TicketsListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNewButton();
}

// At the bottom right, 16 from the edges, as large as it asks.
void TicketsListPage::placeNewButton()
{
    // With a margin of 16, a page of 400 by 800 and a button of 120 by 48, the button lands at x
    // 264 and y 736.
    const int margin = context_.metrics().ri(16);
    const QSize size = newTicket_->sizeHint();
    newTicket_->setGeometry(width() - margin - size.width(), height() - margin - size.height(), size.width(),
                            size.height());
    // Keeps the button above the list, which covers the same area.
    newTicket_->raise();
}

} // namespace veldrun
