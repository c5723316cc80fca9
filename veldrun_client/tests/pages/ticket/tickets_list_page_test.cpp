// The tickets list against the double: the first load, the cards, closing
// from a card, the empty list and the reloads.
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/ticket/ticket_labels.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/pages/ticket/ticket_page_fixture.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Checks the tickets list page from its first load through cards, dialogs, toasts and reloads, and
// beside it the functions that turn a ticket's status, category and time into text. Faults queued
// on the double decide how and when a request is answered: a delayed or held reply keeps a passing
// state in view, and releasing held replies sets the order in which answers land. Tests therefore
// wait for a request to reach the double before they queue or send the next one. A second fixture
// starts the app at the list, for the layout of the "New Ticket" button.
class TicketsListPageTest : public testing::TicketPageFixture { };

TEST_F(TicketsListPageTest, SpinnerFirstThenOneCardPerTicketWithBadgeAndChip)
{
    // The delay keeps the spinner up for the check below. The route is pushed by hand because
    // openList returns only after its wait for the cards.
    double_.addFault("GET", kMyTickets, Fault::delayed(300));
    auto* page = qobject_cast<TicketsListPage*>(push(QStringLiteral("/tickets")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::spinner);
    ASSERT_TRUE(waitForRequest(kMyTickets));
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 2; }));
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
    // Opening the page loads the list once, not once for the page and again for the list in it.
    EXPECT_EQ(requestCount(kMyTickets), 1);

    struct Expected {
        const char* title;
        QString status;
        QRgb colour;
        QString category;
        bool closable;
    };
    // In the order the double has them: the pending ticket first, which can be closed, then the
    // closed one, which cannot.
    const Expected rows[] = {
        {"Chart does not show volume", S::current().pending(), 0xFFFF9800u, S::current().bug(), true},
        {"Add more minute kinds", S::current().closed(), 0xFF9E9E9Eu, S::current().suggestion(), false},
    };
    // Just the shape is checked here, whole string and without seconds; the exact conversion to
    // local time is covered by the labels test.
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(page, i, TicketTitleRole).toString(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(cell(page, i, TicketStatusTextRole).toString(), rows[i].status);
        // The full ARGB value is compared, so the colour has to be opaque as well.
        EXPECT_EQ(colourOrGrey(cell(page, i, TicketStatusColorRole).value<QColor>(), page->palette()).rgba(),
                  rows[i].colour);
        EXPECT_EQ(cell(page, i, TicketCategoryRole).toString(), rows[i].category);
        EXPECT_TRUE(time.match(cell(page, i, TicketTimeRole).toString()).hasMatch());
        // Only a ticket that is not closed has "Close Ticket".
        EXPECT_EQ(!actions(page, i).empty(), rows[i].closable);
    }
}

TEST(TicketLabelsTest, StatusCategoryTagAndLocalTime)
{
    struct StatusCase {
        TicketStatus status;
        QString text;
        QRgb colour;
    };
    // Each status is checked for its text and its colour, the colour against the dark theme's
    // palette.
    for (const StatusCase& c : {StatusCase{TicketStatus::open, S::current().waitingHandle(), 0xFF2196F3u},
                                StatusCase{TicketStatus::pending, S::current().pending(), 0xFFFF9800u},
                                StatusCase{TicketStatus::closed, S::current().closed(), 0xFF9E9E9Eu}}) {
        EXPECT_EQ(statusText(c.status), c.text);
        EXPECT_EQ(colourOrGrey(statusColor(c.status), AppTheme::darkTheme().palette()).rgba(), c.colour);
    }
    struct CategoryCase {
        TicketCategory category;
        QString text;
        const char* tag;
    };
    // The text follows the language in use, while the tag is compared with a fixed word.
    for (const CategoryCase& c : {CategoryCase{TicketCategory::suggestion, S::current().suggestion(), "SUGGESTION"},
                                  CategoryCase{TicketCategory::payment, S::current().payment(), "PAYMENT"},
                                  CategoryCase{TicketCategory::bug, S::current().bug(), "BUG"},
                                  CategoryCase{TicketCategory::other, S::current().other(), "OTHER"}}) {
        EXPECT_EQ(categoryText(c.category), c.text);
        EXPECT_EQ(categoryTag(c.category), QString::fromLatin1(c.tag));
    }
    // Tests run in Asia/Shanghai (UTC+8): a UTC stamp is shown in local time.
    EXPECT_EQ(ticketTime(DateTime::utc(2026, 12, 31, 20, 5, 59)), "2027-01-01 04:05");
    // A local time is left as it is and padded to two digits. The UTC stamp above gains eight
    // hours, so 20:05:59 on the last day of the year becomes 04:05 on the first of the next; the
    // seconds are cut off, not rounded.
    EXPECT_EQ(ticketTime(DateTime::local(2026, 3, 4, 9, 7)), "2026-03-04 09:07");
}

