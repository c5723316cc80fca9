// Every failure the PK pages can meet, shown exactly once: in the page's
// pane (its text with Retry) when the page has nothing else to show, as a
// toast over what it shows.
#include "testing/service_double/src/fault.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/pk/pk_history_page.h"
#include "veldrun_client/src/pages/pk/pk_leaderboard_page.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QListView>
#include <QScrollBar>

#include <functional>
#include <string>

namespace veldrun {
namespace {

using service_double::Fault;

// The same text is sent with every injected 503 and searched for on screen, so a match can only
// come from the failure under test, never from ordinary page text.
const QString kFailure = QStringLiteral("Arena ledger offline");
const QString kRankings = QStringLiteral("/api/v1/pk/rankings");
const QString kMyRanking = QStringLiteral("/api/v1/pk/rankings/me");
const QString kHistory = QStringLiteral("/api/v1/pk/history");

// Replies without pictures (the seeded ones point at a host that does not
// resolve).
const QByteArray kBoard = R"([
  {"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 50, "rank_level": "gold",
   "match_count": 4, "win_count": 2, "win_rate": 0.5}])";
// The own rank, 7, is not a row of the board above, which holds only rank 1, so the two replies
// stay distinguishable.
const QByteArray kMe = R"({"rank": 7, "user_id": "me", "nickname": "Trader", "avatar": "", "rank_score": 5,
   "rank_level": "iron", "match_count": 1, "win_count": 0, "win_rate": 0})";

// A history page of `count` battles without pictures out of `total`.
QByteArray historyPage(int count, int total)
{
    // `count` sets the rows and `total` only the number reported, so 10 of 15 tells the list that
    // five more battles exist, while 3 of 3 tells it that it is complete.
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // The index makes the room ids distinct (r0, r1, ...); all other fields are the same in
        // every row.
        data.push_back({{"room_id", "r" + std::to_string(i)},
                        {"ts_code", "600101.VX"},
                        {"start_date", "2024-01-02"},
                        {"created_at", "2024-03-05T01:07:00Z"},
                        {"bet_amount", 50},
                        {"duration", 5},
                        {"result", "win"},
                        {"user_score", 3.5},
                        {"opponent_score", -1.2},
                        {"opponent", {{"id", "o"}, {"nickname", "Rival"}, {"avatar", ""}}},
                        {"is_bot_match", false}});
    }
    const nlohmann::json out = {{"total", total}, {"page", 1}, {"size", 10}, {"data", data}};
    return QByteArray::fromStdString(out.dump());
}

// Declared ahead because the two types need each other: the case's callbacks take the fixture, and
// the fixture is parameterised by the case.
class PkPageFailuresTest;

struct FailureCase {
    // Also the source of the test's name, so it must stay unique once every character but letters
    // and digits has become an underscore.
    const char* name;
    // Runs while the service still works.
    std::function<void(PkPageFailuresTest&)> prepare;
    // The request that is made to fail after `prepare` and before `act`. The path may hold `*`
    // where a room code stands.
    QByteArray method;
    QString path;
    // Leads the user to the failure.
    std::function<void(PkPageFailuresTest&)> act;
};

// The using-declarations make the fixture's helpers public here, since the lambdas in the case
// table are not members and call them from outside. A case that needs another helper has to have
// it listed as well.
class PkPageFailuresTest : public testing::PkPageFixture, public ::testing::WithParamInterface<FailureCase> {
public:
    using PkPageFixture::click;
    using PkPageFixture::currentPage;
    using PkPageFixture::double_;
    using PkPageFixture::find;
    using PkPageFixture::go;
    using PkPageFixture::openLobby;
    using PkPageFixture::pk;
    using PkPageFixture::pkState;
    using PkPageFixture::push;
    using PkPageFixture::router;
    using PkPageFixture::type;
    using PkPageFixture::waitUntil;

