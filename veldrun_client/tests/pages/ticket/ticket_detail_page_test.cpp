// The ticket detail against the double: only the page's own ticket is
// shown and acted on, replies, and closing after a confirmation.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/ticket/reply_bar.h"
#include "veldrun_client/src/pages/ticket/reply_list.h"
#include "veldrun_client/src/pages/ticket/ticket_header.h"
#include "veldrun_client/src/provider/ticket_notifier.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/ticket/ticket_page_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// Drives the ticket detail page with clicks and keys against the service double, then checks its
// widgets, the double's request log and the ticket held in ticketProvider. A test starts with the
// tickets list open and the ids of its first two cards stored, so that faults can be put on a
// ticket's own paths. Faults have to be added before the click or key that sends the request.
// Index 0 opens the pending ticket and index 1 the closed one, and back() expects to land on the
// very list page that SetUp opened.
class TicketDetailPageTest : public testing::TicketPageFixture {
protected:
    void SetUp() override
    {
        TicketPageFixture::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failure in the base
        // SetUp has to be asked for here before its results are used.
        ASSERT_FALSE(HasFatalFailure());
        // openList waits until there are rows and no refresh is running, so the ids below can be
        // read from the model at once.
        list = openList();
        ASSERT_NE(list, nullptr);
        // The ids come from the cards and not from constants; just the order, pending first and
        // closed second, is taken from the seeded data.
        answered = ticketId(list, 0);
        closed = ticketId(list, 1);
    }

    // Opens ticket `index` and waits until it is shown.
    TicketDetailPage* openShown(int index)
    {
        // The result is null when the click did not lead to a detail page. The outcome of the wait
        // is not passed on, so a page that never shows its ticket is still returned, and a test
        // that depends on it checks view() or the widgets.
        TicketDetailPage* page = openTicket(list, index);
        if (page != nullptr) {
            waitUntil([&] { return page->view() == TicketDetailPage::View::ticket; });
        }
        return page;
    }
    void back()
    {
        // These assertions end just this helper: the test that called back() records the failure
        // but runs on.
        ASSERT_TRUE(click(QStringLiteral("appBarBack")));
        ASSERT_TRUE(waitUntil([&] { return currentPage() == list; }));
    }
    [[nodiscard]] QString shownTitle() const
    {
        // A missing label gives an empty string, so that a comparison fails with a readable value
        // instead of dereferencing null.
        const auto* title = find<QLabel>(QStringLiteral("ticketTitle"));
        return title != nullptr ? title->text() : QString();
    }
    [[nodiscard]] ReplyList* replies() const { return find<ReplyList>(QStringLiteral("replyList")); }
    [[nodiscard]] QString selectedId() const
    {
        // Reads the shared state and not the widgets, which lets a test tell what the provider
        // holds from what the page shows. Empty means that no ticket is selected.
        const auto& selected = root_->read(ticketProvider).selectedTicket;
        return selected ? QString::fromStdString(selected->id()) : QString();
    }
    // Whether the bubble sits in the left half of its row.
    static bool onLeft(const ReplyRow* row) { return row->bubble()->geometry().center().x() < row->width() / 2; }

    TicketsListPage* list = nullptr;
    QString answered; // pending, one support reply
    QString closed;
};

TEST_F(TicketDetailPageTest, ALateReplyForAnEarlierTicketChangesNothing)
{
    // The delay has to be in place before the click that sends the GET. It keeps the first page in
    // its loading view long enough to be checked and left before the reply comes.
    double_.addFault("GET", detailPath(answered), Fault::delayed(400));
    // openTicket and not openShown, which would wait for the very reply that has to come late.
    TicketDetailPage* first = openTicket(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->view(), TicketDetailPage::View::loading);
    EXPECT_NE(find(QStringLiteral("appBarBack")), nullptr);
    back();

    TicketDetailPage* second = openShown(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->view(), TicketDetailPage::View::ticket);
    EXPECT_EQ(shownTitle(), "Add more minute kinds");
    // The earlier ticket's reply arrives late and is ignored.
    ASSERT_TRUE(waitForRequest(detailPath(answered)));
    // Without this wait the checks below could pass just because the late reply had not been
    // handled yet.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(second->view(), TicketDetailPage::View::ticket);
    EXPECT_EQ(shownTitle(), "Add more minute kinds");
    // The provider has to ignore the late reply as well: a page showing the right title over the
    // wrong selected ticket would send replies and closes to the wrong one.
    EXPECT_EQ(selectedId(), closed);
}