TEST_F(TicketsListPageTest, CancelSendsNothingAndConfirmClosesTheTicket)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    // Read once at the start, since the close path is built from the id and is needed to the end
    // of the test.
    const QString id = ticketId(page, 0);

    ASSERT_TRUE(clickClose(page, 0));
    ASSERT_NE(find(QStringLiteral("alertDialog")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("alertTitle"))->text(), S::current().prompt());
    EXPECT_EQ(find<QLabel>(QStringLiteral("alertContent"))->text(), S::current().confirmCloseTicket());
    ASSERT_TRUE(click(QStringLiteral("cancelClose")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    // Waiting here gives a close wrongly sent by Cancel the time to reach the log before the zero
    // is checked.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(closePath(id)), 0);

    ASSERT_TRUE(clickClose(page, 0));
    ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    // The dialog closes first, then the close and the reload go out.
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    ASSERT_TRUE(waitForRequest(closePath(id)));
    // The count runs from the start of the test: the first load is one, the reload after the close
    // is two.
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, TicketStatusTextRole).toString() == S::current().closed(); }));
    EXPECT_TRUE(actions(page, 0).empty());
    // A closed ticket stays in the list and merely loses its button.
    EXPECT_EQ(rowCount(page), 2);
}

// While a close is on its way, and until the reloaded list shows the ticket
// closed, the card's Close takes no press: the user's second confirm sends
// no second close. A refused close may be sent again.
TEST_F(TicketsListPageTest, ACloseOnItsWayTakesNoSecondPress)
{
    // The seeded pending ticket and these two make three, one for each row below, since a row ends
    // with its ticket closed.
    double_.state().addTickets(ServiceState::traderEmail(), 2); // three open ones
    enum class Meanwhile { closeHeld, reloadHeld, refused };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        // How many closes the double has to see for the row's ticket: one where the first goes
        // through, two where it is refused and then sent again.
        int closes;
    } rows[] = {
        {"the close on its way", Meanwhile::closeHeld, 1},
        {"the reload after it on its way", Meanwhile::reloadHeld, 1},
        {"the close refused", Meanwhile::refused, 2},
    };
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int index = 0;
        // Earlier rows have closed their tickets, so the first card that still has a button is
        // taken.
        while (index < rowCount(page) && actions(page, index).empty()) {
            ++index;
        }
        ASSERT_LT(index, rowCount(page)) << "no open ticket left";
        const QString id = ticketId(page, index);
        // The faults go in after the first load, so that load cannot use them up. With the reload
        // held, the close itself succeeds, but the card still shows the old status and its button.
        switch (r.meanwhile) {
        case Meanwhile::closeHeld: double_.addFault("POST", closePath(id), Fault::held()); break;
        case Meanwhile::reloadHeld: double_.addFault("GET", kMyTickets, Fault::held()); break;
        case Meanwhile::refused:
            double_.addFault("POST", closePath(id), Fault::withStatus(400, QStringLiteral("not now")));
            break;
        }
        ASSERT_TRUE(clickClose(page, index));
        ASSERT_TRUE(click(QStringLiteral("confirmClose")));
        ASSERT_TRUE(waitForRequest(closePath(id)));
        // The wait brings the row to the moment it is about: the refusal's toast shows that the
        // answer was handled, a held reply that the close or the reload is still unanswered.
        if (r.meanwhile == Meanwhile::refused) {
            ASSERT_TRUE(waitUntil([&] { return lastToast() == QStringLiteral("not now"); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        }
        // The card still offers Close; the user presses it and confirms if asked.
        ASSERT_TRUE(clickClose(page, index));
        // The second press may be ignored or may ask again, and both are allowed; the number of
        // closes in the log decides.
        if (find(QStringLiteral("alertDialog")) != nullptr) {
            ASSERT_TRUE(click(QStringLiteral("confirmClose")));
        }
        // A refused close leaves nothing held, so there is nothing to release in that row.
        if (r.meanwhile != Meanwhile::refused) {
            ASSERT_TRUE(double_.releaseHeld());
        }
        // A second close would be in the double's log once every reply is in.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(requestCount(closePath(id)), r.closes);
        // In the refused row this is the work of the second close, which meets no fault. The wait
        // also gives the next row a settled list to search.
        ASSERT_TRUE(waitUntil([&] { return actions(page, index).empty(); }));
        EXPECT_EQ(cell(page, index, TicketStatusTextRole).toString(), S::current().closed());
    }
}

TEST_F(TicketsListPageTest, AClickBesideTheDialogClosesIt)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(clickClose(page, 0));
    QWidget* mask = find(QStringLiteral("alertDialog"));
    // The named widget sits inside the overlay that takes the clicks beside it, so the climb goes
    // up the parents to that overlay. It ends with null if there is none.
    while (mask != nullptr && qobject_cast<toolkit::OverlayDialog*>(mask) == nullptr) {
        mask = mask->parentWidget();
    }
    ASSERT_NE(mask, nullptr);
    // A point close to the overlay's corner, away from the dialog.
    ASSERT_TRUE(clickAt(mask, QPoint(5, 5)));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    EXPECT_EQ(requestCount(closePath(ticketId(page, 0))), 0);
}

