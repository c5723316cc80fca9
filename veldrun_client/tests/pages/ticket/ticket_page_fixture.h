#pragma once
// The ticket pages against the double, signed in as the demo trader with
// its two seeded tickets (a pending BUG with one support reply, then a
// closed suggestion): helpers to open the list and a ticket, read and click
// the cards, and answer dialogs.

#include "testing/service_double/src/service_state.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/pages/ticket/ticket_card_delegate.h"
#include "veldrun_client/src/pages/ticket/ticket_detail_page.h"
#include "veldrun_client/src/pages/ticket/tickets_list_page.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/support/card_actions.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QListView>
#include <QTest>

#include <functional>

namespace veldrun::testing {

class TicketPageFixture : public PageFixture {
protected:
    static inline const QString kMyTickets = QStringLiteral("/api/v1/tickets/my-tickets");
    static inline const QString kCreate = QStringLiteral("/api/v1/tickets/create");

    static QString detailPath(const QString& id) { return QStringLiteral("/api/v1/tickets/") + id; }
    static QString replyPath(const QString& id) { return detailPath(id) + QStringLiteral("/reply"); }
    static QString closePath(const QString& id) { return detailPath(id) + QStringLiteral("/close"); }

    [[nodiscard]] int requestCount(const QString& path) const
    {
        return static_cast<int>(double_.requestsTo(path).size());
    }

    // Opens "/tickets" and waits for its cards.
    TicketsListPage* openList()
    {
        auto* page = qobject_cast<TicketsListPage*>(push(QStringLiteral("/tickets")));
        if (page != nullptr) {
            waitUntil([&] { return rowCount(page) > 0 && !page->body()->list()->isRefreshing(); });
        }
        return page;
    }

    static QListView* view(TicketsListPage* page) { return page->body()->list()->view(); }
    static int rowCount(TicketsListPage* page) { return view(page)->model()->rowCount(); }
    static QModelIndex row(TicketsListPage* page, int index) { return view(page)->model()->index(index, 0); }
    static QVariant cell(TicketsListPage* page, int index, int role) { return row(page, index).data(role); }
    [[nodiscard]] QString ticketId(TicketsListPage* page, int index) const
    {
        return cell(page, index, TicketIdRole).toString();
    }

    // The card's buttons, as the delegate lays them out on screen.
    static std::vector<CardListDelegate::Action> actions(TicketsListPage* page, int index)
    {
        return cardActions(view(page), *page->cards(), index);
    }

    using PageFixture::clickAt;
    void clickAt(TicketsListPage* page, const QPoint& pos)
    {
        ASSERT_TRUE(PageFixture::clickAt(view(page)->viewport(), pos));
    }
    // A click on the card outside its buttons (its top left corner area).
    void clickCard(TicketsListPage* page, int index)
    {
        const QRect content = CardListDelegate::contentRect(view(page)->visualRect(row(page, index)), row(page, index));
        clickAt(page, content.topLeft() + QPoint(2, 2));
    }
    bool clickClose(TicketsListPage* page, int index)
    {
        const auto buttons = actions(page, index);
        if (buttons.empty()) {
            return false;
        }
        clickAt(page, buttons.front().rect.center());
        return true;
    }

    // Opens ticket `index` of the list and answers its page.
    TicketDetailPage* openTicket(TicketsListPage* list, int index)
    {
        clickCard(list, index);
        return qobject_cast<TicketDetailPage*>(currentPage());
    }
};

} // namespace veldrun::testing