    // The places that hold the failure's text: toasts, and the panes and
    // failure lines on screen.
    [[nodiscard]] int timesShown() const
    {
        // Each toast holding the text counts on its own, so two identical toasts give 2 and fail
        // the test.
        int shown = static_cast<int>(toasts().filter(kFailure).size());
        for (const FailureView* view : app->findChildren<FailureView*>()) {
            // Hidden views are skipped, because a page can keep a pane that the user does not see.
            shown += view->isVisible() && view->text().contains(kFailure) ? 1 : 0;
        }
        for (const char* name : {"pkResultError", "pkBattleLoadError"}) {
            const auto* line = find<QLabel>(QString::fromLatin1(name));
            shown += line != nullptr && line->text().contains(kFailure) ? 1 : 0;
        }
        return shown;
    }
    // Printed when an expectation fails. The request count tells a failure that was not displayed
    // from a request that was never sent.
    [[nodiscard]] QString where() const
    {
        return "toasts: " + toasts().join(" | ") +
            "; requests: " + QString::number(double_.requestsTo(GetParam().path).size()) +
            "; page: " + (currentPage() != nullptr ? currentPage()->objectName() : QStringLiteral("none"));
    }

    // A page over the lobby, back to the lobby: it loads again.
    void leaveAndReturnToLobby()
    {
        ASSERT_NE(openLeaderboard(), nullptr);
        ASSERT_TRUE(router().maybePop());
    }

    // The leaderboard with its list and the own rank, loaded.
    PKLeaderboardPage* openLeaderboard()
    {
        // Both replies are registered before the push, so that the requests made on opening
        // already meet them.
        double_.addFault("GET", kRankings, Fault::rawBody(kBoard));
        double_.addFault("GET", kMyRanking, Fault::rawBody(kMe));
        auto* page = qobject_cast<PKLeaderboardPage*>(push(AppLocations::pkLeaderboard));
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A null page is still returned, which is why callers assert on the result.
        EXPECT_TRUE(page != nullptr && waitUntil([&] { return !page->isLoading(); }));
        return page;
    }

    // The history with its first page of `count` battles out of `total`.
    PKHistoryPage* openHistory(int count, int total)
    {
        double_.addFault("GET", kHistory, Fault::rawBody(historyPage(count, total)));
        auto* page = qobject_cast<PKHistoryPage*>(push(AppLocations::pkHistory));
        // Loaded means that the model holds exactly `count` rows; the null check comes first, so a
        // wrong page fails here without being dereferenced.
        EXPECT_TRUE(page != nullptr && waitUntil([&] { return page->list()->view()->model()->rowCount() == count; }));
        return page;
    }

    // Reaching the end is what makes the list ask for its next page, so it needs a history whose
    // total exceeds its rows. `page` must not be null.
    void scrollToEnd(PKHistoryPage* page)
    {
        QScrollBar* bar = page->list()->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }

    // The room of the user's private room in the PK state, its code kept.
    void createRoom()
    {
        ASSERT_NE(openLobby(), nullptr);
        // Blocks until the coroutine finishes while events keep running, so the reply can arrive.
        roomCode = QCoro::waitFor(pk().createPrivate(10, 3));
        ASSERT_FALSE(roomCode.isEmpty());
    }

    // Empty until `createRoom` has run; the waiting room case builds its location from it.
    QString roomCode;
};