TEST_F(TicketDetailPageTest, AFailedLoadShowsLoadingFailedAndNothingOfTheEarlierTicket)
{
    ASSERT_NE(openShown(0), nullptr);
    back();
    // The ticket stays selected in the provider after its page is left. This is the state the test
    // needs: the next page fails to load while another ticket is still held.
    ASSERT_EQ(selectedId(), answered);

    double_.addFault("GET", detailPath(closed), Fault::withStatus(503, QStringLiteral("down")));
    TicketDetailPage* page = openTicket(list, 1);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->view() == TicketDetailPage::View::failed; }));
    // The page's own words over the service's.
    auto* failure = find<FailureView>(QStringLiteral("pageFailure"));
    ASSERT_NE(failure, nullptr);
    // The failure view keeps the service's message alone, while the label below it puts the page's
    // own text first and the message on a second line.
    EXPECT_EQ(failure->text(), "down");
    EXPECT_EQ(find<EmptyWidget>(QStringLiteral("pageFailureText"))->text(), S::current().loadingFailed() + "\ndown");
    EXPECT_NE(find(QStringLiteral("appBarBack")), nullptr);
    // The widgets that show or act on a ticket have to be absent here, as they would work on the
    // ticket still held from before.
    EXPECT_EQ(find(QStringLiteral("closeTicket")), nullptr);
    EXPECT_EQ(find(QStringLiteral("replyBar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("ticketHeader")), nullptr);
    // Enter in the page sends nothing for the held ticket.
    QTest::keyClick(page, Qt::Key_Return);
    // A request set off by the key is asynchronous, so the zero counts mean something only after
    // the replies are in. They are taken on the earlier ticket's paths, since that is the one
    // still selected.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(replyPath(answered)), 0);
    EXPECT_EQ(requestCount(closePath(answered)), 0);
    back();
}

TEST_F(TicketDetailPageTest, HeaderAndBubblesBySender)
{
    // Added to the double before the page loads, so that one GET brings both replies: the seeded
    // one and this one make the two counted below.
    double_.state().addAdminReply(answered, QStringLiteral("Fixed in the next version."));
    TicketDetailPage* page = openShown(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("ticketTag"))->text(), "BUG");
    EXPECT_EQ(shownTitle(), "Chart does not show volume");
    EXPECT_EQ(find<QLabel>(QStringLiteral("ticketContent"))->text(),
              "After switching to the dark theme the volume bars disappeared.");
    EXPECT_TRUE(find<QLabel>(QStringLiteral("ticketCreated"))->text().startsWith("Created at: "));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appBarTitle"))->text(), S::current().ticketDetail());
    // From here on this local hides the fixture's list, which is the tickets list page.
    ReplyList* list = replies();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->replyCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const ReplyRow* row = list->row(i);
        EXPECT_TRUE(row->isAdmin());
        EXPECT_EQ(row->sender()->text(), S::current().customerSupport());
        EXPECT_TRUE(onLeft(row));
        // The product is taken before the division, so a width of 390 gives 1170 / 4 = 292 as the
        // limit.
        EXPECT_LE(row->bubble()->width(), app->width() * 3 / 4);
    }
    EXPECT_EQ(list->row(1)->bubble()->text(), "Fixed in the next version.");
    EXPECT_FALSE(list->waitingText()->isVisible());
}

