// Every call of the service table against the double: what goes on the wire
// and how the replies are read.
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/market_api.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/network/strategy_api.h"
#include "veldrun_client/src/network/support_api.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/src/network/watchlist_api.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace veldrun {
namespace {

using Json = nlohmann::ordered_json;
using service_double::Fault;
using service_double::RecordedRequest;
using service_double::ServiceState;

// Turns a coroutine into a plain call: QCoro::waitFor spins a local Qt event loop until the task
// finishes, then hands back its result. The task is moved because a QCoro task cannot be copied,
// so a task can be awaited through here once.
template <class T>
ApiResult<T> await(QCoro::Task<ApiResult<T>> task)
{
    return QCoro::waitFor(std::move(task));
}

// Reduces a call to its success flag, dropping message and data, so that calls with different
// result types fit the one bool-returning slot of the request table.
template <class T>
bool succeeded(QCoro::Task<ApiResult<T>> task)
{
    return await(std::move(task)).success();
}

// "name=value", or the bare name.
std::vector<QString> queryTexts(const RecordedRequest& request)
{
    std::vector<QString> out;
    // An absent value and an empty one stay distinct: a parameter with no value gives
    // "signal_type", one with an empty value gives "start_date=". Items keep the order in which
    // they were recorded, so comparing the result with a vector also checks parameter order.
    for (const auto& item : request.query) {
        out.push_back(item.value ? item.name + QLatin1Char('=') + *item.value : item.name);
    }
    return out;
}

// Starts each test signed in as the trader, and gives the tests two tools: a live training session
// to refer to, and a way to capture the single request a call sends.
class ServiceCallsTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since signing in uses the double and the token store
        // that the base fixture provides.
        ServiceFixture::SetUp();
        signIn(ServiceState::traderEmail());
    }

    // The token is issued straight from the double's state and stored, with no login call, so
    // signing in depends neither on apiLogin nor on a recorded request.
    void signIn(const QString& email) { storeToken(double_.state().issueToken(email)); }

    // A daily session started on the double, with its last day and close.
    struct OpenSession {
        QString id;
        DateTime lastDay;
        double lastClose = 0;
    };
    // Starts the session through the raw HTTP client, not through apiStartTraining, so the id, day
    // and close are read from the reply's JSON without the models under test. On failure it
    // records the failure and returns an empty session, so the calling test carries on with an
    // empty id.
    static OpenSession startSession()
    {
        RequestOptions options;
        options.query = {{QStringLiteral("train_type"), QStringLiteral("random")}};
        // The reader hands the body back unchanged, which leaves the picking of fields to the code
        // below.
        const ApiResult<Json> started = QCoro::waitFor(httpClient().request<Json>(
            QStringLiteral("/api/v1/training/start"), [](const Json& body) { return body; }, HttpMethod::post,
            options));
        // EXPECT is needed here because the ASSERT macros return without a value and do not
        // compile in a function that returns one. That is why the missing data is handled by a
        // separate check.
        EXPECT_TRUE(started.success()) << started.message().toStdString();
        if (!started.data()) {
            return {};
        }
        const Json& payload = *started.data();
        // The last bar is the session's current end, and its day and close become the trade date
        // and price of the apiExecuteTrade row. back() needs at least one bar, and indexing a
        // const Json needs the key to be present, so this relies on the double's full reply shape.
        const Json& last = payload["train_data"]["data"].back();
        return {QString::fromStdString(payload["session"]["id"].get<std::string>()),
                DateUtil::parseDate(last["trade_date"].get<std::string>()), last["close"].get<double>()};
    }

    // The one request a call sent.
    std::optional<RecordedRequest> sentBy(const std::function<void()>& call)
    {
        // Clearing first keeps requests from set-up or from an earlier row out of the count.
        double_.clearRequests();
        call();
        // Both none and several count as a failure: a call refused locally shows up as "0 requests
        // sent", a repeated one as 2. Callers must check the optional before reading it.
        if (double_.requests().size() != 1) {
            ADD_FAILURE() << double_.requests().size() << " requests sent";
            return std::nullopt;
        }
        return double_.requests().front();
    }
};