TEST_F(TicketsListPageTest, EmptyListSaysSoAndTheAppBarReloadsWhereAPullDoesNot)
{
    // The fault answers one load, the first; the reload further down gets the two seeded tickets.
    double_.addFault("GET", kMyTickets, Fault::rawBody(R"({"page": 1, "size": 10, "total": 0, "items": []})"));
    auto* page = qobject_cast<TicketsListPage*>(push(QStringLiteral("/tickets")));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::empty; }));
    auto* empty = find<EmptyWidget>(QStringLiteral("noTicketData"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), S::current().noTicketData());
    EXPECT_EQ(empty->glyph(), 0) << "the text alone, no icon above it";

    // The empty text does not scroll: a wheel pull over it does nothing.
    QWidget* pulled = page->body()->list()->emptyState();
    // The angle delta of 600 is five notches of 120 towards the top, the direction of a pull. The
    // event has no scroll phase, as with a plain mouse wheel.
    QWheelEvent wheel(QPointF(20, 20), pulled->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 600), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so a refresh started by the wheel would already show
    // in the checks below.
    QCoreApplication::sendEvent(pulled, &wheel);
    EXPECT_FALSE(page->body()->list()->isRefreshing());
    EXPECT_FALSE(root_->read(ticketProvider).isLoading);
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);

    ASSERT_TRUE(click(QStringLiteral("refreshTickets")));
    // The empty first load counts as one, so the app bar's reload is the second.
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 2; }));
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
}