TEST_F(TicketDetailPageTest, AClosedTicketWithoutRepliesHasNoInputNoCloseAndAnEmptyContentLine)
{
    TicketDetailPage* page = openShown(1);
    ASSERT_NE(page, nullptr);
    // A closed ticket has these controls left out altogether, not just disabled, so the lookup by
    // name has to find nothing.
    EXPECT_EQ(find(QStringLiteral("replyBar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("closeTicket")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("ticketTag"))->text(), "SUGGESTION");
    EXPECT_EQ(find<QLabel>(QStringLiteral("ticketContent"))->text(), "");
    EXPECT_NE(find<QLabel>(QStringLiteral("ticketContent")), nullptr);
    ASSERT_NE(find<QLabel>(QStringLiteral("noReplies")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("noReplies"))->text(), S::current().noReplies());
}

TEST_F(TicketDetailPageTest, RepliesAreTrimmedSentAndShownOnTheRight)
{
    TicketDetailPage* page = openShown(0);
    ASSERT_NE(page, nullptr);
    auto* bar = find<ReplyBar>(QStringLiteral("replyBar"));
    ASSERT_NE(bar, nullptr);

    // Only spaces: nothing is sent, no spinner.
    ASSERT_TRUE(type(bar->edit(), QStringLiteral("   ")));
    ASSERT_TRUE(click(QStringLiteral("sendReply")));
    // Sending turns the spinner on at once, as the second half of this test shows, so a hidden one
    // right after the click means that no send began.
    EXPECT_FALSE(bar->spinner()->isVisible());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(replyPath(answered)), 0);

    // Typing adds to what is there, so the three spaces have to go before the next text.
    bar->edit()->clear();
    // Holds the reply back long enough for the spinner and the hidden send button to be seen right
    // after the key.
    double_.addFault("POST", replyPath(answered), Fault::delayed(200));
    ASSERT_TRUE(type(bar->edit(), QStringLiteral(" Hi ")));
    QTest::keyClick(bar->edit(), Qt::Key_Return); // Enter sends
    EXPECT_TRUE(bar->spinner()->isVisible());
    EXPECT_FALSE(bar->sendButton()->isVisible());
    ASSERT_TRUE(waitForRequest(replyPath(answered)));
    // The text travels as a query value and is trimmed on the way: " Hi " arrives as "Hi".
    EXPECT_EQ(double_.lastRequestTo(replyPath(answered))->queryValue(QStringLiteral("content")), "Hi");
    // One seeded reply and the new one make two, which puts the user's own at row 1.
    ASSERT_TRUE(waitUntil([&] { return replies()->replyCount() == 2; }));
    EXPECT_EQ(bar->edit()->toPlainText(), "");
    EXPECT_FALSE(bar->spinner()->isVisible());
    const ReplyRow* mine = replies()->row(1);
    EXPECT_FALSE(mine->isAdmin());
    EXPECT_EQ(mine->sender()->text(), S::current().myReply());
    EXPECT_EQ(mine->bubble()->text(), "Hi");
    EXPECT_FALSE(onLeft(mine));
}

TEST_F(TicketDetailPageTest, ARefusedReplyKeepsTheText)
{
    ASSERT_NE(openShown(0), nullptr);
    auto* bar = find<ReplyBar>(QStringLiteral("replyBar"));
    ASSERT_NE(bar, nullptr);
    double_.addFault("POST", replyPath(answered), Fault::withStatus(400, QStringLiteral("Ticket is closed")));
    ASSERT_TRUE(type(bar->edit(), QStringLiteral("Still broken")));
    ASSERT_TRUE(click(QStringLiteral("sendReply")));
    ASSERT_TRUE(waitForRequest(replyPath(answered)));
    // The request reaching the double does not mean that its answer was handled; the end of
    // isSending does.
    ASSERT_TRUE(waitUntil([&] { return !bar->isSending(); }));
    EXPECT_EQ(bar->edit()->toPlainText(), "Still broken");
    EXPECT_TRUE(bar->sendButton()->isVisible());
    // Still the seeded reply alone: a refused text is not left behind as a bubble.
    EXPECT_EQ(replies()->replyCount(), 1);
}

TEST_F(TicketDetailPageTest, AHeldEnterSendsOnceAndShiftEnterStartsANewLine)
{
    ASSERT_NE(openShown(0), nullptr);
    auto* bar = find<ReplyBar>(QStringLiteral("replyBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(type(bar->edit(), QStringLiteral("Still")));
    QTest::keyClick(bar->edit(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(type(bar->edit(), QStringLiteral("broken")));
    EXPECT_EQ(bar->edit()->toPlainText(), "Still\nbroken");
    EXPECT_EQ(requestCount(replyPath(answered)), 0);

    // Refused, the text stays: the key's repeats send nothing more.
    double_.addFault("POST", replyPath(answered), Fault::withStatus(400, QStringLiteral("Ticket is closed")), 5);
    // The key goes in through the window because keyClick cannot mark an event as an auto-repeat.
    // Qt passes it on to the focused widget. The handle is null until the native window exists.
    QWindow* window = bar->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The last argument is the auto-repeat flag; this first press is a real one and is the one
    // that sends.
    QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    ASSERT_TRUE(waitForRequest(replyPath(answered)));
    // Each round waits for sending to end first, so a repeat cannot be held back merely by a reply
    // still on its way. The first press and three repeats could send four times at most, which the
    // five refusals cover, so the text would stay there to be sent again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitUntil([&] { return !bar->isSending(); }));
        QTest::simulateEvent(window, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QTest::simulateEvent(window, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::processEvents();
    }
    // The real release, not flagged as a repeat, ends the held key.
    QTest::simulateEvent(window, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
    ASSERT_TRUE(waitUntil([&] { return !bar->isSending(); }));
    EXPECT_EQ(requestCount(replyPath(answered)), 1);
    EXPECT_EQ(bar->edit()->toPlainText(), "Still\nbroken");
}

TEST_F(TicketDetailPageTest, ConfirmedCloseGoesBackToTheListShowingClosed)
{
    TicketDetailPage* page = openShown(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(QStringLiteral("closeTicket")));
    ASSERT_NE(find(QStringLiteral("alertDialog")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("alertTitle"))->text(), S::current().confirmCloseTicket());
    EXPECT_EQ(find<QLabel>(QStringLiteral("alertContent"))->text(), S::current().closeTicketNote());
    ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    ASSERT_TRUE(waitForRequest(closePath(answered)));
    // The request, the return to the list, the end of the dialog and the new status on the card
    // are waited for one by one, since they need not come in the same turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return currentPage() == list; }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return cell(list, 0, TicketStatusTextRole).toString() == S::current().closed(); }));
    EXPECT_TRUE(actions(list, 0).empty());
}

TEST_F(TicketDetailPageTest, ARefusedCloseKeepsTheDialog)
{
    TicketDetailPage* page = openShown(0);
    ASSERT_NE(page, nullptr);
    double_.addFault("POST", closePath(answered), Fault::withStatus(400, QStringLiteral("Ticket is already closed")));
    ASSERT_TRUE(click(QStringLiteral("closeTicket")));
    ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    ASSERT_TRUE(waitForRequest(closePath(answered)));
    // The button is looked up once and the same one is then watched: its being enabled is taken as
    // the end of the refused close, after which the dialog has to be there still.
    auto* confirm = find<QAbstractButton>(QStringLiteral("confirmClose"));
    ASSERT_TRUE(waitUntil([&] { return confirm != nullptr && confirm->isEnabled(); }));
    EXPECT_NE(find(QStringLiteral("alertDialog")), nullptr);
    EXPECT_EQ(currentPage(), page);

    ASSERT_TRUE(click(QStringLiteral("cancelClose")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    EXPECT_EQ(currentPage(), page);
    // Not closed: Close asks again.
    ASSERT_TRUE(click(QStringLiteral("closeTicket")));
    EXPECT_NE(find(QStringLiteral("alertDialog")), nullptr);
}

// While its close is on its way the ticket's Close takes no press: the
// question dismissed meanwhile and the Close pressed again sends no second
// close. A refused close lets it be asked again (above).
TEST_F(TicketDetailPageTest, ACloseOnItsWayTakesNoSecondPress)
{
    TicketDetailPage* page = openShown(0);
    ASSERT_NE(page, nullptr);
    double_.addFault("POST", closePath(answered), Fault::held());
    ASSERT_TRUE(click(QStringLiteral("closeTicket")));
    ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    // A held reply shows that the close has reached the double and is unanswered, so what follows
    // happens while it is on its way.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    // Escape takes away the question but not the request behind it.
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("alertDialog")) == nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("closeTicket")));
    // The press may be ignored or may bring the question up again; both are allowed. What counts
    // is the number of closes sent, so the question is confirmed if it is there.
    if (find(QStringLiteral("alertDialog")) != nullptr) {
        ASSERT_TRUE(click(QStringLiteral("confirmClose")));
    }
    ASSERT_TRUE(double_.releaseHeld());
    // A second close would be in the double's log once every reply is in.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(closePath(answered)), 1);
}

TEST_F(TicketDetailPageTest, WithoutATicketTheRouteSaysSo)
{
    // The route is pushed without a ticket, which has to give a page with a message and not a null
    // widget.
    QWidget* page = push(QStringLiteral("/ticket-detail"));
    ASSERT_NE(page, nullptr);
    bool found = false;
    // The labels are searched by their text, and one match among them is enough.
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        found = found || label->text() == QStringLiteral("参数错误");
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace veldrun
