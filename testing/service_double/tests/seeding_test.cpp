// Extra list items seeded for paging, read back over HTTP.
#include "testing/service_double/tests/support/double_fixture.h"

#include <QSet>

#include <functional>

namespace service_double::test_support {
namespace {

TEST_F(DoubleTest, SeededListItemsArePagedByTheService)
{
    signInTrader();
    ServiceState& state = server.state();
    const QString trader = ServiceState::traderEmail();
    struct List {
        const char* path;
        const char* totalKey;
        std::function<QStringList(int)> seed;
    };
    const List lists[] = {
        {"/api/v1/training/history", "total", [&](int n) { return state.addFinishedSessions(trader, n); }},
        {"/api/v1/app/invited-users", "total", [&](int n) { return state.addInvitedUsers(trader, n); }},
        {"/api/v1/tickets/my-tickets", "total", [&](int n) { return state.addTickets(trader, n); }},
        {"/api/v1/pk/history", "total", [&](int n) { return state.addPkHistory(trader, n); }},
    };
    const HttpProbe::Query firstPage{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("size"), QStringLiteral("10")}};
    for (const List& list : lists) {
        const QString path = QString::fromLatin1(list.path);
        const Json before = probe->get(path, firstPage).json();
        ASSERT_TRUE(before.contains(list.totalKey)) << list.path << " " << before.dump();
        const QStringList added = list.seed(25);
        EXPECT_EQ(added.size(), 25) << list.path;
        EXPECT_EQ(added.size(), QSet<QString>(added.begin(), added.end()).size()) << list.path;
        const Json third = probe->get(path, {{QStringLiteral("page"), QStringLiteral("3")},
                                             {QStringLiteral("size"), QStringLiteral("10")}})
                               .json();
        EXPECT_EQ(third[list.totalKey].get<qint64>(), before[list.totalKey].get<qint64>() + 25) << list.path;
    }

    // Each finished session has its two trades and a result.
    const QString sessionId = state.addFinishedSessions(trader, 1).front();
    const auto session = state.session(sessionId);
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->status, "finished");
    EXPECT_EQ(session->tradeCount, 2);
    EXPECT_TRUE(session->profitRate.has_value());
    // New invitees can sign in with the seed password.
    const QString invitee = state.addInvitedUsers(trader, 1).front();
    EXPECT_FALSE(probe->signIn(invitee, ServiceState::seedPassword()).isEmpty());

    // The watchlist grows by stocks not listed yet, up to the whole market.
    signInTrader();
    const std::size_t listed = probe->get(QStringLiteral("/api/v1/watchlist/list")).json().size();
    const QStringList codes = state.addWatchlistEntries(trader, 1000);
    EXPECT_EQ(listed + static_cast<std::size_t>(codes.size()), static_cast<std::size_t>(state.stockCodes().size()));
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/watchlist/list")).json().size(), listed + codes.size());
    EXPECT_TRUE(state.addWatchlistEntries(trader, 1).isEmpty());

    EXPECT_TRUE(state.addTickets(QStringLiteral("nobody@example.invalid"), 3).isEmpty());
}

// A stopped clock: the same seeded world, the same random choices and the
// same dates on every run, whatever the day; advanceClock still moves it.
TEST_F(DoubleTest, AStoppedClockGivesTheSameWorldOnEveryRun)
{
    ServiceState& state = server.state();
    const QDateTime at(QDate(2025, 7, 14), QTime(2, 0), Qt::UTC);
    const auto play = [&] {
        Json out;
        out["token"] = signInTrader().toStdString();
        out["tickets"] = probe->get(QStringLiteral("/api/v1/tickets/my-tickets")).json();
        out["history"] = probe->get(QStringLiteral("/api/v1/training/history")).json();
        out["session"] = probe
                             ->post(QStringLiteral("/api/v1/training/start"),
                                    {{QStringLiteral("train_type"), QStringLiteral("random")}})
                             .json();
        return out;
    };
    state.stopClockAt(at);
    const Json first = play();
    state.reset();
    const Json second = play();
    EXPECT_EQ(second, first);
    EXPECT_NE(first["tickets"].dump().find("2025-07-02"), std::string::npos) << first["tickets"].dump();

    // A ticket added now is dated a day back: two days on, the 15th.
    state.advanceClock(2 * 86400);
    const QString added = state.addTickets(ServiceState::traderEmail(), 1).front();
    EXPECT_NE(probe->get(QStringLiteral("/api/v1/tickets/my-tickets")).json().dump().find("2025-07-15"),
              std::string::npos);
    EXPECT_FALSE(added.isEmpty());
}

}  // namespace
}  // namespace service_double::test_support