// The first load stalls; the reload after it says there are no tickets:
// the spinner ends with that answer, and the stalled one, come at last,
// changes nothing.
TEST_F(TicketsListPageTest, TheSpinnerEndsWithTheNewestLoadWhileAnOlderOneStalls)
{
    double_.addFault("GET", kMyTickets, Fault::held());
    auto* page = qobject_cast<TicketsListPage*>(push(QStringLiteral("/tickets")));
    ASSERT_NE(page, nullptr);
    // The first load has to be at the double, and held there, before the empty answer is queued;
    // otherwise it might not be the reload that gets that answer.
    ASSERT_TRUE(waitForRequest(kMyTickets));
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::spinner);

    double_.addFault("GET", kMyTickets, Fault::rawBody(R"({"page": 1, "size": 10, "total": 0, "items": []})"));
    ASSERT_TRUE(click(QStringLiteral("refreshTickets")));
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    // Two loads were sent, so one awaited reply means that the reload was answered and the stalled
    // load is still open.
    ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 1; }));
    // Lets queued updates reach the page before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);
    EXPECT_FALSE(root_->read(ticketProvider).isLoading);

    ASSERT_TRUE(double_.releaseHeld());
    // Now the stalled answer has come in too, which makes the checks below mean that it was
    // dropped and not that it is still on its way.
    ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);
    EXPECT_EQ(rowCount(page), 0);
    // The outdated load has to stay silent as well as leave the list alone.
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

TEST_F(TicketsListPageTest, APullReloadsWhileTheCardsStay)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    // Added after the first load, so it delays just the reload and leaves time to see the list
    // refreshing.
    double_.addFault("GET", kMyTickets, Fault::delayed(200));
    QWidget* viewport = view(page)->viewport();
    const QPoint start(40, 20);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Twelve moves of 10 pixels take the pull to 120, step by step as a hand would, and the
    // release below comes at that same point.
    for (int dy = 10; dy <= 120; dy += 10) {
        // Built by hand so that the move carries the left button as held down; no button is named
        // as its cause, as Qt expects of a move.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(0, dy), viewport->mapToGlobal(start + QPoint(0, dy)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 120));
    EXPECT_TRUE(page->body()->list()->isRefreshing());
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    // The request is out but its reply is delayed, so the cards are seen here during the reload
    // and not after it.
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
    EXPECT_EQ(rowCount(page), 2);
    ASSERT_TRUE(waitUntil([&] { return !page->body()->list()->isRefreshing(); }));
    EXPECT_EQ(page->body()->list()->headerState(), toolkit::RefreshableList::HeaderState::Succeeded);
    EXPECT_EQ(currentPage(), page); // the pull opened nothing
}

TEST_F(TicketsListPageTest, AFailedReloadKeepsTheCardsAndSaysWhy)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    double_.addFault("GET", kMyTickets, Fault::withStatus(503, QStringLiteral("down")));
    ASSERT_TRUE(click(QStringLiteral("refreshTickets")));
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    // The toast marks the failure as handled; the cards from the first load have to be there
    // still.
    ASSERT_TRUE(waitUntil([&] { return lastToast() == QStringLiteral("down"); }));
    EXPECT_EQ(rowCount(page), 2);
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
}

// A reload outdated by a newer one says nothing, even while an older
// failure's text is still about; the newest ends the pull.
TEST_F(TicketsListPageTest, AnOutdatedReloadSaysNothing)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString id = ticketId(page, 0);
    // The refused close is there to leave an older failure behind, whose text an outdated reload
    // could show by mistake.
    double_.addFault("POST", closePath(id), Fault::withStatus(400, QStringLiteral("older failure")));
    ASSERT_TRUE(clickClose(page, 0));
    ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    ASSERT_TRUE(waitUntil([&] { return lastToast() == QStringLiteral("older failure"); }));
    // A copy of the toasts so far: comparing against it later catches a new one, even one with the
    // same text.
    const QStringList told = toasts();

    // Two holds, one for the load of the pull and one for that of the app bar.
    double_.addFault("GET", kMyTickets, Fault::held(), 2);
    page->body()->list()->triggerRefresh();
    // The pull's load has to arrive before the button is clicked, so that it is surely the older
    // of the two. The counts include the first load, hence two here and three below.
    ASSERT_TRUE(waitForRequest(kMyTickets, 2));
    ASSERT_TRUE(click(QStringLiteral("refreshTickets")));
    ASSERT_TRUE(waitForRequest(kMyTickets, 3));
    // The pull's load comes back outdated.
    ASSERT_TRUE(double_.releaseHeld());
    // One reply is still awaited, that of the newer load, so the outdated one has been received.
    ASSERT_TRUE(waitUntil([&] { return httpClient().awaitedReplies() == 1; }));
    EXPECT_EQ(toasts(), told);
    // The pull goes on although its own load has come back: an outdated answer does not decide how
    // the refresh ended.
    EXPECT_EQ(page->body()->list()->headerState(), toolkit::RefreshableList::HeaderState::Refreshing);
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);

    // The second release lets the newest load answer, and that ends the pull.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return !page->body()->list()->isRefreshing(); }));
    EXPECT_EQ(page->body()->list()->headerState(), toolkit::RefreshableList::HeaderState::Succeeded);
    EXPECT_EQ(toasts(), told);
    EXPECT_EQ(rowCount(page), 2);
}

