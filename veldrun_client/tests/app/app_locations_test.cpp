/*
 * Checks the locations that `AppLocations` builds from three sides: their exact text, their
 * presence in the app's route table, and whether a value put into one comes out unchanged. The
 * last check pushes each location on a small router whose page builder records the match, then
 * compares the value read from it with the one put in. The links of `ShareUtil` go through the
 * same awkward values, but are read back with `toolkit::Location` instead of a router.
 */
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/share_util.h"

#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace veldrun {
namespace {

// Pins the escaping character by character. In the strategy case `a&t=1#x y` must become
// `a%26t%3D1%23x%20y`: a bare `&` would start a second `t` parameter and a bare `#` would cut the
// query short.
TEST(AppLocations, ExactTexts)
{
    struct Case {
        QString built;
        const char* expected;
    };
    // A code of `std::nullopt` leaves out the whole `code=` part, and an empty query leaves out
    // the `?`. Text outside ASCII is escaped byte by byte in UTF-8, so the two characters of 策略
    // turn into six escapes. The trailing `==` of a share code stays bare.
    const Case cases[] = {
        {AppLocations::training(TrainType::random, std::nullopt, 42), "/kline-train/random?t=42"},
        {AppLocations::training(TrainType::custom, QStringLiteral("000001.SZ"), 7),
         "/kline-train/custom?code=000001.SZ&t=7"},
        {AppLocations::training(TrainType::strategy, QStringLiteral("a&t=1#x y"), 7),
         "/kline-train/strategy?code=a%26t%3D1%23x%20y&t=7"},
        {AppLocations::targetTrainConfig(TrainType::minThreeDayTarget), "/target-train-config/three_min_target"},
        {AppLocations::tryKlineTrain(TrainType::random), "/try-kline-train?type=random"},
        {AppLocations::trainingReview(QStringLiteral("s-1")), "/traning-review?sessionId=s-1"},
        {AppLocations::stockDetail(QStringLiteral("600000.SH")), "/stock-detail?code=600000.SH"},
        {AppLocations::strategyDetail(QStringLiteral("7"), QStringLiteral("A+B 策略")),
         "/strategy-detail?id=7&name=A%2BB%20%E7%AD%96%E7%95%A5"},
        {AppLocations::pkWaiting(QStringLiteral("AB12CD")), "/pk-waiting/AB12CD"},
        {AppLocations::pkRoom(QStringLiteral("AB12CD")), "/pk?room_code=AB12CD"},
        {AppLocations::registerWithInvite(QStringLiteral("a/b")), "/register?invite_code=a%2Fb"},
        {AppLocations::shareResult(QStringLiteral("eyJyIjoiMSJ9")), "/share-result?d=eyJyIjoiMSJ9"},
        {AppLocations::shareResult(QStringLiteral("eyJjIjoxfQ==")), "/share-result?d=eyJjIjoxfQ=="},
        {AppLocations::withQuery(QStringLiteral("/search"), {}), "/search"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, QString::fromUtf8(c.expected));
    }
}

// Each fixed location is spelt exactly as a route of the app's table (or a
// branch of the shell), so a page that opens it finds a page.
TEST(AppLocations, FixedLocationsAreRoutesOfTheTable)
{
    // The table is built from a real context but no router is started; only the patterns and paths
    // are read.
    toolkit::Scope scope;
    const PageContext context(scope, toolkit::PageClock::system());
    QSet<QString> routes;
    for (const toolkit::Router::Route& route : AppRouter::routeList(context)) {
        routes.insert(route.pattern);
    }
    // The shell's tabs are opened by their branch's path, so these count as valid targets beside
    // the routes.
    for (const toolkit::Router::Branch& branch : AppRouter::shellBranches(context)) {
        routes.insert(branch.path);
    }

    struct Case {
        const QString& location;
        const char* text;
    };
    const Case cases[] = {
        {AppLocations::home, "/home"},
        {AppLocations::trainingCenter, "/training-center"},
        {AppLocations::pk, "/pk"},
        {AppLocations::watchlist, "/watchlist"},
        {AppLocations::profile, "/profile"},
        {AppLocations::login, "/login"},
        {AppLocations::register_, "/register"},
        {AppLocations::forgotPassword, "/forgot-password"},
        {AppLocations::about, "/about"},
        {AppLocations::shareReferral, "/share_referral"},
        {AppLocations::invitedUsers, "/invited_users"},
        {AppLocations::pkBattle, "/pk-battle"},
        {AppLocations::pkResult, "/pk-result"},
        {AppLocations::pkLeaderboard, "/pk-leaderboard"},
        {AppLocations::pkHistory, "/pk-history"},
        {AppLocations::trainingStatistics, "/training-statistics"},
        {AppLocations::trainingHistory, "/training-history"},
        {AppLocations::trialPlay, "/trial-play"},
        {AppLocations::search, "/search"},
        {AppLocations::tickets, "/tickets"},
        {AppLocations::submitTicket, "/submit-ticket"},
        {AppLocations::ticketDetail, "/ticket-detail"},
        {AppLocations::allStrategies, "/all-strategies"},
        {AppLocations::allSignals, "/all-signals"},
        {AppLocations::tryKlineTrainPath, "/try-kline-train"},
        {AppLocations::trainingReviewPath, "/traning-review"},
        {AppLocations::stockDetailPath, "/stock-detail"},
        {AppLocations::strategyDetailPath, "/strategy-detail"},
        {AppLocations::indicatorSettingPath, "/indicator-setting"},
        {AppLocations::shareResultPath, "/share-result"},
    };
    for (const Case& c : cases) {
        // The two checks catch different edits: the first fails when a constant changes, the
        // second when the table changes alone. A spelling such as `/traning-review` therefore has
        // to change in the constant, the table and this list together.
        EXPECT_EQ(c.location, QString::fromLatin1(c.text));
        EXPECT_TRUE(routes.contains(c.location)) << c.text << " is no route of the table";
    }
    // "/" is no route: the router opens the home branch for it.
    EXPECT_EQ(AppLocations::root, QStringLiteral("/"));
    EXPECT_EQ(AppRouter::initialLocation(AppLocations::root), AppLocations::home);
}

// Values that break a location written by hand or with QUrlQuery.
const QString kAwkwardValues[] = {
    QStringLiteral("A+B"),      QStringLiteral("+"),         QStringLiteral("a&b=c"),
    QStringLiteral("x/y/"),     QStringLiteral(" two words "), QStringLiteral("平安银行"),
    QStringLiteral("%41%2B"),   QStringLiteral("#top?q=1"),  QStringLiteral("base64=="),
};

// Pushes each location on a router and reads back the value it carries.
TEST(AppLocations, AwkwardValuesRoundTripThroughTheRouter)
{
    // Declared before the router, so it is still there while the router holds page builders that
    // write to it through a reference.
    std::optional<toolkit::RouteMatch> seen;
    const auto page = [&seen](const toolkit::RouteMatch& match) -> QWidget* {
        seen = match;
        return new QWidget;
    };
    toolkit::Router::Config config;
    // Every push below lands on top of this page, and each pop comes back to it.
    config.initialLocation = QStringLiteral("/pk");
    for (const char* pattern : {"/pk", "/kline-train/:type", "/traning-review", "/stock-detail", "/strategy-detail",
                                "/indicator-setting", "/pk-waiting/:roomCode", "/register", "/share-result"}) {
        // Each builder below needs its path among these patterns, as only these routes call `page`
        // and set `seen`. The room code case uses `/pk`, the page the router also starts on.
        config.routes.push_back({QString::fromLatin1(pattern), page});
    }
    toolkit::Router router(std::move(config));

    struct Builder {
        const char* name;
        std::function<QString(const QString&)> build;
        std::function<QString(const toolkit::RouteMatch&)> read;
    };
    // Makes a reader for one query parameter. The inner lambda keeps only the pointer, which is
    // fine for the string literals passed here.
    const auto query = [](const char* name) {
        return [name](const toolkit::RouteMatch& match) { return match.queryValue(QString::fromLatin1(name)); };
    };
    // Nearly all builders put the value in the query; the waiting room puts it in the path. There
    // `x/y/` must have its slashes escaped, or it would count as further path segments and miss
    // `:roomCode`.
    const Builder builders[] = {
        {"training code", [](const QString& v) { return AppLocations::training(TrainType::custom, v, 1); },
         query("code")},
        {"review", &AppLocations::trainingReview, query("sessionId")},
        {"stock", &AppLocations::stockDetail, query("code")},
        {"strategy id", [](const QString& v) { return AppLocations::strategyDetail(v, QStringLiteral("n")); },
         query("id")},
        {"strategy name", [](const QString& v) { return AppLocations::strategyDetail(QStringLiteral("1"), v); },
         query("name")},
        {"indicator", &AppLocations::indicatorSetting, query("indicatorKey")},
        {"waiting room", &AppLocations::pkWaiting,
         [](const toolkit::RouteMatch& match) { return match.pathParameter(QStringLiteral("roomCode")); }},
        {"room code", &AppLocations::pkRoom, query("room_code")},
        {"invite", &AppLocations::registerWithInvite, query("invite_code")},
        {"share result", &AppLocations::shareResult, query("d")},
    };
    // Decoding must happen exactly once: `%41%2B` would come back as `A+` if decoded twice, and
    // `A+B` as `A B` if a plus were read as a space.
    for (const Builder& builder : builders) {
        for (const QString& value : kAwkwardValues) {
            // Cleared before each push, so a location that opens no page fails the assertion
            // instead of passing on the match of the round before.
            seen.reset();
            router.push(builder.build(value));
            ASSERT_TRUE(seen.has_value()) << builder.name << " " << value.toStdString();
            EXPECT_EQ(builder.read(*seen), value) << builder.name;
            // Keeps the stack at its starting depth, however many builder and value pairs are run.
            router.pop();
        }
    }
}

// The two links differ in form: the invite is a plain path after the base, the room link puts its
// path behind `/#`. Each prefix is asserted first because the cuts below rely on it.
TEST(AppLocations, ShareLinksCarryTheirCodesUnchanged)
{
    const QString base = QStringLiteral("https://x.test");
    for (const QString& code : kAwkwardValues) {
        const QString invite = ShareUtil::inviteLink(base, code);
        ASSERT_TRUE(invite.startsWith(base + QStringLiteral("/register?invite_code="))) << invite.toStdString();
        EXPECT_EQ(toolkit::Location::parse(invite.mid(base.size())).queryParameter(QStringLiteral("invite_code")),
                  code);
        const QString room = ShareUtil::pkRoomLink(base, code);
        ASSERT_TRUE(room.startsWith(base + QStringLiteral("/#/pk?room_code="))) << room.toStdString();
        // Skips the base and the two characters `/#`. The base is 14 long, so the cut starts at
        // 16, on the slash of `/pk?room_code=`; with the `#` left in, the rest would be a fragment
        // and not a query.
        EXPECT_EQ(toolkit::Location::parse(room.mid(base.size() + 2)).queryParameter(QStringLiteral("room_code")),
                  code);
    }
}

} // namespace
} // namespace veldrun