// Each entry is name, preparation, method, path, action. An empty `{}` as preparation means the
// page is opened for the first time under the failure.
std::vector<FailureCase> failureCases()
{
    using T = PkPageFailuresTest;
    return {
        {"lobby first configuration",
         {},
         "GET",
         QStringLiteral("/api/v1/pk/config"),
         [](T& t) { t.go(QStringLiteral("/pk")); }},
        {"lobby configuration again", [](T& t) { ASSERT_NE(t.openLobby(), nullptr); }, "GET",
         QStringLiteral("/api/v1/pk/config"), [](T& t) { t.leaveAndReturnToLobby(); }},
        {"lobby random match", [](T& t) { ASSERT_NE(t.openLobby(), nullptr); }, "POST",
         QStringLiteral("/api/v1/pk/match"), [](T& t) { ASSERT_TRUE(t.click(QStringLiteral("pkStartMatchButton"))); }},
        {"lobby private room", [](T& t) { ASSERT_NE(t.openLobby(), nullptr); }, "POST",
         QStringLiteral("/api/v1/pk/private/create"),
         [](T& t) { ASSERT_TRUE(t.click(QStringLiteral("pkRoomButton"))); }},
        {"lobby joining a room", [](T& t) { ASSERT_NE(t.openLobby(), nullptr); }, "POST",
         QStringLiteral("/api/v1/pk/private/join/*"),
         [](T& t) {
             // The code need not belong to a room, as the fault's path ends in a wildcard and
             // covers whichever code is joined.
             ASSERT_TRUE(t.click(QStringLiteral("pkJoinButton")));
             ASSERT_TRUE(t.type(QStringLiteral("pkRoomCodeInput"), QStringLiteral("123456")));
             ASSERT_TRUE(t.click(QStringLiteral("pkJoinConfirmButton")));
         }},
        {"waiting room poll", [](T& t) { t.createRoom(); }, "GET", QStringLiteral("/api/v1/pk/room/*/check"),
         [](T& t) { t.push(AppLocations::pkWaiting(t.roomCode)); }},
        {"battle session", [](T& t) { ASSERT_NE(t.openLobby(), nullptr); }, "GET",
         QStringLiteral("/api/v1/training/detail"),
         [](T& t) {
             // Without a delay the bot joins at once, so the match gets to the battle, whose
             // session request is the one that fails.
             t.double_.state().setBotJoinDelay(0);
             ASSERT_TRUE(t.click(QStringLiteral("pkStartMatchButton")));
         }},
        {"result detail", [](T& t) { t.createRoom(); }, "GET", QStringLiteral("/api/v1/pk/room/*/detail"),
         [](T& t) { t.push(AppLocations::pkResult); }},
        {"leaderboard first list",
         {},
         "GET",
         kRankings,
         [](T& t) {
             // The own rank gets a good reply, leaving the list as the only failure to show.
             t.double_.addFault("GET", kMyRanking, Fault::rawBody(kMe));
             t.push(AppLocations::pkLeaderboard);
         }},
        {"leaderboard list again",
         [](T& t) {
             ASSERT_NE(t.openLeaderboard(), nullptr);
             ASSERT_TRUE(t.router().maybePop());
             // A second own-rank reply for the second opening; the one from `openLeaderboard`
             // served the first.
             t.double_.addFault("GET", kMyRanking, Fault::rawBody(kMe));
         },
         "GET", kRankings, [](T& t) { t.push(AppLocations::pkLeaderboard); }},
        {"leaderboard own rank", [](T& t) { t.double_.addFault("GET", kRankings, Fault::rawBody(kBoard)); }, "GET",
         kMyRanking, [](T& t) { t.push(AppLocations::pkLeaderboard); }},
        {"history first page", {}, "GET", kHistory, [](T& t) { t.push(AppLocations::pkHistory); }},
        {"history list again",
         [](T& t) {
             // Three of three is a complete list, so the later failure belongs to the reload and
             // not to a further page.
             ASSERT_NE(t.openHistory(3, 3), nullptr);
             ASSERT_TRUE(t.router().maybePop());
         },
         "GET", kHistory, [](T& t) { t.push(AppLocations::pkHistory); }},
        {"history further page", [](T& t) { ASSERT_NE(t.openHistory(10, 15), nullptr); }, "GET", kHistory,
         [](T& t) { t.scrollToEnd(qobject_cast<PKHistoryPage*>(t.currentPage())); }},
    };
}

TEST_P(PkPageFailuresTest, AFailureIsShownOnce)
{
    const FailureCase& c = GetParam();
    // Calling an empty std::function would throw, so cases without preparation are skipped here.
    if (c.prepare) {
        c.prepare(*this);
        // An ASSERT inside a lambda or helper leaves only that function, so the test itself has to
        // check and stop.
        ASSERT_FALSE(HasFatalFailure());
    }
    // Added only now, so that everything `prepare` loaded succeeded, even from the same path.
    double_.addFault(c.method, c.path, Fault::withStatus(503, kFailure), -1);
    c.act(*this);
    ASSERT_FALSE(HasFatalFailure());
    // Waits for the first appearance only; a duplicate that arrives later is left to the exact
    // count below.
    ASSERT_TRUE(waitUntil([&] { return timesShown() > 0; })) << where().toStdString();
    // Anything else that would say it again has had its turn: the replies
    // on their way, and the room poll's next check with its reply.
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    // A toast together with a pane would give 2, and a message that vanished again would give 0;
    // both fail.
    EXPECT_EQ(timesShown(), 1) << where().toStdString();
    double_.clearFaults();
}

INSTANTIATE_TEST_SUITE_P(PkPages, PkPageFailuresTest, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "lobby random match" becomes "lobby_random_match".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace veldrun