// A pull made while a close is on its way: the reload after the close
// outdates the pull's own load, and its end ends the pull, whose header says
// how it went.
TEST_F(TicketsListPageTest, APullOutdatedByTheReloadAfterACloseEndsWithIt)
{
    using Header = toolkit::RefreshableList::HeaderState;
    // With the seeded pending ticket this makes two open ones, one for each case.
    double_.state().addTickets(ServiceState::traderEmail(), 1); // a second open one
    struct Case {
        const char* name;
        // What the reload after the close meets; without a value the double answers it in the
        // normal way.
        std::optional<Fault> reloadFault;
        Header header;
    };
    const Case cases[] = {
        {"answered", std::nullopt, Header::Succeeded},
        {"refused", Fault::withStatus(503, QStringLiteral("tickets are down")), Header::Failed},
    };
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int row = 0;
        while (row < rowCount(page) && actions(page, row).empty()) {
            ++row;
        }
        ASSERT_LT(row, rowCount(page)) << "no open ticket left";
        const QString id = ticketId(page, row);
        // The log and the toasts grow over both cases, so each case measures from where it begins.
        const int loads = requestCount(kMyTickets);
        const QStringList told = toasts();
        double_.addFault("POST", closePath(id), Fault::held());
        ASSERT_TRUE(clickClose(page, row));
        ASSERT_TRUE(click(QStringLiteral("confirmClose")));
        ASSERT_TRUE(waitForRequest(closePath(id)));

        // Faults on a path are used up in the order they were added: this one holds the pull's
        // load, which goes out first, and the one below, if there is one, meets the reload after
        // the close. Swapped, the refusal would hit the pull instead.
        double_.addFault("GET", kMyTickets, Fault::held());
        if (c.reloadFault) {
            double_.addFault("GET", kMyTickets, *c.reloadFault);
        }
        page->body()->list()->triggerRefresh();
        // The pull's load has to be at the double before the close is released, or the reload
        // could overtake it and the pull would not be the outdated one.
        ASSERT_TRUE(waitForRequest(kMyTickets, loads + 1));
        // The close lands first; its reload goes out and answers.
        ASSERT_TRUE(double_.releaseHeld());
        ASSERT_TRUE(waitForRequest(kMyTickets, loads + 2));
        // Close and reload are answered by now, and what is still awaited is the pull's own load.
        ASSERT_TRUE(waitUntil([&] { return httpClient().awaitedReplies() == 1; }));
        // Then the pull's own load, outdated.
        ASSERT_TRUE(double_.releaseHeld());
        ASSERT_TRUE(waitUntil([&] { return httpClient().awaitedReplies() == 0; }));
        ASSERT_TRUE(waitUntil([&] { return !page->body()->list()->isRefreshing(); }));
        EXPECT_EQ(page->body()->list()->headerState(), c.header);
        EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
        // No toast in either case: a reload that fails while a pull is running is told by the
        // header alone.
        EXPECT_EQ(toasts(), told);
        // After a refused reload the card keeps its old status, although the double has closed the
        // ticket. With an answered one it shows closed.
        EXPECT_EQ(cell(page, row, TicketStatusTextRole).toString() == S::current().closed(), !c.reloadFault);
    }
}