// Runs the whole table against one double whose state carries over from row to row, so the order
// of rows matters: a ticket is replied to before it is closed, a session is traded before it is
// closed, and a stock is added to the watchlist before it is removed.
TEST_F(ServiceCallsTest, EveryCallSendsItsRequest)
{
    // The ids used in the table come from the double itself, so the rows address a ticket, a
    // strategy, a session and a room that exist. These are assertions because without the ids the
    // rows below would mean nothing.
    const ApiResult<PageModel<TicketModel>> tickets = await(apiGetMyTickets());
    ASSERT_TRUE(tickets.success()) << tickets.message().toStdString();
    ASSERT_FALSE(tickets.data()->items().empty());
    const QString ticketId = QString::fromStdString(tickets.data()->items().front().id());
    const ApiResult<std::vector<StrategyBriefModel>> strategies = await(apiGetStrategyList());
    ASSERT_TRUE(strategies.success() && !strategies.data()->empty()) << strategies.message().toStdString();
    const QString strategyId = QString::fromStdString(strategies.data()->front().id());
    const OpenSession session = startSession();
    const QString& sessionId = session.id;
    // Formatted once from the same day that is passed to apiExecuteTrade, so the expected
    // trade_date text and the argument cannot drift apart.
    const QString tradeDay = QString::fromStdString(DateUtil::formatDateToYMD(session.lastDay));
    // This room stays open until the apiDissolveRoom row, so the status, detail, sync and join
    // rows can name it. The row that creates a second room meanwhile is not required to succeed.
    const ApiResult<PKRoomResponseModel> room = await(apiCreatePrivateRoom(10, 3));
    ASSERT_TRUE(room.success()) << room.message().toStdString();
    // A reply without an id would leave this empty, and the room rows would then be refused before
    // sending, which sentBy reports as 0 requests.
    const QString roomId = QString::fromStdString(room.data()->roomId().value_or(""));
    const QString roomCode = QString::fromStdString(room.data()->roomCode().value_or(""));
    const QString newEmail = QStringLiteral("new.user@example.invalid");

    // One call with the exact request it should produce. The query is compared parameter by
    // parameter in order and the body byte for byte, so the key order of a JSON body counts too.
    // An empty body or content type is an expectation as well: the call must send none.
    struct Row {
        const char* name;
        std::function<bool()> call;
        QByteArray method;
        QString path;
        std::vector<QString> query;
        QByteArray body;
        QByteArray contentType;
        bool mustSucceed;  // false where the double's state makes it fail
    };
    const QByteArray json = "application/json";
    const QByteArray form = "application/x-www-form-urlencoded";
    // Paths and queries are built here, once, from the ids above, while the lambdas capture by
    // reference and run later in the loop. The locals they use must therefore outlive the table.
    const std::vector<Row> rows = {
        // Account and configuration.
        {"apiLogin", [&] { return succeeded(apiLogin(ServiceState::traderEmail(), "Passw0rd!")); }, "POST",
         "/api/v1/app/login", {}, "username=trader%40example.invalid&password=Passw0rd%21", form, true},
        {"apiSendVerificationCode", [&] { return succeeded(apiSendVerificationCode(newEmail, "register")); },
         "POST", "/api/v1/app/send-verification-code", {"email=" + newEmail, "type=register"}, "", "", true},
        {"apiSignup", [&] { return succeeded(apiSignup(newEmail, "Secret1!", "000000", "New User", "")); }, "POST",
         "/api/v1/app/signup", {},
         R"({"email":"new.user@example.invalid","password":"Secret1!","code":"000000","full_name":"New User",)"
         R"("invite_code":""})",
         json, false},
        {"apiRecoverPassword", [&] { return succeeded(apiRecoverPassword(newEmail, "123456", "N3w pass")); },
         "POST", "/api/v1/app/password-recovery/reset", {},
         R"({"email":"new.user@example.invalid","code":"123456","new_password":"N3w pass"})", json, false},
        {"apiGetMe", [&] { return succeeded(apiGetMe()); }, "GET", "/api/v1/app/me", {}, "", "", true},
        {"apiUpdateMe", [&] { return succeeded(apiUpdateMe({{"full_name", "Demo Renamed"}})); }, "PUT",
         "/api/v1/app/me", {}, R"({"full_name":"Demo Renamed"})", json, true},
        {"apiRefreshToken",
         [&] {
             // The new token replaces the stored one, so the rows after this one run with the
             // refreshed token. The result is awaited by hand because succeeded() would throw the
             // token away.
             const ApiResult<AuthToken> result = await(apiRefreshToken());
             if (result.data()) {
                 storeToken(QString::fromStdString(result.data()->accessToken()));
             }
             return result.success();
         },
         "POST", "/api/v1/app/refresh-token", {}, "", "", true},
        {"apiGetInvitedUsers", [&] { return succeeded(apiGetInvitedUsers(2)); }, "GET",
         "/api/v1/app/invited-users", {"page=2", "size=10"}, "", "", true},
        {"apiSystemConfigs", [&] { return succeeded(apiSystemConfigs()); }, "GET", "/api/v1/app/configs/all", {},
         "", "", true},
        // Support.
        {"apiGetMyTickets", [&] { return succeeded(apiGetMyTickets()); }, "GET", "/api/v1/tickets/my-tickets",
         {"page=1", "size=10"}, "", "", true},
        {"apiGetTicketDetail", [&] { return succeeded(apiGetTicketDetail(ticketId)); }, "GET",
         "/api/v1/tickets/" + ticketId, {}, "", "", true},
        {"apiCreateTicket", [&] { return succeeded(apiCreateTicket(TicketCategory::bug, "Bars vanish", "Volume")); },
         "POST", "/api/v1/tickets/create", {}, R"({"title":"Volume","content":"Bars vanish","category":"bug"})",
         json, true},
        {"apiUserReplyTicket", [&] { return succeeded(apiUserReplyTicket("Still 100% & worse", ticketId)); },
         "POST", "/api/v1/tickets/" + ticketId + "/reply", {"content=Still 100% & worse"}, "", "", true},
        {"apiCloseMyTicket", [&] { return succeeded(apiCloseMyTicket(ticketId)); }, "POST",
         "/api/v1/tickets/" + ticketId + "/close", {}, "", "", true},
        // Training.
        {"apiStartTraining (type only)", [&] { return succeeded(apiStartTraining("random")); }, "POST",
         "/api/v1/training/start", {"train_type=random"}, "", "", true},
        {"apiStartTraining (empty start date)", [&] { return succeeded(apiStartTraining("random", "")); }, "POST",
         "/api/v1/training/start", {"train_type=random", "start_date="}, "", "", true},
        {"apiStartTraining (stock)", [&] { return succeeded(apiStartTraining("custom", std::nullopt, "600101.VX")); },
         "POST", "/api/v1/training/start", {"train_type=custom", "ts_code=600101.VX"}, "", "", true},
        {"apiStartTraining (date and stock)",
         [&] { return succeeded(apiStartTraining("custom", "2024-01-05", "600101.VX")); }, "POST",
         "/api/v1/training/start", {"train_type=custom", "start_date=2024-01-05", "ts_code=600101.VX"}, "", "",
         false},
        {"apiStartGuestTraining", [&] { return succeeded(apiStartGuestTraining("limit_up")); }, "POST",
         "/api/v1/training/guest/start", {"train_type=limit_up"}, "", "", true},
        {"apiGetTrainingDetail",
         [&] {
             // Success alone is not enough here: the detail reply must also have had its logs read
             // into the payload. The data is touched only after success has been checked.
             const ApiResult<TrainingPayload> result = await(apiGetTrainingDetail(sessionId));
             return result.success() && result.data()->logs.has_value();
         },
         "GET", "/api/v1/training/detail", {"session_id=" + sessionId}, "", "", true},
        {"apiExecuteTrade",
         [&] {
             // Moves the session on by a day without trading: amount 0 at the last close, dated on
             // the last bar. The expected price text goes through queryNumber, so it follows the
             // client's own number formatting whatever close the double delivers.
             return succeeded(apiExecuteTrade({.sessionId = sessionId, .action = "next", .price = session.lastClose,
                                               .amount = 0, .tradeDate = session.lastDay}));
         },
         "POST", "/api/v1/training/trade",
         {"session_id=" + sessionId, "action=next", "price=" + queryNumber(session.lastClose), "amount=0",
          "trade_date=" + tradeDay},
         "", "", true},
        {"apiCloseTraining", [&] { return succeeded(apiCloseTraining(sessionId)); }, "POST",
         "/api/v1/training/close", {"session_id=" + sessionId}, "", "", true},
        {"apiGetTrainingHistory (no filters)", [&] { return succeeded(apiGetTrainingHistory({})); }, "GET",
         "/api/v1/training/history", {"page=1", "size=20"}, "", "", true},
        {"apiGetTrainingHistory (filters)",
         [&] {
             // The empty startDate is left out of the query altogether, unlike in
             // apiStartTraining, where an empty start date is sent as "start_date=". The size is
             // not set here, so the expected 20 is the default.
             return succeeded(apiGetTrainingHistory(
                 {.page = 2, .query = "Lan", .trainType = "random", .startDate = "", .endDate = "2099-01-01"}));
         },
         "GET", "/api/v1/training/history", {"page=2", "size=20", "query=Lan", "train_type=random",
                                             "end_date=2099-01-01"},
         "", "", true},
        {"apiGetProfile", [&] { return succeeded(apiGetProfile()); }, "GET", "/api/v1/training/profile", {}, "", "",
         true},
        {"apiGetRadar", [&] { return succeeded(apiGetRadar(2)); }, "GET", "/api/v1/training/radar",
         {"season_id=2"}, "", "", true},
        {"apiGetSeasonStats", [&] { return succeeded(apiGetSeasonStats(2)); }, "GET",
         "/api/v1/training/season/stats", {"season_id=2"}, "", "", true},
        {"apiGetTrainingSeason", [&] { return succeeded(apiGetTrainingSeason()); }, "GET",
         "/api/v1/training/season/list", {}, "", "", true},
        {"apiGetSeasonCurve", [&] { return succeeded(apiGetSeasonCurve(2, "day", 1)); }, "GET",
         "/api/v1/training/season/curve", {"season_id=2", "period=day", "page=1", "size=20"}, "", "", true},
        // Market.
        {"stockSearch", [&] { return succeeded(stockSearch("Lanfeng")); }, "GET", "/api/v1/search",
         {"query=Lanfeng", "page=1", "size=10"}, "", "", true},
        {"getStockDetail", [&] { return succeeded(getStockDetail("600101.VX")); }, "GET", "/api/v1/kline/detail",
         {"ts_code=600101.VX"}, "", "", true},
        {"getStockDataHistory", [&] { return succeeded(getStockDataHistory("600101.VX", 2)); }, "GET",
         "/api/v1/kline/history", {"ts_code=600101.VX", "page=2", "size=100"}, "", "", true},
        {"apiGetMatchList", [&] { return succeeded(apiGetMatchList("600101.VX")); }, "POST",
         "/api/v1/stockmatch/list", {"ts_code=600101.VX"}, "", "", true},
        // Strategies and signals.
        {"apiGetStrategyList", [&] { return succeeded(apiGetStrategyList()); }, "GET", "/api/v1/strategy/list", {},
         "", "", true},
        {"apiGetStrategyDetail", [&] { return succeeded(apiGetStrategyDetail(strategyId)); }, "GET",
         "/api/v1/strategy/" + strategyId, {"strategy_id=" + strategyId}, "", "", true},
        {"apiGetRecentSignals (no type)", [&] { return succeeded(apiGetRecentSignals(5, std::nullopt)); }, "GET",
         "/api/v1/signals/recent", {"limit=5", "signal_type"}, "", "", true},
        {"apiGetRecentSignals (BUY)", [&] { return succeeded(apiGetRecentSignals(5, "BUY")); }, "GET",
         "/api/v1/signals/recent", {"limit=5", "signal_type=BUY"}, "", "", true},
        {"apiGetStockLatestSignals", [&] { return succeeded(apiGetStockLatestSignals("600101.VX")); }, "GET",
         "/api/v1/latest-signals/600101.VX", {}, "", "", true},
        // PK.
        {"apiGetPkConfig", [&] { return succeeded(apiGetPkConfig()); }, "GET", "/api/v1/pk/config", {}, "", "",
         true},
        {"apiGetMyActiveRoom", [&] { return succeeded(apiGetMyActiveRoom()); }, "GET",
         "/api/v1/pk/private/my-active", {}, "", "", true},
        {"apiCreatePrivateRoom", [&] { return succeeded(apiCreatePrivateRoom(50, 5)); }, "POST",
         "/api/v1/pk/private/create", {}, R"({"bet_amount":50,"duration":5})", json, false},
        {"apiCheckRoomStatus", [&] { return succeeded(apiCheckRoomStatus(roomId)); }, "GET",
         "/api/v1/pk/room/" + roomId + "/check", {}, "", "", true},
        {"apiGetPkDetail", [&] { return succeeded(apiGetPkDetail(roomId)); }, "GET",
         "/api/v1/pk/room/" + roomId + "/detail", {}, "", "", false},
        {"apiSyncPkProgress",
         [&] {
             // 0.125 has an exact binary form, so its text is stable, and the whole price 10.0
             // must keep its decimal point in the body and not shrink to 10.
             return succeeded(apiSyncPkProgress(
                 roomId, {.currentDate = "2024-03-05", .currentProfit = 0.125, .currentPrice = 10.0,
                          .isFinished = false}));
         },
         "POST", "/api/v1/pk/room/" + roomId + "/sync", {},
         R"({"current_date":"2024-03-05","current_profit":0.125,"current_price":10.0,"is_finished":false})", json,
         false},
        {"apiJoinPrivateRoom", [&] { return succeeded(apiJoinPrivateRoom(roomCode)); }, "POST",
         "/api/v1/pk/private/join/" + roomCode, {}, "", "", false},
        {"apiDissolveRoom", [&] { return succeeded(apiDissolveRoom(roomId)); }, "POST",
         "/api/v1/pk/room/dissolve/" + roomId, {}, "", "", true},
        {"apiExitMatch", [&] { return succeeded(apiExitMatch(roomId)); }, "POST", "/api/v1/pk/room/exit/" + roomId,
         {}, "", "", false},
        {"apiMatchPublicPlayer", [&] { return succeeded(apiMatchPublicPlayer(100, 10)); }, "POST",
         "/api/v1/pk/match", {}, R"({"bet_amount":100,"duration":10})", json, true},
        {"apiGetPkRankings", [&] { return succeeded(apiGetPkRankings()); }, "GET", "/api/v1/pk/rankings",
         {"limit=100"}, "", "", true},
        {"apiGetMyPkRanking", [&] { return succeeded(apiGetMyPkRanking()); }, "GET", "/api/v1/pk/rankings/me", {},
         "", "", true},
        {"apiGetPkHistory", [&] { return succeeded(apiGetPkHistory(1)); }, "GET", "/api/v1/pk/history",
         {"page=1", "size=10"}, "", "", true},
        // Watchlist.
        {"apiGetWatchlist", [&] { return succeeded(apiGetWatchlist()); }, "GET", "/api/v1/watchlist/list", {}, "",
         "", true},
        {"apiAddWatchlist", [&] { return succeeded(apiAddWatchlist("600103.VX")); }, "POST",
         "/api/v1/watchlist/add", {"ts_code=600103.VX"}, "", "", true},
        {"apiRemoveWatchlist", [&] { return succeeded(apiRemoveWatchlist("600103.VX")); }, "POST",
         "/api/v1/watchlist/remove", {"ts_code=600103.VX"}, "", "", true},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // sentBy takes a call that returns nothing, so the outcome leaves the lambda through this
        // captured flag. It starts as false, so a row has to set it to pass.
        bool success = false;
        const std::optional<RecordedRequest> sent = sentBy([&] { success = row.call(); });
        // This assertion ends the whole test, not just the row, because the lines below read the
        // request. The other checks let the loop go on, and the trace names the row that failed.
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->method, row.method);
        EXPECT_EQ(sent->path, row.path);
        EXPECT_EQ(queryTexts(*sent), row.query);
        EXPECT_EQ(sent->body, row.body);
        EXPECT_EQ(sent->contentType, row.contentType);
        // For rows marked false the outcome is not checked at all, neither success nor failure;
        // their request still has to match in full.
        if (row.mustSucceed) {
            EXPECT_TRUE(success);
        }
    }
}


