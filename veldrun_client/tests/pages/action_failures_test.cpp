// The user's actions against a service whose connection drops: each one
// tells the user once, in words they can read, and leaves what the page
// shows and holds as it was. Once the service is back the same action works.
#include "testing/service_double/src/fault.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/stock/stock_bottom_bar.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/src/pages/watchlist/watchlist_card_delegate.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/provider/watchlist_notifier.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun {
namespace {
namespace action_failures {

using service_double::Fault;

// Named ahead of its definition because each needs the other: the row's callbacks take the fixture
// by reference, and the fixture is parameterised on the row.
class ActionFailuresTest;

// An action, the request it sends, and what it may change.
struct ActionRow {
    // Also the test's name suffix, through `caseName`, so two names must still differ once their
    // blanks have become underscores.
    const char* name;
    // Opens the page and readies the action while the service works.
    std::function<void(ActionFailuresTest&)> prepare;
    // Method and path together pick the request that the fault is put on. The path may hold a `*`,
    // as in the join row, where the room code ends the address.
    QByteArray method;
    QString path;
    // Runs twice in each test, first against the dropped connection and then with the service
    // back, so it has to work from whatever the failed run and `afterFailure` leave on screen.
    std::function<void(ActionFailuresTest&)> act;
    // What the action would change, as text: equal before and after a failure.
    std::function<QString(ActionFailuresTest&)> state;
    // Holds once the action has worked.
    std::function<bool(ActionFailuresTest&)> worked;
    // Further checks after the failure.
    std::function<void(ActionFailuresTest&)> afterFailure = {};
    // What the user is told, when the page names the failure itself.
    std::function<QString()> told = [] { return S::current().connectionError(); };
};

// The using declarations make the base's helpers public, since the lambdas in `actionRows` stand
// outside the class and could not reach protected members through the reference they are given.
class ActionFailuresTest : public testing::PageFixture, public ::testing::WithParamInterface<ActionRow> {
public:
    using PageFixture::click;
    using PageFixture::clock;
    using PageFixture::currentPage;
    using PageFixture::double_;
    using PageFixture::find;
    using PageFixture::go;
    using PageFixture::push;
    using PageFixture::root_;
    using PageFixture::router;
    using PageFixture::toasts;
    using PageFixture::type;
    using PageFixture::waitForRequest;
    using PageFixture::waitUntil;

    // The start row reads this from /training-center too, before a chart page has been opened, so
    // it must yield a state there as well.
    const LearnCandleState& session() const { return pageSession<LearnKlinePage>(); }
    // The training account and the candles shown.
    QString sessionState() const
    {
        // Everything goes into one string, so a half-applied trade, with cash taken but no shares
        // added, already differs from the text before. The flag is a bool and prints as 1 or 0.
        const LearnCandleState& state = session();
        return QStringLiteral("%1 %2 cash %3 shares %4 trades %5 candles %6")
            .arg(state.sessionId)
            .arg(state.isTrainging)
            .arg(state.tradeInfo.availableAssets())
            .arg(state.tradeInfo.holdingShares())
            .arg(state.tradeLoglist.size())
            .arg(state.curlist.size());
    }
    // Starts a daily session and opens its page as the entry routine does.
    void openTraining()
    {
        // Qualified because this method hides the base's of the same name. A failed ASSERT here
        // only leaves this function, which is why the test asks `HasFatalFailure` after `prepare`.
        ASSERT_NE(PageFixture::openTraining(TrainType::random), nullptr);
        ASSERT_NE(find(QStringLiteral("trainingFrame")), nullptr);
    }

    // The star of the stock page shown.
    StockBottomBar* stockBar() const
    {
        // Null while another page is current, which lets the star row poll this until the stock
        // page is up.
        auto* page = qobject_cast<StockDetailPage*>(currentPage());
        return page != nullptr ? page->bottomBar() : nullptr;
    }

