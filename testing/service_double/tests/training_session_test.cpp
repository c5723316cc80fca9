/*
 * Plays whole training sessions against the service double through the fixture's probe and checks
 * the status and payload of each step. A start reply carries a session id and the price rows. The
 * tests take dates and prices from those rows and send them back as trades, then close the session
 * and read it again through history, detail and statistics. Apart from the guest start, the tests
 * sign in first. The expected totals build on a seeded history of seven sessions, so a changed
 * seed changes those numbers.
 */
#include "testing/service_double/tests/support/double_fixture.h"

#include <QDate>

#include <cmath>

namespace service_double::test_support {
namespace {

const QString kStart = QStringLiteral("/api/v1/training/start");
const QString kTrade = QStringLiteral("/api/v1/training/trade");

// Daily rows carry compact dates while a trade takes dashed ones, so "20210308" becomes
// "2021-03-08". Text that is no date gives an empty string, as an invalid QDate does.
QString dashed(const std::string& compact)
{
    return QDate::fromString(QString::fromStdString(compact), QStringLiteral("yyyyMMdd"))
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// Both helpers use the probe's current sign-in, so a test that changes the account also changes
// who starts and trades.
class TrainingSessionTest : public DoubleTest {
protected:
    // Starts a daily session and returns its payload.
    Json startDaily(const HttpProbe::Query& query = {{QStringLiteral("train_type"), QStringLiteral("random")}})
    {
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a
        // failed start the caller still goes on with the parsed body.
        const ProbeReply reply = probe->post(kStart, query);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json();
    }

    ProbeReply trade(const std::string& session, const char* action, double price, qint64 amount,
                     const QString& date)
    {
        // Seventeen significant digits bring any double back unchanged from text. The default six
        // would turn a price of 12.345678 into 12.3457, and the service would judge and book
        // another price than the row's.
        return probe->post(kTrade, {{QStringLiteral("session_id"), QString::fromStdString(session)},
                                    {QStringLiteral("action"), QString::fromLatin1(action)},
                                    {QStringLiteral("price"), QString::number(price, 'g', 17)},
                                    {QStringLiteral("amount"), QString::number(amount)},
                                    {QStringLiteral("trade_date"), date}});
    }
};

TEST_F(TrainingSessionTest, DailySessionPlaysEndToEnd)
{
    // The trades below need an account, so an empty sign-in result ends the test here.
    ASSERT_FALSE(signInTrader().isEmpty());
    const Json start = startDaily();
    // The references here and below point into start, which must stay a named local for as long as
    // they are used.
    const Json& session = start["session"];
    const Json& data = start["train_data"];
    const std::string id = session["id"];

    // About 80 daily rows, the training start being the 61st.
    const Json& rows = data["data"];
    // Rows up to index 62 are read below, so a wrong count has to stop the test before they are
    // indexed.
    ASSERT_EQ(rows.size(), 80u);
    EXPECT_EQ(data["pre_days"], 60);
    EXPECT_EQ(data["train_start_date"], rows[60]["trade_date"]);
    // Checks the JSON type, not the value: a price written as 12 instead of 12.0 would parse as an
    // integer and fail.
    EXPECT_TRUE(data["pre_close"].is_number_float());
    EXPECT_EQ(session["available_assets"], 100000.0);
    // The final total stays null until the close fills it in, which is checked further down.
    EXPECT_TRUE(session["final_total_assets"].is_null());

    // Step to the next day, buy there, step again, sell half.
    const Json& day1 = rows[61];
    const Json& day2 = rows[62];
    // A step names the day it moves to, here from row 60 to row 61, and has amount 0. The buy that
    // follows uses the same date, so the step must come first.
    ASSERT_EQ(trade(id, "next", day1["close"], 0, dashed(day1["trade_date"])).status, 200);
    const ProbeReply bought = trade(id, "buy", day1["close"], 400, dashed(day1["trade_date"]));
    ASSERT_EQ(bought.status, 200) << bought.body.constData();
    // Money is rounded to cents at each stage. At a close of 12.34, 400 shares cost 4936.00, the
    // fee of 1.4808 becomes 1.48, and 95062.52 of the 100000 is left.
    const double cost = std::round(day1["close"].get<double>() * 400 * 100) / 100;
    const double fee = std::round(cost * 0.0003 * 100) / 100;
    EXPECT_EQ(bought.json()["holding_shares"], 400);
    EXPECT_DOUBLE_EQ(bought.json()["available_assets"].get<double>(), std::round((100000.0 - cost - fee) * 100) / 100);
    // The cost price leaves the fee out. In the example above it stays 12.34, where spreading the
    // fee over the shares would give 12.3437.
    EXPECT_DOUBLE_EQ(bought.json()["cost_price"].get<double>(), day1["close"].get<double>());
    ASSERT_EQ(trade(id, "next", day2["close"], 0, dashed(day2["trade_date"])).status, 200);
    const ProbeReply sold = trade(id, "sell", day2["close"], 200, dashed(day2["trade_date"]));
    ASSERT_EQ(sold.status, 200) << sold.body.constData();
    EXPECT_EQ(sold.json()["holding_shares"], 200);

    const ProbeReply closed = probe->post(QStringLiteral("/api/v1/training/close"),
                                          {{QStringLiteral("session_id"), QString::fromStdString(id)}});
    ASSERT_EQ(closed.status, 200);
    const Json settled = closed.json();
    // The 200 shares still held are valued at the close of the last day reached, with no fee taken
    // off. The cash comes from the reply, so the fee of the sale need not be worked out here.
    const double expectedTotal = std::round((settled["available_assets"].get<double>() +
                                             200 * day2["close"].get<double>()) * 100) / 100;
    EXPECT_DOUBLE_EQ(settled["final_total_assets"].get<double>(), expectedTotal);
    // The rate is a fraction and not a percentage: a total of 101000 gives 0.01. The tolerance
    // leaves room for a rate rounded to six decimals.
    EXPECT_NEAR(settled["profit_rate"].get<double>(), (expectedTotal - 100000.0) / 100000.0, 1e-6);
    EXPECT_EQ(settled["status"], "finished");

    // Newest first in the history.
    const ProbeReply history = probe->get(QStringLiteral("/api/v1/training/history"),
                                          {{QStringLiteral("page"), QStringLiteral("1")},
                                           {QStringLiteral("size"), QStringLiteral("20")}});
    ASSERT_EQ(history.status, 200);
    // The seeded sessions are in the list too, so finding this id at index 0 shows the order.
    EXPECT_EQ(history.json()["items"][0]["id"], id);
    EXPECT_EQ(history.json()["page"], 1);

    const ProbeReply detail = probe->get(QStringLiteral("/api/v1/training/detail"),
                                         {{QStringLiteral("session_id"), QString::fromStdString(id)}});
    ASSERT_EQ(detail.status, 200);
    const Json detailJson = detail.json();
    const Json& logs = detailJson["logs"];
    // Four trade calls succeeded but only two are logged: a "next" moves the day and leaves no
    // entry.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0]["trade_type"], "buy");
    EXPECT_EQ(logs[0]["amount"], 400);
    // Logs give the day as a dashed date with a midnight time, so "20210308" reads
    // "2021-03-08T00:00:00".
    EXPECT_EQ(logs[0]["trade_date"], dashed(day1["trade_date"]).toStdString() + "T00:00:00");
    EXPECT_EQ(logs[1]["trade_type"], "sell");
    EXPECT_EQ(detailJson["train_data"]["data"].size(), 80u);
}

TEST_F(TrainingSessionTest, MinuteKindsReplayMinuteRows)
{
    signInTrader();
    struct Case {
        const char* type;
        size_t rows;
    };
    // A day has 240 minute rows, so the kind that spans three days expects 3 x 240 = 720.
    for (const Case& c : {Case{"min_random", 240}, Case{"three_min_target", 720}}) {
        SCOPED_TRACE(c.type);
        // A query passed to startDaily replaces its default as a whole, so train_type has to be
        // given again. The helper's name does not limit it to daily kinds.
        const Json start = startDaily({{QStringLiteral("train_type"), QString::fromLatin1(c.type)},
                                       {QStringLiteral("ts_code"), QStringLiteral("600104.VX")}});
        const Json& rows = start["train_data"]["data"];
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(start["session"]["train_type"], c.type);
        const std::string first = rows[0]["full_time"];
        // Skips the ten characters of the date and one separator, so "2021-03-08 09:31:00" leaves
        // "09:31:00". A shorter text would make substr throw.
        EXPECT_EQ(first.substr(11), "09:31:00");
        // Index 239 is the last row of the first day, also when two more days follow.
        EXPECT_EQ(rows[239]["full_time"].get<std::string>().substr(11), "15:00:00");
        EXPECT_GT(start["train_data"]["pre_close"].get<double>(), 0.0);
        for (const Json& row : rows) {
            // An ASSERT ends the test at the first bad row instead of reporting up to 720 of them.
            ASSERT_LE(row["low"].get<double>(), row["open"].get<double>());
            ASSERT_GE(row["high"].get<double>(), row["close"].get<double>());
        }
    }
}

TEST_F(TrainingSessionTest, StartHonoursStockAndDate)
{
    signInTrader();
    const Json start = startDaily({{QStringLiteral("train_type"), QStringLiteral("custom")},
                                   {QStringLiteral("start_date"), QStringLiteral("2021-03-06")},
                                   {QStringLiteral("ts_code"), QStringLiteral("600102.VX")}});
    EXPECT_EQ(start["session"]["ts_code"], "600102.VX");
    // 2021-03-06 is a Saturday: the start is the next trading day.
    EXPECT_EQ(start["train_data"]["train_start_date"], "20210308");
    EXPECT_EQ(start["train_data"]["stock_info"]["code"], "600102.VX");
}

TEST_F(TrainingSessionTest, RefusalsCarryTheServiceDetail)
{
    signInTrader();
    const Json start = startDaily();
    const std::string id = start["session"]["id"];
    // Row 60 is the day the training starts, so its date and close are valid for a session that
    // has not moved yet. Each trade case below departs from them in one respect, which ties the
    // refusal to that cause.
    const Json& day = start["train_data"]["data"][60];
    const QString date = dashed(day["trade_date"]);
    const double price = day["close"];

    struct Case {
        const char* name;
        // The request is stored and sent only in the loop, so its failures are reported under the
        // name of its case. The lambdas refer to locals declared before the table, which outlive
        // it.
        std::function<ProbeReply()> call;
        int status;
        std::string detail;
    };
    // A session or stock that does not exist gives 404, other refusals give 400. Kinds are matched
    // by exact case: "Random" is refused where "random" starts a session.
    const std::vector<Case> cases{
        {"buy beyond cash", [&] { return trade(id, "buy", price, 100000000, date); }, 400, "Insufficient funds"},
        {"sell beyond holdings", [&] { return trade(id, "sell", price, 100, date); }, 400, "Insufficient holdings"},
        {"price outside the day", [&] { return trade(id, "buy", price * 3, 100, date); }, 400,
         "Price is outside the range of that day"},
        {"date before the start", [&] { return trade(id, "buy", price, 100, QStringLiteral("2000-01-03")); }, 400,
         "trade_date is outside the session"},
        {"unknown action", [&] { return trade(id, "hold", price, 100, date); }, 400, "Unknown action: hold"},
        {"unknown session", [&] { return trade("nope", "buy", price, 100, date); }, 404, "Training session not found"},
        {"unknown kind", [&] { return probe->post(kStart, {{QStringLiteral("train_type"), QStringLiteral("Random")}}); },
         400, "Unknown train_type: Random"},
        {"unknown stock",
         [&] {
             // The kind is a valid one here, so only the stock can be the reason for the refusal.
             return probe->post(kStart, {{QStringLiteral("train_type"), QStringLiteral("random")},
                                         {QStringLiteral("ts_code"), QStringLiteral("999999.VX")}});
         },
         404, "Stock not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeReply reply = c.call();
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.detail(), c.detail);
    }

    // A missing parameter is a validation error with a list detail.
    const ProbeReply missing = probe->post(kTrade, {{QStringLiteral("session_id"), QString::fromStdString(id)},
                                                    {QStringLiteral("action"), QStringLiteral("buy")}});
    // The request leaves out price, amount and trade_date. The first entry of the list must name
    // price, the earliest of the three.
    EXPECT_EQ(missing.status, 422);
    ASSERT_TRUE(missing.json()["detail"].is_array());
    EXPECT_EQ(missing.json()["detail"][0]["loc"], Json::array({"query", "price"}));

    // The refusals booked nothing.
    EXPECT_EQ(server.state().session(QString::fromStdString(id))->tradeCount, 0);

    // A settled session takes no more trades and cannot be closed twice.
    const HttpProbe::Query closeQuery{{QStringLiteral("session_id"), QString::fromStdString(id)}};
    // The first close has to succeed, or the two refusals after it would prove nothing.
    ASSERT_EQ(probe->post(QStringLiteral("/api/v1/training/close"), closeQuery).status, 200);
    EXPECT_EQ(probe->post(QStringLiteral("/api/v1/training/close"), closeQuery).detail(),
              "Training session already closed");
    EXPECT_EQ(trade(id, "buy", price, 100, date).detail(), "Training session already closed");
}

TEST_F(TrainingSessionTest, SessionsBelongToTheirOwner)
{
    signInTrader();
    // The id is copied into a string within this statement, so the temporary payload may go
    // afterwards.
    const std::string id = startDaily()["session"]["id"];
    // Signs the same probe in as another user, so the next request asks for a session that user
    // did not start.
    probe->signIn(ServiceState::rivalEmail(), ServiceState::seedPassword());
    const ProbeReply reply = probe->get(QStringLiteral("/api/v1/training/detail"),
                                        {{QStringLiteral("session_id"), QString::fromStdString(id)}});
    // The status matches the one a trade gets for an unknown session, so it does not tell the
    // other user that the id exists.
    EXPECT_EQ(reply.status, 404);
}

TEST_F(TrainingSessionTest, GuestStartNeedsNoSignIn)
{
    const ProbeReply reply = probe->post(QStringLiteral("/api/v1/training/guest/start"),
                                         {{QStringLiteral("train_type"), QStringLiteral("random")}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json()["session"]["user_id"], "");
    EXPECT_EQ(reply.json()["train_data"]["data"].size(), 80u);
    // Trading needs an account.
    const ProbeReply traded = probe->post(kTrade, {{QStringLiteral("session_id"), QStringLiteral("x")}});
    // The sign-in is checked before the parameters: this request also lacks action, price, amount
    // and date, which would give 422 to a signed-in user.
    EXPECT_EQ(traded.status, 401);
}

TEST_F(TrainingSessionTest, HistoryFiltersAndPages)
{
    signInTrader();
    // The filters are added to a fixed first page of three, so the item counts below depend on
    // that size.
    const auto history = [&](const HttpProbe::Query& extra) {
        HttpProbe::Query query{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("size"), QStringLiteral("3")}};
        query.insert(query.end(), extra.begin(), extra.end());
        return probe->get(QStringLiteral("/api/v1/training/history"), query).json();
    };
    const Json all = history({});
    // The total counts all matches and not just the page: 7 sessions, of which 3 are returned.
    EXPECT_EQ(all["total"], 7);  // the seeded history
    EXPECT_EQ(all["items"].size(), 3u);
    EXPECT_EQ(all["size"], 3);
    // Pages are named: a range-for over history(...)["items"] dangles.
    const Json random = history({{QStringLiteral("train_type"), QStringLiteral("random")}});
    for (const Json& item : random["items"]) {
        EXPECT_EQ(item["train_type"], "random");
    }
    const std::string name = all["items"][0]["stock_name"];
    // Searching for the first four letters in lower case shows that part of a name is enough and
    // that case is ignored. The check below holds only while no other stock in the history matches
    // those letters.
    const Json found = history({{QStringLiteral("query"), QString::fromStdString(name).left(4).toLower()}});
    for (const Json& item : found["items"]) {
        EXPECT_EQ(item["stock_name"], name);
    }
    EXPECT_EQ(history({{QStringLiteral("end_date"), QStringLiteral("2000-01-01")}})["total"], 0);
}

TEST_F(TrainingSessionTest, StatisticsFollowTheSettledSessions)
{
    signInTrader();
    const Json profile = probe->get(QStringLiteral("/api/v1/training/profile")).json();
    EXPECT_EQ(profile["total_sessions"], 7);
    EXPECT_TRUE(profile["total_unit_value"].is_number_float());
    EXPECT_TRUE(profile["achievements"].is_array());

    const Json seasons = probe->get(QStringLiteral("/api/v1/training/season/list")).json();
    // The second season is indexed below, so a shorter list must end the test here.
    ASSERT_EQ(seasons.size(), 2u);
    EXPECT_TRUE(seasons[1]["is_active"].get<bool>());
    const QString seasonId = QString::number(seasons[1]["id"].get<int>());

    const Json stats = probe->get(QStringLiteral("/api/v1/training/season/stats"),
                                  {{QStringLiteral("season_id"), seasonId}}).json();
    EXPECT_EQ(stats["season_id"], seasons[1]["id"]);
    // Only an upper bound, since some of the seven sessions may belong to the other season.
    EXPECT_LE(stats["session_count"].get<int>(), 7);

    const Json radar = probe->get(QStringLiteral("/api/v1/training/radar"),
                                  {{QStringLiteral("season_id"), QStringLiteral("0")}}).json();
    for (const char* key : {"profitability", "timing", "activity", "discipline", "win_rate"}) {
        EXPECT_GE(radar[key].get<double>(), 0.0) << key;
        EXPECT_LE(radar[key].get<double>(), 100.0) << key;
    }

    // Returns the reply and not its JSON, so that the refused period can be checked by its status.
    // The page size is fixed at 5, which splits the 7 points into pages of 5 and 2.
    const auto curve = [&](const char* period, const char* page) {
        return probe->get(QStringLiteral("/api/v1/training/season/curve"),
                          {{QStringLiteral("season_id"), QStringLiteral("0")},
                           {QStringLiteral("period"), QString::fromLatin1(period)},
                           {QStringLiteral("page"), QString::fromLatin1(page)},
                           {QStringLiteral("size"), QStringLiteral("5")}});
    };
    const Json first = curve("all", "1").json();
    EXPECT_EQ(first["total"], 7);
    EXPECT_EQ(first["items"].size(), 5u);
    EXPECT_EQ(curve("all", "2").json()["items"].size(), 2u);
    // The curve starts near a unit value of 1, and anything from 0.5 to 1.5 is accepted.
    EXPECT_NEAR(first["items"][0]["value"].get<double>(), 1.0, 0.5);
    EXPECT_LE(curve("month", "1").json()["total"].get<int>(), 7);
    EXPECT_EQ(curve("week", "1").status, 400);
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/training/season/stats"),
                         {{QStringLiteral("season_id"), QStringLiteral("99")}}).status, 404);

    // A newly settled session counts at once.
    const Json start = startDaily();
    // Closed without a single trade, the session still counts: 7 seeded and this one make 8.
    probe->post(QStringLiteral("/api/v1/training/close"),
                {{QStringLiteral("session_id"), QString::fromStdString(start["session"]["id"])}});
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/training/profile")).json()["total_sessions"], 8);
}

}  // namespace
}  // namespace service_double::test_support