// What a call's reader makes of an accepted reply of an odd shape.
TEST_F(ServiceCallsTest, ReaderKindsOnOddBodies)
{
    // Success and data are kept apart because they can differ: a reply of null to an optional
    // object is a success without data.
    struct Outcome {
        bool success;
        bool hasData;
        std::string data;  // a short text of the data
    };
    // Works for any result type; show runs only when there is data, so a missing value gives the
    // empty text and show need not handle it.
    const auto outcome = [](const auto& result, auto show) {
        return Outcome{result.success(), result.data().has_value(), result.data() ? show(*result.data()) : ""};
    };
    // Lists are shown by their length, so an empty list gives "0" and stays distinct from no data,
    // which gives "".
    const auto count = [](const auto& list) { return std::to_string(list.size()); };
    const auto dump = [](const JsonValue& value) { return value.dump(); };
    // The method and path choose which request receives the odd body, and a path may hold a "*" in
    // place of an id. They must match what call sends, or the body is never served.
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        std::function<Outcome()> call;
        Outcome expected;
    };
    // Shows how readers differ on the same shapes. A tolerant list turns "{}" into no items yet
    // still fails on "[1]", while a strict list fails on "{}" and accepts "[]". A message reader
    // keeps just the message, so "x" is dropped and a missing message becomes null; a pass-through
    // returns the body as it came.
    const std::vector<Case> cases = {
        {"tolerant list given an object", "GET", "/api/v1/app/configs/all", "{}",
         [&] { return outcome(await(apiSystemConfigs()), count); }, {true, true, "0"}},
        {"tolerant list given a list", "GET", "/api/v1/app/configs/all",
         R"([{"config_key": "a", "config_value": "1"}, {"config_key": "b", "config_value": "2"}])",
         [&] { return outcome(await(apiSystemConfigs()), count); }, {true, true, "2"}},
        {"tolerant list of strategies given an object", "GET", "/api/v1/strategy/list", R"({"items": []})",
         [&] { return outcome(await(apiGetStrategyList()), count); }, {true, true, "0"}},
        {"tolerant list given a non-object element", "GET", "/api/v1/signals/recent", "[1]",
         [&] { return outcome(await(apiGetRecentSignals(5, std::nullopt)), count); }, {false, false, ""}},
        {"strict list given an object", "GET", "/api/v1/pk/rankings", "{}",
         [&] { return outcome(await(apiGetPkRankings()), count); }, {false, false, ""}},
        {"strict list given an empty list", "GET", "/api/v1/training/season/list", "[]",
         [&] { return outcome(await(apiGetTrainingSeason()), count); }, {true, true, "0"}},
        {"optional object given null", "GET", "/api/v1/pk/private/my-active", "null",
         [&] { return outcome(await(apiGetMyActiveRoom()), [](const auto&) { return std::string("room"); }); },
         {true, false, ""}},
        {"optional object given a list", "GET", "/api/v1/pk/private/my-active", "[]",
         [&] { return outcome(await(apiGetMyActiveRoom()), [](const auto&) { return std::string("room"); }); },
         {false, false, ""}},
        {"object given a list", "GET", "/api/v1/app/me", "[]",
         [&] { return outcome(await(apiGetMe()), [](const UserModel& user) { return user.id(); }); },
         {false, false, ""}},
        {"object missing a required key", "GET", "/api/v1/app/me", R"({"id": "u1"})",
         [&] { return outcome(await(apiGetMe()), [](const UserModel& user) { return user.id(); }); },
         {false, false, ""}},
        {"page given a list", "GET", "/api/v1/tickets/my-tickets", "[]",
         [&] { return outcome(await(apiGetMyTickets()), [&](const auto& page) { return count(page.items()); }); },
         {false, false, ""}},
        {"message without message", "POST", "/api/v1/watchlist/add", "{}",
         [&] { return outcome(await(apiAddWatchlist("600101.VX")), dump); }, {true, true, R"({"message":null})"}},
        {"message with message", "POST", "/api/v1/watchlist/remove", R"({"message": "Removed", "x": 1})",
         [&] { return outcome(await(apiRemoveWatchlist("600101.VX")), dump); },
         {true, true, R"({"message":"Removed"})"}},
        {"pass-through given an empty object", "POST", "/api/v1/app/send-verification-code", "{}",
         [&] { return outcome(await(apiSendVerificationCode("a@example.invalid", "register")), dump); },
         {true, true, "{}"}},
        {"pass-through given null", "POST", "/api/v1/tickets/*/close", "null",
         [&] { return outcome(await(apiCloseMyTicket("t1")), dump); }, {true, false, ""}},
        {"session payload whose session is a list", "POST", "/api/v1/training/guest/start",
         R"({"session": [], "train_data": {}})",
         [&] { return outcome(await(apiStartGuestTraining("random")), [](const auto&) { return std::string(); }); },
         {false, false, ""}},
        {"JSON object given a list", "POST", "/api/v1/training/close", "[]",
         [&] { return outcome(await(apiCloseTraining("s1")), dump); }, {false, false, ""}},
        {"watchlist given an object", "GET", "/api/v1/watchlist/list", "{}",
         [&] { return outcome(await(apiGetWatchlist()), [&](const auto& w) { return count(w.items()); }); },
         {true, true, "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double_.addFault(c.method, c.path, Fault::rawBody(c.body));
        const Outcome got = c.call();
        EXPECT_EQ(got.success, c.expected.success);
        EXPECT_EQ(got.hasData, c.expected.hasData);
        EXPECT_EQ(got.data, c.expected.data);
        // Proves that the odd body was used up by this call. Without this check, a wrong path in
        // the case would let the double's normal reply be judged instead.
        EXPECT_EQ(double_.pendingFaults(), 0);
        // An unused body must not linger, since several cases share a path, such as
        // /api/v1/app/me, and the next one could be given it.
        double_.clearFaults();
    }
}

TEST_F(ServiceCallsTest, OutsideTextStaysOneSegment)
{
    // Holds each character that could end or split a path segment. On the wire "/" becomes %2F,
    // "?" %3F, "#" %23 and the space %20, while the "%2F" already in the text becomes %252F, so
    // decoding once gives back the original and not a slash.
    const QString id = QStringLiteral("a/b?c#d %2F..");
    const std::optional<RecordedRequest> sent = sentBy([&] { await(apiGetTicketDetail(id)); });
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->rawPath, QByteArray("/api/v1/tickets/a%2Fb%3Fc%23d%20%252F.."));
    // Had the "?" gone out bare, the rest of the id would have turned into a query.
    EXPECT_TRUE(sent->query.empty());

    // The slash is encoded, so "../close" remains one odd id under tickets and cannot climb to
    // another action; the fixed "/reply" still follows it.
    const std::optional<RecordedRequest> reply = sentBy([&] { await(apiUserReplyTicket("x", "../close")); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->rawPath, QByteArray("/api/v1/tickets/..%2Fclose/reply"));
}

// Covers values that encoding cannot help with. Dots are not changed by percent-encoding, so a
// segment of "." or ".." could be resolved as a step in the path, and an empty one would leave a
// gap. Such calls must fail before anything is sent.
TEST_F(ServiceCallsTest, RefusedWithoutARequest)
{
    struct Case {
        const char* name;
        std::function<ApiResult<JsonValue>()> call;
    };
    // Only the outcome counts here; the data type is the same for all.
    const auto failure = [](const auto& result) {
        return ApiResult<JsonValue>(QString(), std::nullopt, result.message(), result.success());
    };
    const std::vector<Case> cases = {
        {"empty ticket id", [&] { return failure(await(apiGetTicketDetail(""))); }},
        {"dot ticket id", [&] { return failure(await(apiCloseMyTicket("."))); }},
        {"dot-dot ticket id", [&] { return failure(await(apiUserReplyTicket("hi", ".."))); }},
        {"empty strategy id", [&] { return failure(await(apiGetStrategyDetail(""))); }},
        {"dot-dot stock code", [&] { return failure(await(apiGetStockLatestSignals(".."))); }},
        {"empty room id", [&] { return failure(await(apiCheckRoomStatus(""))); }},
        {"dot-dot room id", [&] { return failure(await(apiDissolveRoom(".."))); }},
        {"empty room code", [&] { return failure(await(apiJoinPrivateRoom(""))); }},
        {"dot-dot room code", [&] { return failure(await(apiJoinPrivateRoom(".."))); }},
        {"fields that are no object", [&] { return failure(await(apiUpdateMe(Json::array({1, 2})))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // sentBy does not fit here, as it treats zero requests as a failure, so the log is cleared
        // and checked by hand.
        double_.clearRequests();
        const ApiResult<JsonValue> result = c.call();
        EXPECT_FALSE(result.success());
        // The fixed text marks a refusal made by the client itself, as opposed to an error message
        // read from a reply.
        EXPECT_EQ(result.message(), QStringLiteral("Invalid request"));
        EXPECT_TRUE(double_.requests().empty());
    }

    // Any other code goes out as it is, one segment; the service judges it.
    const struct {
        const char* code;
        QByteArray rawPath;
    } sentCodes[] = {
        {"AB12CD", "/api/v1/pk/private/join/AB12CD"},
        {"abc1", "/api/v1/pk/private/join/abc1"},
        {"../../x", "/api/v1/pk/private/join/..%2F..%2Fx"},
        {"ABC １２", "/api/v1/pk/private/join/ABC%20%EF%BC%91%EF%BC%92"},
    };
    for (const auto& c : sentCodes) {
        SCOPED_TRACE(c.code);
        // Declared outside the lambda because sentBy returns the request, and the reply's message
        // is needed as well.
        ApiResult<PKRoomResponseModel> joined;
        const std::optional<RecordedRequest> sent =
            sentBy([&] { joined = await(apiJoinPrivateRoom(QString::fromUtf8(c.code))); });
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->rawPath, c.rawPath);
        // This message comes from the double's answer, which shows that the code reached the
        // service and was turned down there, not by the client.
        EXPECT_EQ(joined.message(), QStringLiteral("Room not found"));
    }
}

TEST_F(ServiceCallsTest, BeforeTheClientExistsACallFails)
{
    // Takes away the shared client that the fixture set up. The call must then come back as an
    // ordinary failed result with some message to show, with no crash and no request.
    disposeHttpClient();
    const ApiResult<UserModel> result = await(apiGetMe());
    EXPECT_FALSE(result.success());
    EXPECT_FALSE(result.message().isEmpty());
    EXPECT_TRUE(double_.requests().empty());
}

TEST_F(ServiceCallsTest, ReplyTextIsPercentEncodedInTheQuery)
{
    // Each of these characters would change the meaning of a query if sent bare: "&" would start a
    // new parameter, "+" is often read back as a space, and "%" would begin an escape. The raw
    // query is compared because the decoded one, as used in the request table, would not show how
    // the text was encoded.
    const std::optional<RecordedRequest> sent =
        sentBy([&] { await(apiUserReplyTicket(QStringLiteral("a+b & c=d 100%"), "t1")); });
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->rawQuery, QByteArray("content=a%2Bb%20%26%20c%3Dd%20100%25"));
}

} // namespace
} // namespace veldrun