TEST_F(TicketsListPageTest, KeyboardAndClicksOpenTheTicketAndEscGoesBack)
{
    TicketsListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString second = ticketId(page, 1);
    QListView* list = view(page);
    list->setFocus();
    // The current row is set without a click, so that it is the Return key that opens the ticket.
    list->setCurrentIndex(row(page, 1));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto* detail = qobject_cast<TicketDetailPage*>(currentPage());
    ASSERT_NE(detail, nullptr);
    // Compared with the id of row 1, which differs from the first row a key press might fall back
    // to.
    EXPECT_EQ(detail->ticketId(), second);

    QTest::keyClick(detail, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return currentPage() == page; }));

    // The same list page is used again after Escape, this time with the mouse and on the other
    // card.
    detail = openTicket(page, 0);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ticketId(), ticketId(page, 0));
}

// The list as the page the app starts at, built before the window shows.
class TicketsListFirstTest : public testing::TicketPageFixture {
protected:
    // Makes the list the page the app starts at, in place of the fixture's own start route.
    QString startRoute() const override { return QStringLiteral("/tickets"); }
    void TearDown() override
    {
        // The language is shared by the whole process and the test leaves it at Chinese, so it is
        // set back for the tests that follow. TearDown also runs after a failed assertion, and the
        // switch is waited for before the base takes the app down.
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
        TicketPageFixture::TearDown();
    }
};

// "New Ticket" floats at the bottom right, as wide as its text asks and
// whole, whether the list was the first page or pushed over another, and
// after a language switch.
TEST_F(TicketsListFirstTest, NewTicketHasOneWidthFirstOrPushed)
{
    // The first page has to be measured first, since the second way leaves it for the profile and
    // pushes a new list on top.
    const struct {
        const char* how;
        std::function<QWidget*()> open;
    } ways[] = {
        {"the first page", [&] { return currentPage(); }},
        {"pushed", [&] {
             go(AppLocations::profile);
             return push(QStringLiteral("/tickets"));
         }},
    };
    std::vector<int> widths;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto* page = qobject_cast<TicketsListPage*>(way.open());
        ASSERT_NE(page, nullptr);
        auto* button = find<QAbstractButton>(QStringLiteral("newTicket"));
        ASSERT_NE(button, nullptr);
        // The size hint is what the text asks for, so an equal size means that the button is
        // neither cut off nor stretched.
        EXPECT_EQ(button->size(), button->sizeHint());
        // The margin goes through the same kind of scaling as the app's other measures, so it need
        // not be 16 pixels.
        const int margin = context().metrics().ri(16);
        // QRect::right() is one less than the true edge. With a margin of 16 and a page 400 wide,
        // right() is 383, and 383 + 1 + 16 = 400. The bottom edge works the same way.
        EXPECT_EQ(button->geometry().right() + 1 + margin, page->width());
        EXPECT_EQ(button->geometry().bottom() + 1 + margin, page->height());
        widths.push_back(button->width());
    }
    EXPECT_EQ(widths.front(), widths.back());

    // Its text in another language asks for another width, and gets it.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("zh"))));
    // Looked up afresh after the switch, so the test does not rely on the earlier button being the
    // one still shown.
    auto* button = find<QAbstractButton>(QStringLiteral("newTicket"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return button->text() == S::current().newTicket(); }));
    // Layout requests are posted, not handled at once; this delivers the waiting ones so that the
    // geometry below belongs to the new text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(button->size(), button->sizeHint());
    // The width has to have changed as well, which shows that the new text really asked for
    // another size.
    EXPECT_NE(button->width(), widths.back());
}

TEST_F(TicketsListPageTest, NewTicketOpensTheForm)
{
    ASSERT_NE(openList(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("newTicket")));
    // The router's location is enough here: the test is about where the button leads, not about
    // the form itself.
    EXPECT_EQ(router().location(), "/submit-ticket");
}

} // namespace
} // namespace veldrun