    QListView* watchlistView() const
    {
        QWidget* page = currentPage();
        return page != nullptr ? page->findChild<QListView*>() : nullptr;
    }
    // The codes of the watchlist's cards, and of its state.
    QString watchlistState() const
    {
        // Reads the cards from the view's model and the count from the provider, so a card that
        // vanishes from only one of them shows up. With three stocks the text is three codes
        // joined by commas, then "held 3".
        QStringList codes;
        if (QListView* view = watchlistView(); view != nullptr && view->model() != nullptr) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                codes.push_back(view->model()->index(row, 0).data(WatchlistCodeRole).toString());
            }
        }
        return codes.join(QLatin1Char(',')) +
            QStringLiteral(" held %1").arg(root_->read(watchlistProvider).watchlist.size());
    }
};

// googletest builds the rows while it registers the tests, before a fixture is set up. Whatever
// needs the running app, the translated texts of `told` included, must therefore sit inside a
// lambda.
std::vector<ActionRow> actionRows()
{
    // The fields are filled in declared order. A row that ends early gets the defaults: no further
    // checks, and the general connection message. A row with its own message passes `{}` for
    // `afterFailure` to reach `told`, and the test skips that empty function.
    return {
        {"trade",
         [](ActionFailuresTest& t) {
             // The buy side is chosen here, so that `act` is the single press that sends the trade
             // and can be repeated as it is.
             t.openTraining();
             ASSERT_TRUE(t.click(QStringLiteral("buySideButton")));
         },
         "POST", QStringLiteral("/api/v1/training/trade"),
         [](ActionFailuresTest& t) { ASSERT_TRUE(t.click(QStringLiteral("confirmTradeButton"))); },
         [](ActionFailuresTest& t) { return t.sessionState(); },
         [](ActionFailuresTest& t) { return t.session().tradeInfo.holdingShares() > 0; }},
        // Settling: the result shows, but not as saved (no Share, no QR code),
        // and the session goes on.
        {"settle", [](ActionFailuresTest& t) { t.openTraining(); }, "POST", QStringLiteral("/api/v1/training/close"),
         [](ActionFailuresTest& t) {
             // Leaving the chart asks for confirmation first, and it is the second press that
             // settles.
             ASSERT_TRUE(t.click(QStringLiteral("chartPageBack")));
             ASSERT_TRUE(t.click(QStringLiteral("settleConfirmButton")));
         },
         [](ActionFailuresTest& t) { return t.sessionState(); },
         [](ActionFailuresTest& t) {
             // Both halves are needed: the result card also appears when settling fails, and what
             // sets success apart is the Share button and the ended session.
             return t.find(QStringLiteral("resultShareButton")) != nullptr && !t.session().isTrainging;
         },
         [](ActionFailuresTest& t) {
             // The card is waited for first. Without it the two checks below would pass merely
             // because nothing had been drawn yet.
             EXPECT_TRUE(t.waitUntil([&] { return t.find(QStringLiteral("sharedResultCard")) != nullptr; }));
             EXPECT_EQ(t.find(QStringLiteral("resultShareButton")), nullptr);
             EXPECT_EQ(t.find(QStringLiteral("resultQrCode")), nullptr);
             // Back on the chart: settling again works.
             ASSERT_TRUE(t.click(QStringLiteral("resultReviewButton")));
         }},
        {"start", [](ActionFailuresTest& t) { ASSERT_NE(t.go(QStringLiteral("/training-center")), nullptr); }, "POST",
         QStringLiteral("/api/v1/training/start"),
         [](ActionFailuresTest& t) { ASSERT_TRUE(t.click(QStringLiteral("randomCard"))); },
         [](ActionFailuresTest& t) { return t.router().location() + QLatin1Char(' ') + t.sessionState(); },
         [](ActionFailuresTest& t) { return t.router().location().startsWith(QStringLiteral("/kline-train/")); }},
        {"join a room",
         [](ActionFailuresTest& t) {
             ASSERT_NE(t.go(QStringLiteral("/pk")), nullptr);
             ASSERT_TRUE(t.waitUntil([&] { return t.find(QStringLiteral("pkJoinButton")) != nullptr; }));
         },
         "POST", QStringLiteral("/api/v1/pk/private/join/*"),
         [](ActionFailuresTest& t) {
             // Opens the code dialog anew on each run, so a failed join has to leave the page's
             // join button within reach.
             ASSERT_TRUE(t.click(QStringLiteral("pkJoinButton")));
             ASSERT_TRUE(t.type(QStringLiteral("pkRoomCodeInput"), QStringLiteral("ZZ99ZZ")));
             ASSERT_TRUE(t.click(QStringLiteral("pkJoinConfirmButton")));
         },
         [](ActionFailuresTest& t) {
             // Unset ids read as "-", so the state before joining is "/pk - -". Entering a room or
             // getting a session would change it.
             const PKState& pk = t.root_->read(pkProvider);
             return t.router().location() + QLatin1Char(' ') + pk.currentRoomId.value_or(QStringLiteral("-")) +
                 QLatin1Char(' ') + pk.mySessionId.value_or(QStringLiteral("-"));
         },
         // The code names no room: the service's refusal is what working looks like.
         [](ActionFailuresTest& t) { return t.toasts().contains(QStringLiteral("Room not found")); }},
        {"submit a ticket",
         [](ActionFailuresTest& t) {
             // The list goes beneath the form, so that a form that closes has the list to return
             // to.
             ASSERT_NE(t.push(QStringLiteral("/tickets")), nullptr);
             ASSERT_NE(t.push(QStringLiteral("/submit-ticket")), nullptr);
             ASSERT_TRUE(t.type(QStringLiteral("ticketTitle"), QStringLiteral("Charts stay blank")));
             ASSERT_TRUE(t.type(QStringLiteral("ticketDescription"), QStringLiteral("After every restart.")));
         },
         "POST", QStringLiteral("/api/v1/tickets/create"),
         [](ActionFailuresTest& t) { ASSERT_TRUE(t.click(QStringLiteral("submitTicket"))); },
         [](ActionFailuresTest& t) {
             // A missing field reads as empty text, so a form that closed or lost its input on
             // failure differs from before. The enabled flag catches a Submit button left disabled
             // after the failed request.
             auto* title = t.find<QLineEdit>(QStringLiteral("ticketTitle"));
             auto* description = t.find<QPlainTextEdit>(QStringLiteral("ticketDescription"));
             auto* submit = t.find(QStringLiteral("submitTicket"));
             return t.router().location() + QLatin1Char(' ') + (title != nullptr ? title->text() : QString()) +
                 QLatin1Char(' ') + (description != nullptr ? description->toPlainText() : QString()) +
                 QStringLiteral(" enabled %1").arg(submit != nullptr && submit->isEnabled());
         },
         // Told at the end of the form's pause, once the list has reloaded.
         [](ActionFailuresTest& t) {
             // The test polls `worked`, so each poll moves the manual clock on by another 100 ms
             // until the pause has run out.
             t.clock->advance(std::chrono::milliseconds(100));
             return t.toasts().contains(S::current().success());
         }},
        {"remove from watchlist",
         [](ActionFailuresTest& t) {
             ASSERT_NE(t.go(QStringLiteral("/watchlist")), nullptr);
             // The cards arrive with a reply, and `act` needs a first row to click on.
             ASSERT_TRUE(t.waitUntil([&] {
                 QListView* view = t.watchlistView();
                 return view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0;
             }));
         },
         "POST",
         QStringLiteral("/api/v1/watchlist/remove"),
         [](ActionFailuresTest& t) {
             QListView* view = t.watchlistView();
             ASSERT_NE(view, nullptr);
             // `visualRect` is in viewport coordinates, so the click goes to the viewport and not
             // to the view. The offset of 40 pixels both ways moves it from the card's corner to
             // its inside.
             const QRect card = view->visualRect(view->model()->index(0, 0));
             QTest::mouseClick(view->viewport(), Qt::RightButton, {}, card.topLeft() + QPoint(40, 40));
             ASSERT_TRUE(t.waitUntil([&] { return t.find(QStringLiteral("removeStockDialog")) != nullptr; }));
             ASSERT_TRUE(t.click(QStringLiteral("removeDelete")));
         },
         [](ActionFailuresTest& t) { return t.watchlistState(); },
         [](ActionFailuresTest& t) {
             // One list request fills the page and the second reloads it after the removal. The
             // count is read only once that second request is there.
             return t.waitForRequest(QStringLiteral("/api/v1/watchlist/list"), 2) &&
                 t.root_->read(watchlistProvider).watchlist.size() == 2;
         },
         {},
         [] { return S::current().failedToRemoveFromWatchlist(); }},
        // The stock page's star, on for a stock of the watchlist.
        {"star",
         [](ActionFailuresTest& t) {
             ASSERT_NE(t.push(AppLocations::stockDetail(QStringLiteral("600101.VX"))), nullptr);
             t.clock->advance(std::chrono::milliseconds(100));
             // The row's fault sits on the remove request, so the star has to be on before it is
             // pressed. The wait also ensures that there is a bar, which `act` and `state` use
             // directly.
             ASSERT_TRUE(t.waitUntil([&] { return t.stockBar() != nullptr && t.stockBar()->isFavorite(); }));
         },
         "POST",
         QStringLiteral("/api/v1/watchlist/remove"),
         [](ActionFailuresTest& t) { ASSERT_TRUE(t.click(t.stockBar()->starButton())); },
         [](ActionFailuresTest& t) {
             // Star and list are compared together, so a star that stays off after the failure, or
             // a stock dropped from the list alone, is noticed.
             return QStringLiteral("star %1 held %2")
                 .arg(t.stockBar()->isFavorite())
                 .arg(t.root_->read(watchlistProvider).watchlist.size());
         },
         [](ActionFailuresTest& t) { return !t.stockBar()->isFavorite(); },
         {},
         [] { return S::current().failedToRemoveFromWatchlist(); }},
    };
}

