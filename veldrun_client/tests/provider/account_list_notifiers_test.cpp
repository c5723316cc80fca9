// Tickets, watchlist and invited users against the service double.
#include "testing/test_main/wait_until.h"
#include "veldrun_client/src/provider/referral_notifier.h"
#include "veldrun_client/src/provider/ticket_notifier.h"
#include "veldrun_client/src/provider/watchlist_notifier.h"
#include "veldrun_client/tests/support/signed_in_fixture.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veldrun::account_list_notifiers_test {

using service_double::Fault;
using testing::finish;

// Joined with further segments below for the list, detail, reply, close and create requests, so
// faults and request counts use the same address as the notifier's calls.
const QString kTickets = QStringLiteral("/api/v1/tickets");

using TicketNotifierTest = testing::WatchedNotifierFixture<TicketNotifier, ticketProvider>;

// The double serves two tickets by itself, so the first load fills the list. The second load is
// answered with a scripted 503 and may change the message and the flag, but not the tickets
// already shown.
TEST_F(TicketNotifierTest, ListLoadsFirstPageAndFailureKeepsIt)
{
    finish(notifier().getMyTickets());
    ASSERT_EQ(state().tickets.size(), 2u);
    EXPECT_EQ(state().total, 2);
    EXPECT_FALSE(state().isLoading);
    // The double records what it was asked, which makes the paging visible: a call without
    // arguments asks for page 1 with size 10.
    const auto request = double_.lastRequestTo(kTickets + QStringLiteral("/my-tickets"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->queryValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(request->queryValue(QStringLiteral("size")), QStringLiteral("10"));

    // Scripted after the first load so that it meets the second one. A fault added without a count
    // answers one matching request, and later requests get the double's own reply again.
    double_.addFault("GET", kTickets + QStringLiteral("/my-tickets"), Fault::withStatus(503, "down"));
    finish(notifier().getMyTickets());
    EXPECT_EQ(state().tickets.size(), 2u);
    EXPECT_EQ(state().errorMessage, "down");
    EXPECT_FALSE(state().isLoading);
}

// A detail carries the replies that a list entry lacks. When the ticket is listed, its entry is
// swapped for the detail and keeps its place; when it is not, the detail goes into selectedTicket
// and the list stays as it was.
TEST_F(TicketNotifierTest, DetailReplacesTheMatchingEntryAndNeverAppends)
{
    // Not in the (empty) list: selected, list unchanged.
    finish(notifier().getMyTickets());
    // A copy, because the state's list changes once the detail is in, and the untouched last entry
    // is compared with this one afterwards.
    const std::vector<TicketModel> listed = state().tickets;
    const QString answeredId = QString::fromStdString(listed.front().id());
    EXPECT_FALSE(listed.front().replies().has_value());

    // A second notifier, apart from the fixture's, has loaded no list. It covers the case of a
    // detail whose ticket is not listed, where appending the ticket would be the mistake.
    auto fresh = std::make_unique<TicketNotifier>();
    finish(fresh->getTicketDetail(answeredId));
    EXPECT_TRUE(fresh->state().tickets.empty());
    ASSERT_TRUE(fresh->state().selectedTicket);
    EXPECT_EQ(fresh->state().selectedTicket->id(), answeredId.toStdString());

    finish(notifier().getTicketDetail(answeredId));
    ASSERT_EQ(state().tickets.size(), 2u);
    EXPECT_TRUE(state().tickets.front().replies().has_value());
    EXPECT_EQ(state().tickets.front(), *state().selectedTicket);
    EXPECT_EQ(state().tickets.back(), listed.back());

    // A failed detail leaves the earlier selection in place, so selectedTicket still holds the
    // ticket that was answered before; the failure shows in errorMessage.
    finish(notifier().getTicketDetail(QStringLiteral("no-such-ticket")));
    EXPECT_EQ(state().errorMessage, "Ticket not found");
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(state().selectedTicket->id(), answeredId.toStdString());
}

// Two details overlap and their replies come in the wrong order. The selection must follow the
// order of the calls, not the order of the replies.
TEST_F(TicketNotifierTest, NewestDetailWinsAndTheListKeepsItsOwnFlag)
{
    finish(notifier().getMyTickets());
    ASSERT_EQ(state().tickets.size(), 2u);
    const QString older = QString::fromStdString(state().tickets.front().id());
    const QString newer = QString::fromStdString(state().tickets.back().id());
    // The fault names the older ticket's own address, so the newer detail is answered at once
    // while the older one takes 300 ms.
    double_.addFault("GET", kTickets + QLatin1Char('/') + older, Fault::delayed(300));
    // The flag is checked before the event loop is run again, so the call itself must raise it, up
    // to its first wait. The list's flag stays down because a detail load has a flag of its own.
    auto slow = notifier().getTicketDetail(older);
    EXPECT_TRUE(state().isDetailLoading);
    EXPECT_FALSE(state().isLoading);
    finish(notifier().getTicketDetail(newer));
    // Finished last on purpose: at this point the older reply has come in after the newer one and
    // must not have replaced the selection.
    finish(std::move(slow));
    ASSERT_TRUE(state().selectedTicket);
    EXPECT_EQ(state().selectedTicket->id(), newer.toStdString());
    EXPECT_FALSE(state().isDetailLoading);

    // A list load meanwhile leaves the detail flag alone, and the other way.
    double_.addFault("GET", kTickets + QLatin1Char('/') + newer, Fault::delayed(300));
    // The list load below has to finish within these 300 ms for the check after it to say
    // something: the detail is then still on its way, and the end of the list load must not lower
    // its flag.
    auto detail = notifier().getTicketDetail(newer);
    finish(notifier().getMyTickets());
    EXPECT_TRUE(state().isDetailLoading);
    finish(std::move(detail));
    EXPECT_FALSE(state().isDetailLoading);
}

// Covers a reply with no ticket selected, one to the selected ticket, and one the service refuses.
// The outcome's failure text tells them apart: empty, none, and the service's own words.
TEST_F(TicketNotifierTest, ReplyPostsAndReloadsOnlyTheSelectedTicket)
{
    finish(notifier().getMyTickets());
    const QString id = QString::fromStdString(state().tickets.front().id());
    const QString replyPath = kTickets + QLatin1Char('/') + id + QStringLiteral("/reply");

    // No ticket selected: the reply is posted, the answer is false.
    // No ticket to show it on.
    EXPECT_EQ(finish(notifier().replyTicket(QStringLiteral("first"), id)).failure, std::optional<QString>(QString()));
    // The post reached the service although the outcome is a failure with an empty text. A caller
    // must not take that outcome as proof that the reply was not stored.
    EXPECT_EQ(double_.requestsTo(replyPath).size(), 1u);
    EXPECT_FALSE(state().selectedTicket);

    finish(notifier().getTicketDetail(id));
    // Taken after the detail load, since replies() holds a value only once the detail has come;
    // without that load the dereference would have nothing to read.
    const std::size_t before = state().selectedTicket->replies()->size();
    EXPECT_TRUE(finish(notifier().replyTicket(QStringLiteral("second"), id)).succeeded());
    // The first request to this address is the detail load above, the second the reload that
    // follows the reply. The post itself has another address and does not count here.
    ASSERT_TRUE(double_.waitForRequests(kTickets + QLatin1Char('/') + id, 2));
    // Waits rather than checks at once, because the reloaded ticket may be put into the state a
    // little after its request was recorded.
    EXPECT_TRUE(testing::waitUntil([&] { return state().selectedTicket->replies()->size() == before + 1; }));
    EXPECT_EQ(state().selectedTicket->replies()->back().content(), "second");

    // The star stands in for the ticket's id, so the fault matches a reply to whichever ticket is
    // posted to.
    double_.addFault("POST", kTickets + QStringLiteral("/*/reply"), Fault::withStatus(400, "Ticket is closed"));
    EXPECT_EQ(finish(notifier().replyTicket(QStringLiteral("third"), id)).failure,
              std::optional<QString>(QStringLiteral("Ticket is closed")));
}

// No list is loaded beforehand, so whatever appears in the state was brought by the reloads that
// createTicket and closeTicket start.
TEST_F(TicketNotifierTest, CreateAndCloseReloadTheList)
{
    EXPECT_TRUE(finish(notifier().createTicket(TicketCategory::payment, QStringLiteral("Charged twice"),
                                               QStringLiteral("Billing")))
                    .succeeded());
    // Three is the double's two tickets plus the new one. The flag is part of the condition so
    // that the checks below read a list whose load has ended.
    ASSERT_TRUE(testing::waitUntil([&] { return state().tickets.size() == 3u && !state().isLoading; }));
    EXPECT_EQ(state().total, 3);

    // The new ticket is expected at the front. It is copied because closing it reloads the list
    // while its id is still needed for the second close.
    const TicketModel open = state().tickets.front();
    EXPECT_EQ(open.title(), "Billing");
    EXPECT_TRUE(finish(notifier().closeTicket(QString::fromStdString(open.id()))).succeeded());
    EXPECT_TRUE(testing::waitUntil([&] { return state().tickets.front().status() == TicketStatus::closed; }));
    // Closing the same ticket again is refused by the service, and the refusal must reach the
    // caller as a failure instead of passing as done.
    EXPECT_TRUE(finish(notifier().closeTicket(QString::fromStdString(open.id()))).failure.has_value());

    double_.addFault("POST", kTickets + QStringLiteral("/create"), Fault::withStatus(500, "cannot store"));
    EXPECT_EQ(finish(notifier().createTicket(TicketCategory::bug, QStringLiteral("x"), QStringLiteral("y"))).failure,
              std::optional<QString>(QStringLiteral("cannot store")));
    EXPECT_EQ(state().errorMessage, "cannot store");
    EXPECT_FALSE(state().isLoading);
}

// A filed ticket is answered once the list's reload has ended, also when
// that reload fails; a refused one leaves the list's own load and its flag
// alone.
TEST_F(TicketNotifierTest, CreateAnswersOnceTheListReloadedAndLeavesTheListsLoadAlone)
{
    const QString myTickets = kTickets + QStringLiteral("/my-tickets");
    // Held before the ticket is filed, so the reload that createTicket starts is the request that
    // gets stuck. This opens the moment between the stored ticket and the reloaded list to
    // inspection.
    double_.addFault("GET", myTickets, Fault::held());
    auto create =
        notifier().createTicket(TicketCategory::payment, QStringLiteral("Charged twice"), QStringLiteral("Billing"));
    ASSERT_TRUE(double_.waitForRequests(myTickets));
    // The list has been asked for, so the post is already answered; the caller still has to wait,
    // since the new ticket would not be in the list yet.
    EXPECT_FALSE(create.isReady()) << "answered before the reload";
    EXPECT_TRUE(state().isLoading) << "the reload is on its way";
    EXPECT_EQ(state().tickets.size(), 0u);
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(finish(std::move(create)).succeeded());
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(state().tickets.size(), 3u);

    // The ticket counts as filed even though the reload fails. The service now has four tickets
    // (two of its own and two created), but the state keeps the three from the last good load and
    // shows the reload's text.
    double_.addFault("GET", myTickets, Fault::withStatus(503, "down"));
    EXPECT_TRUE(finish(notifier().createTicket(TicketCategory::bug, QStringLiteral("x"), QStringLiteral("y"))).succeeded());
    EXPECT_EQ(state().errorMessage, "down");
    EXPECT_EQ(state().tickets.size(), 3u);

    // Now a plain list load is stuck while a create is refused. The refusal sets its message but
    // must neither lower the flag, which belongs to the load, nor make that load outdated.
    double_.addFault("GET", myTickets, Fault::held());
    auto load = notifier().getMyTickets();
    ASSERT_TRUE(double_.waitForRequests(myTickets, 2));
    double_.addFault("POST", kTickets + QStringLiteral("/create"), Fault::withStatus(500, "cannot store"));
    EXPECT_FALSE(finish(notifier().createTicket(TicketCategory::bug, QStringLiteral("x"), QStringLiteral("y"))).succeeded());
    EXPECT_EQ(state().errorMessage, "cannot store");
    EXPECT_TRUE(state().isLoading) << "the list still loads";
    ASSERT_TRUE(double_.releaseHeld());
    // Success here shows that the refused create did not count as a newer list load.
    EXPECT_TRUE(finish(std::move(load)).succeeded());
    EXPECT_FALSE(state().isLoading);
}

// Each list load answers for itself: an outdated one says nothing (not the
// text an older failure left), the newest its own failure.
TEST_F(TicketNotifierTest, EachListLoadAnswersForItself)
{
    const QString myTickets = kTickets + QStringLiteral("/my-tickets");
    // Leaves a known text in errorMessage. A load that answered with the state's message instead
    // of its own outcome would hand this text on and be caught below.
    double_.addFault("POST", kTickets + QStringLiteral("/*/close"), Fault::withStatus(400, "older failure"));
    EXPECT_FALSE(finish(notifier().closeTicket(QStringLiteral("t1"))).succeeded());
    ASSERT_EQ(state().errorMessage, "older failure");

    // Faults for one address are used up in the order they were added: the older load gets the
    // plain held reply, the newer one the held 503.
    double_.addFault("GET", myTickets, Fault::held());
    double_.addFault("GET", myTickets, Fault::withStatus(503, "down").hold());
    auto older = notifier().getMyTickets();
    // The first request has to be in before the second is sent; otherwise the two could swap their
    // scripted replies.
    ASSERT_TRUE(double_.waitForRequests(myTickets, 1));
    auto newer = notifier().getMyTickets();
    ASSERT_TRUE(double_.waitForRequests(myTickets, 2));
    // Lets one held reply go, the older one. The newer stays stuck, which is why isLoading is
    // still expected to be up after the older load has ended.
    ASSERT_TRUE(double_.releaseHeld());
    const LoadOutcome outdated = finish(std::move(older));
    // Being outdated is not a failure: the outcome carries no text, although errorMessage may
    // still hold an older one. A caller should look at outdated before it treats a load without
    // success as an error.
    EXPECT_TRUE(outdated.outdated);
    EXPECT_FALSE(outdated.failure.has_value());
    EXPECT_TRUE(state().isLoading);
    ASSERT_TRUE(double_.releaseHeld());
    const LoadOutcome failed = finish(std::move(newer));
    EXPECT_FALSE(failed.outdated);
    EXPECT_EQ(failed.failure, std::optional<QString>(QStringLiteral("down")));
    EXPECT_FALSE(state().isLoading);

    // Both scripted replies are used up, so this load gets the double's own list and shows that
    // neither the outdated nor the failed load blocks a later one.
    EXPECT_TRUE(finish(notifier().getMyTickets()).succeeded());
    EXPECT_EQ(state().tickets.size(), 2u);
}

// A load's flag follows the newest load of its kind: an older one still on
// its way when the newest answers holds it up no longer, and changes nothing
// when it comes.
TEST_F(TicketNotifierTest, AnOlderLoadAnsweringLastHoldsNoFlagUpAndChangesNothing)
{
    finish(notifier().getMyTickets());
    ASSERT_EQ(state().tickets.size(), 2u);
    const QString first = QString::fromStdString(state().tickets.front().id());
    const QString second = QString::fromStdString(state().tickets.back().id());
    // One row for a kind of load. The loads are functions rather than tasks because calling a
    // notifier method starts its request, and the held fault has to be in place first.
    struct Case {
        const char* name;
        QString olderPath;
        std::function<QCoro::Task<LoadOutcome>()> older;
        std::function<QCoro::Task<LoadOutcome>()> newer;
        std::function<bool(const TicketState&)> flag;
        std::function<bool(const TicketState&)> showsNewest;
    };
    // The list row leaves the state without tickets, so the detail row depends on the two ids that
    // were copied out above and not on the list.
    const Case cases[] = {
        {"list", kTickets + QStringLiteral("/my-tickets"), [&] { return notifier().getMyTickets(); },
         [&] {
             // The empty page tells the replies apart: the older request brings the two tickets,
             // the newer none. It is scripted here, once the older request has taken the held
             // fault at the same address.
             double_.addFault("GET", kTickets + QStringLiteral("/my-tickets"),
                              Fault::rawBody(R"({"items": [], "page": 1, "size": 10, "total": 0})"));
             return notifier().getMyTickets();
         },
         [](const TicketState& s) { return s.isLoading; }, [](const TicketState& s) { return s.tickets.empty(); }},
        {"detail", kTickets + QLatin1Char('/') + first, [&] { return notifier().getTicketDetail(first); },
         [&] { return notifier().getTicketDetail(second); }, [](const TicketState& s) { return s.isDetailLoading; },
         [&](const TicketState& s) { return s.selectedTicket && s.selectedTicket->id() == second.toStdString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts what was asked before, as the rows start from different numbers: the list was
        // loaded once above, so that row waits for request 2, while the detail row waits for
        // request 1.
        const int asked = static_cast<int>(double_.requestsTo(c.olderPath).size());
        double_.addFault("GET", c.olderPath, Fault::held());
        auto older = c.older();
        // Without this wait the newer list load could reach the double first and take the held
        // reply, which would turn the order under test around.
        ASSERT_TRUE(double_.waitForRequests(c.olderPath, asked + 1));
        EXPECT_TRUE(finish(c.newer()).succeeded());
        EXPECT_FALSE(c.flag(state())) << "the newest load has answered";
        EXPECT_TRUE(c.showsNewest(state()));
        // Released after the newest result was checked, so the checks that follow see what the
        // late reply does to a state that is already settled.
        ASSERT_TRUE(double_.releaseHeld());
        EXPECT_TRUE(finish(std::move(older)).outdated);
        EXPECT_FALSE(c.flag(state()));
        EXPECT_TRUE(c.showsNewest(state()));
    }
}

TEST_F(TicketNotifierTest, ReleasedWhileWaitingAnswersOutdatedAndStopsThere)
{
    // The delay keeps the post unanswered while the fixture's watch is dropped on the next line.
    double_.addFault("POST", kTickets + QStringLiteral("/create"), Fault::delayed(200));
    auto pending = notifier().createTicket(TicketCategory::other, QStringLiteral("late"), QStringLiteral("late"));
    // From here the provider is no longer watched, with createTicket still waiting for its answer.
    // It must end as outdated and must not go on to its usual next step, the reload of the list.
    watch.reset();
    EXPECT_TRUE(finish(std::move(pending)).outdated);
    EXPECT_TRUE(double_.requestsTo(kTickets + QStringLiteral("/my-tickets")).empty());
}

using WatchlistNotifierTest = testing::WatchedNotifierFixture<WatchlistNotifier, watchlistProvider>;

// Used for scripting faults and for counting reloads; adding and removing a stock do not show up
// under this address.
const QString kWatchlistPath = QStringLiteral("/api/v1/watchlist/list");

TEST_F(WatchlistNotifierTest, LoadsTheListAndKeepsItOnFailure)
{
    finish(notifier().getWatchlist());
    ASSERT_EQ(state().watchlist.size(), 3u);
    EXPECT_EQ(state().watchlist.front().tsCode(), "688111.VX");  // newest first
    EXPECT_FALSE(state().isLoading);

    // The reply arrives but cannot be read, because ts_code is a number where the model holds
    // text. An unreadable reply has to behave like a failed request: list kept, message set, flag
    // down.
    double_.addFault("GET", kWatchlistPath, Fault::rawBody(R"([{"ts_code": 5}])"));
    finish(notifier().getWatchlist());
    EXPECT_EQ(state().watchlist.size(), 3u);
    EXPECT_FALSE(state().errorMessage.isEmpty());
    EXPECT_FALSE(state().isLoading);
}

// Adding answers with a plain yes or no. A page that wants to show the new stock has to load the
// list itself.
TEST_F(WatchlistNotifierTest, AddLeavesTheStateAlone)
{
    // Set up before the first call, so that a change signal from the accepted add or from the
    // refused one would be counted.
    QSignalSpy changes(&notifier(), &toolkit::NotifierBase::changed);
    EXPECT_TRUE(finish(notifier().addWatchlist(QStringLiteral("600103.VX"))));
    EXPECT_FALSE(finish(notifier().addWatchlist(QStringLiteral("600103.VX"))));  // already there
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(state().watchlist.empty());
}

TEST_F(WatchlistNotifierTest, RemoveWithRefreshReloadsWhateverTheOutcome)
{
    // refresh is what the caller asks for, removed the answer it should get, and reloads the
    // number of list requests that should follow.
    struct Case {
        const char* name;
        QString code;
        bool refresh;
        bool removed;
        std::size_t reloads;
    };
    // The rows share one double and build on each other: the first two take one stock each out of
    // three, which leaves 688111.VX. The last asks for a stock that is not there and still
    // reloads.
    const Case cases[] = {
        {"removed, no refresh", QStringLiteral("600101.VX"), false, true, 0},
        {"removed, refresh", QStringLiteral("000106.VX"), true, true, 1},
        {"not listed, refresh", QStringLiteral("600103.VX"), true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh for the row, so reloads is the row's own number and not a
        // running total.
        double_.clearRequests();
        EXPECT_EQ(finish(notifier().removeWatchlist(c.code, c.refresh)), c.removed);
        // Counted right after the answer, so a reload has to be on its way by the time
        // removeWatchlist answers.
        EXPECT_EQ(double_.requestsTo(kWatchlistPath).size(), c.reloads);
    }
    // The list was not loaded before the rows, and the first row asks for no reload; these
    // contents come from the reloads of the later rows.
    ASSERT_EQ(state().watchlist.size(), 1u);
    EXPECT_EQ(state().watchlist.front().tsCode(), "688111.VX");
}

TEST_F(WatchlistNotifierTest, AReloadBegunBeforeAChangeNeverUndoesIt)
{
    // Reads the state at the time of the call, so the same helper can be used after both rounds.
    const auto listed = [&](const char* code) {
        for (const WatchlistModel& stock : state().watchlist) {
            if (stock.tsCode() == code) {
                return true;
            }
        }
        return false;
    };
    // A reload runs while the page removes a stock (and reloads), or while
    // another page removes one (no reload of its own); the early reply,
    // still holding the stock, comes last.
    for (const bool refresh : {true, false}) {
        SCOPED_TRACE(refresh ? "removed with a reload" : "removed elsewhere");
        const char* code = refresh ? "600101.VX" : "000106.VX";
        // A running count, since the double keeps its record across the two rounds; the wait below
        // looks for one request more than this.
        const std::size_t loads = double_.requestsTo(kWatchlistPath).size();
        double_.addFault("GET", kWatchlistPath, Fault::delayed(400));
        auto early = notifier().getWatchlist();
        // The early load must have reached the service before the stock is removed. Sent later, it
        // would no longer carry the stock and the check would prove nothing.
        ASSERT_TRUE(testing::waitUntil([&] { return double_.requestsTo(kWatchlistPath).size() == loads + 1; }));
        EXPECT_TRUE(finish(notifier().removeWatchlist(QString::fromLatin1(code), refresh)));
        finish(std::move(early));
        // The end of the early task need not be the end of loading, so the flag is waited for
        // before the list is judged.
        ASSERT_TRUE(testing::waitUntil([&] { return !state().isLoading; }));
        EXPECT_FALSE(listed(code));
        // Guards the check before it: an empty list would also lack the removed stock, so one that
        // was not removed must be there.
        EXPECT_TRUE(listed("688111.VX"));
    }
}

TEST_F(WatchlistNotifierTest, LoadingLastsUntilTheNewestLoadAnswers)
{
    // The first load is answered after 1 ms with the double's three stocks, the second after 300
    // ms with an empty list. Between the two, stocks in the state would mean that the outdated
    // reply was shown.
    double_.addFault("GET", kWatchlistPath, Fault::delayed(1));
    double_.addFault("GET", kWatchlistPath, Fault::rawBody("[]").delay(300));
    auto first = notifier().getWatchlist();
    auto second = notifier().getWatchlist();
    finish(std::move(first));
    EXPECT_TRUE(state().isLoading);
    EXPECT_TRUE(state().watchlist.empty()) << "the older reply is not shown";
    finish(std::move(second));
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(state().watchlist.empty());
    EXPECT_TRUE(state().errorMessage.isEmpty());
}

// Loading follows the newest load: an older one stalled on its way holds
// nothing up, and changes nothing when it comes at last.
TEST_F(WatchlistNotifierTest, AnOlderLoadAnsweringLastHoldsNothingUpAndChangesNothing)
{
    double_.addFault("GET", kWatchlistPath, Fault::held());
    auto older = notifier().getWatchlist();
    ASSERT_TRUE(double_.waitForRequests(kWatchlistPath));
    // Added once the older request has taken the held fault, so this empty reply goes to the newer
    // load. The older reply would bring three stocks, which makes an unwanted late update visible.
    double_.addFault("GET", kWatchlistPath, Fault::rawBody("[]"));
    EXPECT_TRUE(finish(notifier().getWatchlist()).succeeded());
    EXPECT_FALSE(state().isLoading) << "the newest load has answered";
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(finish(std::move(older)).outdated);
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(state().watchlist.empty()) << "the older reply is not shown";
}

// Lets a test script pages of invited users and read back the ids the state holds. As an id is
// made of the page's prefix and an index, the ids show which reply an entry came from and in what
// order.
class ReferralNotifierTest : public testing::WatchedNotifierFixture<ReferralNotifier, referralProvider> {
protected:
    // A reply page of `count` invited users named "<prefix>0", "<prefix>1", ...
    // (a page or total of -1 sends none).
    void scriptPage(int page, int count, int total, const std::string& prefix, int delayMs = 0)
    {
        // Made as an array explicitly: a default JSON value is null, and a page with a count of 0
        // has to send an empty list.
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (int i = 0; i < count; ++i) {
            items.push_back({{"id", prefix + std::to_string(i)},
                             {"nickname", "n"},
                             {"avatar", ""},
                             {"invite_code", "ABC123"},
                             {"created_at", "2025-01-02T03:04:05+00:00"}});
        }
        // The size sent stays 10 however many items there are, so a short page can be told from a
        // full one by its items alone.
        nlohmann::ordered_json body = {{"items", items}, {"size", 10}};
        if (page >= 0) {
            body["page"] = page;
        }
        if (total >= 0) {
            body["total"] = total;
        }
        // Adds one reply for one request. Several calls queue up, and a reply that is not fetched
        // stays behind for the next request to this address.
        double_.addFault("GET", kInvitedPath, Fault::rawBody(QByteArray::fromStdString(body.dump())).delay(delayMs));
    }

    // Gives an empty list both when nothing was loaded and when a loaded page has no users; tests
    // that need the difference look at invitedUsers itself.
    std::vector<std::string> heldIds()
    {
        std::vector<std::string> ids;
        if (state().invitedUsers) {
            for (const InvitedUserModel& user : state().invitedUsers->items()) {
                ids.push_back(user.id());
            }
        }
        return ids;
    }

    const QString kInvitedPath = QStringLiteral("/api/v1/app/invited-users");
};

TEST_F(ReferralNotifierTest, FirstPageFromTheService)
{
    EXPECT_TRUE(finish(notifier().getInvitedUsers(true)).succeeded());
    ASSERT_TRUE(state().invitedUsers);
    EXPECT_EQ(state().invitedUsers->items().size(), 3u);
    EXPECT_EQ(state().status, ReferralStatus::loaded);
    // A page that was not full is the last.
    EXPECT_FALSE(state().hasMore);
    // Asking for more after the last page succeeds without a request, which the unchanged count of
    // 1 on the next line shows.
    EXPECT_TRUE(finish(notifier().getInvitedUsers()).succeeded());
    EXPECT_EQ(double_.requestsTo(kInvitedPath).size(), 1u);
    EXPECT_EQ(state().invitedUsers->total(), 3);
    EXPECT_EQ(double_.lastRequestTo(kInvitedPath)->queryValue(QStringLiteral("size")), QStringLiteral("10"));
}

TEST_F(ReferralNotifierTest, LaterPagesAppendAndPageOneReplaces)
{
    scriptPage(1, 10, 25, "a");
    finish(notifier().getInvitedUsers(true));
    EXPECT_TRUE(state().hasMore);
    scriptPage(2, 10, 26, "b");
    EXPECT_TRUE(finish(notifier().getInvitedUsers()).succeeded());
    EXPECT_EQ(double_.lastRequestTo(kInvitedPath)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
    // Ten ids from "a0" to "a9" followed by ten from "b0" to "b9". The total is taken from the
    // newest reply, so 25 becomes 26.
    ASSERT_EQ(heldIds().size(), 20u);
    EXPECT_EQ(heldIds().front(), "a0");
    EXPECT_EQ(heldIds().back(), "b9");
    EXPECT_EQ(state().invitedUsers->total(), 26);
    EXPECT_EQ(state().invitedUsers->page(), 2);

    // Passing true starts over at page 1 and replaces the twenty entries instead of adding to
    // them.
    scriptPage(1, 2, 2, "c");
    finish(notifier().getInvitedUsers(true));
    EXPECT_EQ(heldIds(), (std::vector<std::string>{"c0", "c1"}));
}

// More remain after a full page of ten, whatever the reply's total says
// (or when it sends none); a shorter page is the last.
TEST_F(ReferralNotifierTest, MoreRemainAfterAFullPage)
{
    struct Case {
        const char* name;
        int count;
        // -1: the reply has no total.
        int total;
        bool more;
    };
    // The first two rows are full pages, so more is expected even where the total of 10 is already
    // reached. The others are short, so they end the list although their total of 12 is higher.
    for (const Case& c :
         {Case{"exactly ten, reaching the total", 10, 10, true}, Case{"ten without a total", 10, -1, true},
          Case{"fewer than ten below the total", 4, 12, false}, Case{"none", 0, 12, false}}) {
        SCOPED_TRACE(c.name);
        scriptPage(1, c.count, c.total, "x");
        EXPECT_TRUE(finish(notifier().getInvitedUsers(true)).succeeded());
        EXPECT_EQ(state().hasMore, c.more);
        // Counted after page one, so the next call should add one request after a full page and
        // none after a short one.
        const std::size_t asked = double_.requestsTo(kInvitedPath).size();
        scriptPage(2, 0, c.total, "y");
        EXPECT_TRUE(finish(notifier().getInvitedUsers()).succeeded());
        EXPECT_EQ(double_.requestsTo(kInvitedPath).size(), asked + (c.more ? 1 : 0));
        if (c.more) {
            EXPECT_EQ(double_.lastRequestTo(kInvitedPath)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
            // The empty page ends the list.
            EXPECT_FALSE(state().hasMore);
        } else {
            // The empty page scripted above was not fetched in this case. Left in place, it would
            // answer the first request of the next row.
            double_.clearFaults();
        }
    }
}

TEST_F(ReferralNotifierTest, ARefreshOutdatesALaterPageStillLoading)
{
    scriptPage(1, 10, 25, "a");
    finish(notifier().getInvitedUsers(true));
    scriptPage(2, 10, 25, "b", 300);
    auto late = notifier().getInvitedUsers();
    // A further page is asked for once at a time.
    EXPECT_TRUE(finish(notifier().getInvitedUsers()).outdated);
    // A refresh does not wait for the further page that is loading and is not turned away because
    // of it; it takes over, and the late page is dropped when it comes.
    scriptPage(1, 2, 2, "c");
    finish(notifier().getInvitedUsers(true));
    EXPECT_TRUE(finish(std::move(late)).outdated);
    EXPECT_EQ(heldIds(), (std::vector<std::string>{"c0", "c1"}));
    EXPECT_EQ(state().invitedUsers->page(), 1);
    EXPECT_EQ(state().status, ReferralStatus::loaded);
}

// The list stands at the page it asked for, whatever page the reply names
// (or when it names none).
TEST_F(ReferralNotifierTest, TheNextPageFollowsThePageAskedAndAFailedOneIsAskedAgain)
{
    // The first call on a fresh notifier asks for page 1 even without true. The reply claims to be
    // page 3; following that claim would make the next request ask for page 4 and leave out pages.
    scriptPage(3, 10, 24, "d");
    finish(notifier().getInvitedUsers());
    EXPECT_EQ(heldIds().size(), 10u);
    EXPECT_EQ(state().invitedUsers->page(), 1);

    double_.addFault("GET", kInvitedPath, Fault::withStatus(500, "broken"));
    EXPECT_EQ(finish(notifier().getInvitedUsers()).failure, std::optional<QString>(QStringLiteral("broken")));
    // The failed request asked for page 2, yet the list stays at page 1 with its ten users. Moving
    // on before the reply is in would leave a gap of ten after a failure.
    EXPECT_EQ(double_.lastRequestTo(kInvitedPath)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(state().status, ReferralStatus::error);
    EXPECT_EQ(state().errorMessage, QStringLiteral("broken"));
    EXPECT_EQ(heldIds().size(), 10u);
    // The failed page is asked for again; a reply without a page number
    // appends.
    scriptPage(-1, 10, 24, "e");
    EXPECT_TRUE(finish(notifier().getInvitedUsers()).succeeded());
    EXPECT_EQ(double_.lastRequestTo(kInvitedPath)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(heldIds().size(), 20u);
    EXPECT_EQ(heldIds().back(), "e9");
    // The reply named no page, so the 2 comes from the request: the list stood at 1 and asked for
    // the next.
    EXPECT_EQ(state().invitedUsers->page(), 2);
}

} // namespace veldrun::account_list_notifiers_test