// Each row goes through the same steps: prepare, record the state, fail, compare, then repeat the
// action on a working service. The order matters, since the state must be taken before the fault
// is added and compared before the second `act` changes it.
TEST_P(ActionFailuresTest, ADroppedConnectionIsToldOnceAndChangesNothing)
{
    const ActionRow& row = GetParam();
    row.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    // Replies to the page's own loading must be in before the state is recorded, or a late one
    // would look like a change made by the failure.
    ASSERT_TRUE(allRepliesIn());
    const QString before = row.state(*this);
    // A QPointer turns null when its widget is deleted, so a page that was closed and rebuilt
    // fails the comparison below even if the new one lands at the old address.
    const QPointer<QWidget> page(currentPage());
    const auto toastsBefore = toasts().size();

    // Added only now, so that `prepare` ran against a working service.
    double_.addFault(row.method, row.path, Fault::dropped(), -1);
    row.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    const QString expected = row.told();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(expected); })) << toasts().join(" | ").toStdString();
    // Whatever else was running settles.
    ASSERT_TRUE(allRepliesIn());
    // Only messages shown since `act` count: with one toast before and one after, `mid(1)` leaves
    // one. Comparing with a one-element list fails on a repeated message as well as on an
    // additional one, and waiting for all replies first gives a late second toast time to appear.
    const QStringList told = toasts().mid(toastsBefore);
    EXPECT_EQ(told, QStringList{expected}) << told.join(" | ").toStdString();
    if (row.afterFailure) {
        row.afterFailure(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Compared after `afterFailure`, because the settle row first has to go back from the result
    // to the chart.
    EXPECT_EQ(currentPage(), page.data());
    EXPECT_EQ(row.state(*this), before);

    // The service is back: the same action works, without a restart.
    double_.clearFaults();
    row.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return row.worked(*this); })) << toasts().join(" | ").toStdString();
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// `ActionRow`. Without it a failure would print the row as raw bytes.
void PrintTo(const ActionRow& row, std::ostream* out)
{
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<ActionRow>& info)
{
    // googletest accepts only letters, digits and underscores here, so "join a room" becomes
    // "join_a_room". The cast is needed because `std::isalnum` is undefined for negative char
    // values.
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, ActionFailuresTest, ::testing::ValuesIn(actionRows()), caseName);

} // namespace action_failures
} // namespace
} // namespace veldrun
