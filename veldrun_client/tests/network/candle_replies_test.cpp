// The replies that carry candle rows, read from their text and from the
// decoded tree: the same records over every such reply of the double and
// over edge bodies, and the same failure where the text reader hands over.
#include "veldrun_client/src/network/candle_replies.h"
#include "veldrun_client/src/network/market_api.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace veldrun {
namespace {

using Json = nlohmann::ordered_json;
using lumo_kline::CandleModel;
using lumo_kline::CandlePtr;
using lumo_kline::Decimal;
using service_double::Fault;
using service_double::ServiceState;

// Absent values become "none" so that a missing optional and a zero stay apart: a decimal of 0
// prints as a number, an empty optional does not. The comparison is of printed text, so two
// readers that agree in value must also print alike.
std::string decimalText(const std::optional<Decimal>& d)
{
    return d ? d->toString() : "none";
}

// Every market field of two candle lists, with the first difference named.
void expectSameCandles(const lumo_kline::CandleList& fast, const lumo_kline::CandleList& tree)
{
    // The size check has to be fatal, because the loop indexes both lists by the length of the
    // first. A fatal assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(fast.size(), tree.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const CandleModel& a = *fast[i];
        const CandleModel& b = *tree[i];
        SCOPED_TRACE("candle " + std::to_string(i));
        EXPECT_EQ(a.ts, b.ts);
        EXPECT_EQ(a.o.toString(), b.o.toString());
        EXPECT_EQ(a.h.toString(), b.h.toString());
        EXPECT_EQ(a.l.toString(), b.l.toString());
        EXPECT_EQ(a.c.toString(), b.c.toString());
        EXPECT_EQ(a.v.toString(), b.v.toString());
        EXPECT_EQ(decimalText(a.prechange), decimalText(b.prechange));
        EXPECT_EQ(decimalText(a.perPrechange), decimalText(b.perPrechange));
        EXPECT_EQ(decimalText(a.turnover), decimalText(b.turnover));
        EXPECT_EQ(decimalText(a.volumeRate), decimalText(b.volumeRate));
        EXPECT_EQ(decimalText(a.amplitude), decimalText(b.amplitude));
        EXPECT_EQ(decimalText(a.vc), decimalText(b.vc));
        EXPECT_EQ(decimalText(a.vcq), decimalText(b.vcq));
        EXPECT_EQ(a.confirm, b.confirm);
        EXPECT_EQ(a.buyNum, b.buyNum);
        EXPECT_EQ(decimalText(a.avePrice), decimalText(b.avePrice));
        EXPECT_EQ(decimalText(a.sumAvePrice), decimalText(b.sumAvePrice));
        // One differing candle ends the walk, so a shift by one row does not flood the output.
        // HasFailure looks at the whole running test, though: once an earlier body has failed,
        // each later list is compared no further than its first candle.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// The templates below call expectSameRecords on whatever record type they carry, and overloading
// picks the right comparison. A further kind of reply with a record type of its own needs an
// overload here before those templates compile for it.
void expectSameRecords(const StockHistoryModel& fast, const StockHistoryModel& tree)
{
    EXPECT_EQ(fast.page(), tree.page());
    expectSameCandles(fast.candles(), tree.candles());
}

// Candles are compared last because their helper can stop early; the session, stock info, start
// date, previous close and logs have been checked by then.
void expectSameRecords(const TrainingPayload& fast, const TrainingPayload& tree)
{
    EXPECT_EQ(fast.trainingSession, tree.trainingSession);
    EXPECT_EQ(fast.trainData.stockInfo(), tree.trainData.stockInfo());
    EXPECT_EQ(fast.trainData.trainStartDate(), tree.trainData.trainStartDate());
    EXPECT_EQ(fast.trainData.preClose(), tree.trainData.preClose());
    EXPECT_EQ(fast.logs, tree.logs);
    expectSameCandles(fast.trainData.candles(), tree.trainData.candles());
}

// Code and message are compared for failures as well as for successes, so both readers must fail
// in the same words. The fatal check on has_value comes before the dereferences: only the first
// result is tested by the "if", and the second is read on the strength of that equality.
template <class T>
void expectSameResults(const ApiResult<T>& fast, const ApiResult<T>& tree)
{
    EXPECT_EQ(fast.success(), tree.success());
    EXPECT_EQ(fast.code().toStdString(), tree.code().toStdString());
    EXPECT_EQ(fast.message().toStdString(), tree.message().toStdString());
    ASSERT_EQ(fast.data().has_value(), tree.data().has_value());
    if (fast.data()) {
        expectSameRecords(*fast.data(), *tree.data());
    }
}

// The three kinds of candle reply, each with both readers and its call.
enum class Reply { history, start, detail };

// Offers two levels of comparison. expectTakenAlike calls the reader functions directly on a body,
// while expectSameCallResults sends the body through the whole client twice, with direct text
// reading on and off. The first needs a body the text reader accepts; the second works for any
// body, including those that fail.
class CandleRepliesTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the token is issued by the state of the double and
        // stored through the fixture. Requests made by the tests then go out signed in.
        ServiceFixture::SetUp();
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
    }

    // The reply's text as it came over the wire.
    QByteArray replyText(HttpMethod method, const QString& path, QueryParameters query)
    {
        RequestOptions options;
        options.query = std::move(query);
        HttpClient::Outcome outcome =
            QCoro::waitFor(httpClient().send(path, method, std::move(options), /*keepText=*/true));
        // This is a non-fatal check because fatal assertions cannot be used in a function that
        // returns a value. After a failed request the caller gets an empty body, which then fails
        // in the caller's own checks.
        EXPECT_FALSE(outcome.failure.has_value()) << path.toStdString();
        return outcome.text.value_or(QByteArray());
    }

    // Both readers over one body: the text reader takes it, with the same
    // records and message as the tree reader.
    template <class T>
    void expectTakenAlike(const QByteArray& body,
                          const std::function<std::optional<HttpClient::TextRead<T>>(std::string_view)>& fromText,
                          const std::function<std::optional<T>(const Json&)>& fromTree)
    {
        // The string made from the body is a temporary that lives until the end of this statement,
        // and the reader sees it through a string_view. The result must therefore own its texts; a
        // record that kept views into the body would dangle in the comparisons below.
        const std::optional<HttpClient::TextRead<T>> fast = fromText(body.toStdString());
        ASSERT_TRUE(fast.has_value()) << "the text reader handed the body over";
        const Json tree = Json::parse(body.toStdString());
        const std::optional<T> expected = fromTree(tree);
        ASSERT_TRUE(expected.has_value());
        expectSameRecords(fast->data, *expected);
        // A body without "message" is expected to give an empty one. get<std::string> throws for a
        // message of another type, so such bodies belong in expectSameCallResults and not here.
        EXPECT_EQ(fast->message.toStdString(),
                  tree.is_object() && tree.contains("message") ? tree["message"].get<std::string>() : "");
    }

    // Ties each kind to its record type and its pair of readers. The type is spelled out because
    // it cannot be deduced from plain functions passed as std::function parameters.
    void expectTakenAlike(Reply kind, const QByteArray& body)
    {
        switch (kind) {
        case Reply::history:
            expectTakenAlike<StockHistoryModel>(body, candle_replies::historyFromText, candle_replies::historyFromTree);
            break;
        case Reply::start:
            expectTakenAlike<TrainingPayload>(body, candle_replies::startFromText, candle_replies::startFromTree);
            break;
        case Reply::detail:
            expectTakenAlike<TrainingPayload>(body, candle_replies::detailFromText, candle_replies::detailFromTree);
            break;
        }
    }

    // The call's result over `body` with the client reading text directly
    // and then through the tree only.
    template <class T>
    void expectSameCallResults(const std::function<QCoro::Task<ApiResult<T>>()>& call, const QByteArray& method,
                               const QString& path, const Fault& fault)
    {
        // The order of the loop fixes the meaning of the entries: index 0 is the run with direct
        // text reading, index 1 the run through the tree alone.
        std::vector<ApiResult<T>> results;
        for (const bool direct : {true, false}) {
            HttpSettings s = settings();
            s.readTextDirectly = direct;
            // The setting is handed over when the client is built, so each pass builds a new
            // client. The fault is queued in each pass too, right before the call, so that both
            // calls meet the same reply.
            initHttpClient(root_.get(), s);
            double_.addFault(method, path, fault);
            results.push_back(QCoro::waitFor(call()));
        }
        expectSameResults(results[0], results[1]);
    }

    void expectSameCallResults(Reply kind, const Fault& fault)
    {
        // Method and path must be the ones the call itself requests. With another path the fault
        // would not be met, and the two passes would compare the ordinary answers of the double
        // instead of the body under test.
        switch (kind) {
        case Reply::history:
            expectSameCallResults<StockHistoryModel>([] { return getStockDataHistory(QStringLiteral("600101.VX"), 1); },
                                                     "GET", QStringLiteral("/api/v1/kline/history"), fault);
            break;
        case Reply::start:
            expectSameCallResults<TrainingPayload>([] { return apiStartTraining(QStringLiteral("random")); }, "POST",
                                                   QStringLiteral("/api/v1/training/start"), fault);
            break;
        case Reply::detail:
            // The id "s-1" is also the id inside kSessionText, so the bodies built by trainingBody
            // describe the session that is asked for.
            expectSameCallResults<TrainingPayload>([] { return apiGetTrainingDetail(QStringLiteral("s-1")); }, "GET",
                                                   QStringLiteral("/api/v1/training/detail"), fault);
            break;
        }
    }

    // Tells only whether the text reader accepts the body, that is, whether it returns a value.
    // What it read is left to the comparisons.
    bool takenByText(Reply kind, const std::string& body)
    {
        switch (kind) {
        case Reply::history:
            return candle_replies::historyFromText(body).has_value();
        case Reply::start:
            return candle_replies::startFromText(body).has_value();
        case Reply::detail:
            return candle_replies::detailFromText(body).has_value();
        }
        // Every enumerator returns inside the switch; this line gives the function a value on the
        // remaining path, where flowing off its end would be undefined.
        return false;
    }
};

// Start replies come first, because the ids they hand out feed the detail requests. The walk
// covers eight sessions read as raw replies, a ninth with a trade in it, one guest reply and then
// the history pages.
TEST_F(CandleRepliesTest, TextAndTreeReadersAgreeOnEveryCandleReplyOfTheDouble)
{
    // Sessions of every kind (daily and minute rows), one with a booked buy
    // for the detail's logs.
    std::vector<QString> sessions;
    for (const char* type : {"random", "limit_up", "breakout", "custom", "min_random", "min_target", "three_min_random",
                             "three_min_target"}) {
        const QByteArray body = replyText(HttpMethod::post, QStringLiteral("/api/v1/training/start"),
                                          {{QStringLiteral("train_type"), QString::fromLatin1(type)}});
        SCOPED_TRACE(type);
        expectTakenAlike(Reply::start, body);
        // The id is taken from the reply text with the tree parser, since expectTakenAlike returns
        // nothing. Parsing throws on a body that is not JSON, which ends the test.
        sessions.push_back(QString::fromStdString(Json::parse(body.toStdString())["session"]["id"].get<std::string>()));
    }
    // This session is started through the typed call instead of replyText, because the order below
    // needs the candles as records.
    const ApiResult<TrainingPayload> started = QCoro::waitFor(apiStartTraining(QStringLiteral("random")));
    ASSERT_TRUE(started.success());
    const StockApiModel& data = started.data()->trainData;
    // The order takes its price and date from the last candle of the session, so it fits the
    // session's own rows whatever stock and date the double picked. "data" refers into "started",
    // which has to stay alive until here.
    const ApiResult<TrainingSessionModel> bought = QCoro::waitFor(
        apiExecuteTrade({.sessionId = QString::fromStdString(started.data()->trainingSession.id()),
                         .action = QStringLiteral("buy"),
                         .price = data.candles().back()->c.toDouble(),
                         .amount = 100,
                         .tradeDate = DateTime::fromMillisecondsSinceEpoch(data.candles().back()->ts, false)}));
    ASSERT_TRUE(bought.success()) << bought.message().toStdString();
    // The traded session goes in last, and the check on the logs after the loop relies on that by
    // asking for sessions.back().
    sessions.push_back(QString::fromStdString(started.data()->trainingSession.id()));

    for (const QString& id : sessions) {
        SCOPED_TRACE(id.toStdString());
        expectTakenAlike(Reply::detail,
                         replyText(HttpMethod::get, QStringLiteral("/api/v1/training/detail"),
                                   {{QStringLiteral("session_id"), id}}));
    }
    // Makes sure the detail comparison above met a real trade log. With empty logs in every
    // session the two readers would agree without having read a single entry.
    EXPECT_FALSE(QCoro::waitFor(apiGetTrainingDetail(sessions.back()))
                     .data()
                     ->logs.value_or(std::vector<TrainingTradeLogModel>{})
                     .empty());

    // The guest reply has the form of a start reply, so the same pair of readers takes it.
    const QByteArray guest = replyText(HttpMethod::post, QStringLiteral("/api/v1/training/guest/start"),
                                       {{QStringLiteral("train_type"), QStringLiteral("limit_up")}});
    expectTakenAlike(Reply::start, guest);

    // Every history page of a stock, the last one short.
    for (int page = 1;; ++page) {
        SCOPED_TRACE("history page " + std::to_string(page));
        const QByteArray body = replyText(HttpMethod::get, QStringLiteral("/api/v1/kline/history"),
                                          {{QStringLiteral("ts_code"), QStringLiteral("600101.VX")},
                                           {QStringLiteral("page"), QString::number(page)},
                                           {QStringLiteral("size"), QStringLiteral("100")}});
        expectTakenAlike(Reply::history, body);
        // A page with fewer rows than the 100 asked for is the last one. If the stock has an exact
        // multiple of 100 rows, one more page is fetched, and its 0 rows end the loop. HasFailure
        // is tested first so that a failing service cannot keep the loop going, and so that a body
        // which failed to arrive is not parsed. The number must stay equal to "size" in the query.
        if (HasFailure() || Json::parse(body.toStdString())["items"].size() < 100) {
            break;
        }
    }
}

// A daily row of the double's form, with `extra` members added.
std::string dailyRowText(const std::string& extra = {})
{
    // "extra" must start with a comma. It stands after the usual members, so a key repeated there
    // comes second, and the later value counts: with an extra "open" of 3.25 the row opens at 3.25
    // and not at 10.5. The plain figures fit together: 10.88 - 10.4 = 0.48, 0.48 / 10.4 is 4.62
    // percent, and (11.02 - 10.01) / 10.4 is 9.71 percent.
    return R"({"ts_code": "600101.VX", "trade_date": "20240105", "open": 10.5, "high": 11.02, "low": 10.01,
               "close": 10.88, "pre_close": 10.4, "change": 0.48, "pct_chg": 4.62, "vol": 123456,
               "amount": 1343201.28, "turnover": 1.25, "vol_ratio": 0.9, "amplitude": 9.71)" +
        extra + "}";
}

std::string historyBody(const std::string& items, const std::string& extra = {})
{
    // "items" is pasted in as raw text, so a case can put an object or a broken row where the list
    // belongs. "extra" follows the paging members and can override them, as the case with a second
    // "page" of 1.0 does. "total" stays 1 even for two rows.
    return R"({"items": )" + items + R"(, "total": 1, "page": 1, "size": 100)" + extra + "}";
}

// An active session whose final assets and profit rate are null, so every training body also
// checks that those two may be null. trainingBody names this text in a default argument, so it has
// to be declared before it.
const std::string kSessionText = R"({"id": "s-1", "user_id": "u-1", "ts_code": "600101.VX", "stock_name": "Lanfeng",
    "fee": 0.0003, "train_type": "random", "principal": 100000, "available_assets": 100000, "holding_shares": 0,
    "cost_price": 0, "start_history_date": "2024-01-05T00:00:00", "current_history_date": "2024-01-05T00:00:00",
    "expired_at": "2024-01-06T00:00:00Z", "status": "active", "final_total_assets": null, "profit_rate": null,
    "created_at": "2024-01-05T00:00:00Z"})";

// A training payload: its session, "train_data" with these rows and
// closing members, and an empty "logs".
std::string trainingBody(const std::string& data, const std::string& tail = R"(, "pre_close": 8, "pre_days": 0)",
                         const std::string& session = R"("session": )" + kSessionText + ", ",
                         const std::string& logs = R"(, "logs": [])")
{
    // The commas belong to the pieces: the session text ends with one, the tail and the logs begin
    // with one. Passing "" for the session or the logs therefore drops that member and leaves
    // valid JSON, and the body is refused for the missing member and not for its syntax. A tail
    // given by the caller replaces "pre_close" and "pre_days" together.
    return "{" + session + R"("train_data": {"stock_info": {"name": "Lanfeng", "code": "600101.VX", "symbol": "600101"},
               "data": )" +
        data + R"(, "train_start_date": "20240105")" + tail + "}" + logs + "}";
}

std::string minuteRowText(const std::string& time, const std::string& extra = {})
{
    // Unlike the daily row, this one has no change, previous close or turnover. The usual figures
    // give an average price of 9780.5 / 1200, about 8.15. A second "full_time" in "extra"
    // overrides the time, which is how the case with 5 as its minute date is built.
    return R"({"ts_code": "600101.VX", "trade_date": "20240105", "full_time": ")" + time +
        R"(", "open": 8.1, "high": 8.2, "low": 8.0, "close": 8.15, "vol": 1200, "amount": 9780.5)" + extra + "}";
}

TEST_F(CandleRepliesTest, EdgeBodiesGiveTheSameResultsThroughBothReaders)
{
    // Also the source of the damaged bodies: half of it ends inside the second row, one character
    // less drops only the closing brace, and " {}" added behind it makes a second JSON value after
    // a complete one.
    const std::string full = historyBody("[" + dailyRowText() + ", " + dailyRowText() + "]");
    struct Case {
        const char* name;
        Reply kind;
        std::string body;
        // States which reader is expected to do the work. A body marked false may still succeed
        // through the tree, so false does not mean that the call fails.
        bool taken; // read by the text reader itself
        QByteArray contentType = "application/json";
    };
    // Most handed-over bodies differ from an accepted one in a single point, so a changed outcome
    // leads straight to the rule behind it. The pairs are worth reading together: a null
    // "turnover" is taken while a null "close" is not, a "full_time" of 5 is harmless in a history
    // row but not in a minute row, and "page" written as 1.0 is handed over although it equals 1.
    // When the text reader learns a new form, its flag here changes while the call comparison must
    // still hold.
    const std::vector<Case> cases = {
        // Bodies the text reader reads.
        {"a page of rows", Reply::history, full, true},
        {"an empty list", Reply::history, historyBody("[]"), true},
        {"no list", Reply::history, R"({"page": 2})", true},
        {"a list that is not one", Reply::history, historyBody("{}"), true},
        {"optional fields missing or null", Reply::history,
         historyBody(R"([{"trade_date": "20240105", "open": 1, "high": 2, "low": 0.5, "close": 1.5, "vol": 0,
                      "amount": 0, "change": null, "turnover": null}])"),
         true},
        {"numbers in every JSON form", Reply::history,
         historyBody(
             "[" +
             dailyRowText(R"(, "open": -0, "high": 1E2, "low": 2.50e-1, "close": 0.1000, "vol": 12345678901234567890,
                            "amount": 123456789.12345678, "turnover": 1e-7, "amplitude": 98765432109876543210987654321,
                            "pct_chg": 1.0000000000000001, "vol_ratio": 0.1000000000000000055511)") +
             "]"),
         true},
        {"duplicate and escaped keys", Reply::history,
         historyBody("[" + dailyRowText(R"(, "open": 3.25, "ch\u0061nge": 7.5)") + "]"), true},
        // Keys at the same place as in the row before that only start
        // alike ("highs" after "high", "vol_ratio_x" after "vol_ratio").
        {"rows whose members differ in order, names and length from row to row", Reply::history,
         historyBody("[" + dailyRowText() + ", " +
                     R"({"trade_date": "20240108", "open": 1, "ts_code": "600101.VX", "high": 2, "low": 0.5,
                         "close": 1.5, "vol": 3, "amount": 4.5, "vol_ratio": 0.75}, )" +
                     R"({"trade_date": "20240109", "open": 1.25, "high": 2, "highs": 9, "low": 0.5, "close": 1.5,
                         "vol": 3, "vol_ratio": 0.5, "vol_ratio_x": 8, "amount": 4.5,
                         "a_member_named_at_length": 1, "amount": 6.75}, )" +
                     R"({"tr\u0061de_date": "20240110", "op\u0065n": 1, "high": 2, "low": 0.5, "close": 1.5,
                         "vol": 3, "amount": 4.5}, )" +
                     dailyRowText() + "]"),
         true},
        {"unknown nested members", Reply::history,
         historyBody("[" + dailyRowText(R"(, "extra": {"a": [1, "x", true, null, {"b": -2.5e3}]})") + "]",
                     R"(, "meta": [[]])"),
         true},
        {"a message", Reply::history, historyBody("[]", R"(, "message": "ok \u00e9")"), true},
        {"page and size absent", Reply::history, R"({"items": [)" + dailyRowText() + "]}", true},
        // A history row is dated by its "trade_date" alone.
        {"a history row with a minute date", Reply::history,
         historyBody("[" + dailyRowText(R"(, "full_time": "2024-01-05 09:31:00")") + "]"), true},
        {"a history row with a minute date that is not text", Reply::history,
         historyBody("[" + dailyRowText(R"(, "full_time": 5)") + "]"), true},
        {"minute rows with a previous close", Reply::start,
         trainingBody("[" + minuteRowText("2024-01-05 09:31:00") + ", " +
                      minuteRowText("2024-01-05 09:32:00", R"(, "vol": 0)") + "]"),
         true},
        {"minute rows without a previous close", Reply::start,
         trainingBody("[" + minuteRowText("2024-01-05 09:31:00") + "]", R"(, "pre_close": null)"), true},
        {"minute rows after a previous close of 0", Reply::start,
         trainingBody("[" + minuteRowText("2024-01-05 09:31:00") + "]", R"(, "pre_close": 0)"), true},
        {"daily rows of a detail", Reply::detail, trainingBody("[" + dailyRowText() + "]"), true},
        // A minute row's "full_time" stands for its "trade_date".
        {"minute rows without a trade date or with one that is not text", Reply::start,
         trainingBody(R"([{"full_time": "2024-01-05 09:31:00", "open": 8.1, "high": 8.2, "low": 8.0, "close": 8.15,
                           "vol": 1200, "amount": 9780.5},
                          {"trade_date": 20240105, "full_time": "2024-01-05 09:32:00", "open": 8.1, "high": 8.2,
                           "low": 8.0, "close": 8.15, "vol": 1200, "amount": 9780.5}])"),
         true},
        {"no rows", Reply::start, trainingBody("null"), true},
        // Bodies handed to the tree reader: the same success or failure.
        {"numbers as text", Reply::history, historyBody("[" + dailyRowText(R"(, "open": "10.5")") + "]"), false},
        {"a required number null", Reply::history, historyBody("[" + dailyRowText(R"(, "close": null)") + "]"), false},
        {"a required field missing", Reply::history,
         historyBody(R"([{"trade_date": "20240105", "open": 1, "high": 2, "low": 0.5, "vol": 0, "amount": 0}])"),
         false},
        {"a date that is a number", Reply::history,
         historyBody("[" + dailyRowText(R"(, "trade_date": 20240105)") + "]"), false},
        {"a row that is not an object", Reply::history, historyBody("[1]"), false},
        {"a history row with a minute date and no trade date", Reply::history,
         historyBody(R"([{"full_time": "2024-01-05 09:31:00", "open": 1, "high": 2, "low": 0.5, "close": 1.5, "vol": 0,
                          "amount": 0}])"),
         false},
        {"a history row with a minute date and a trade date that is a number", Reply::history,
         historyBody("[" + dailyRowText(R"(, "full_time": "2024-01-05 09:31:00", "trade_date": 20240105)") + "]"),
         false},
        {"a page number that is fractional", Reply::history, historyBody("[]", R"(, "page": 1.0)"), false},
        {"a page number beyond 64 bits", Reply::history, R"({"page": 99999999999999999999})", false},
        {"a number beyond the doubles", Reply::history, historyBody("[" + dailyRowText(R"(, "amount": 1e400)") + "]"),
         false},
        {"a number beyond the doubles in an unknown member", Reply::history,
         historyBody("[" + dailyRowText(R"(, "x": [-1.5e309])") + "]"), false},
        {"a control character inside a text", Reply::history,
         historyBody("[" + dailyRowText(", \"x\": \"a\tb\"") + "]"), false},
        {"a bad escape inside a text", Reply::history, historyBody("[" + dailyRowText(R"(, "x": "a\qb")") + "]"),
         false},
        {"a number below the doubles", Reply::history, historyBody("[" + dailyRowText(R"(, "turnover": 1e-400)") + "]"),
         false},
        {"a bad literal in an unknown member", Reply::history, historyBody("[" + dailyRowText(R"(, "x": tru)") + "]"),
         false},
        {"a malformed number", Reply::history, historyBody("[" + dailyRowText(R"(, "ts": 1.2.3)") + "]"), false},
        {"a number with a leading zero", Reply::history, historyBody("[" + dailyRowText(R"(, "open": 01)") + "]"),
         false},
        {"a truncated body", Reply::history, full.substr(0, full.size() / 2), false},
        {"a body cut after the object", Reply::history, full.substr(0, full.size() - 1), false},
        {"text after the object", Reply::history, full + " {}", false},
        {"a list as the body", Reply::history, "[]", false},
        {"an empty body", Reply::history, "", false},
        {"text that is not JSON", Reply::history, "Service busy", false, "text/plain"},
        {"a message that is not text", Reply::history, historyBody("[]", R"(, "message": 5)"), false},
        {"a payload without its session", Reply::start, trainingBody("[]", R"(, "pre_close": 8)", ""), false},
        {"a detail without its logs", Reply::detail,
         trainingBody("[]", R"(, "pre_close": 8)", R"("session": )" + kSessionText + ", ", ""), false},
        {"a previous close as text", Reply::start, trainingBody("[]", R"(, "pre_close": "8")"), false},
        {"a fractional count of days before", Reply::start, trainingBody("[]", R"(, "pre_days": 1.5)"), false},
        {"a minute date that is not text", Reply::start,
         trainingBody("[" + minuteRowText("x", R"(, "full_time": 5)") + "]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed besides the comparison of calls: a text reader that handed over every body would
        // give equal results in both passes and pass unnoticed.
        EXPECT_EQ(takenByText(c.kind, c.body), c.taken);
        // Status 200 sends the body on to the readers, so a failure here comes from reading it and
        // not from the status.
        expectSameCallResults(c.kind, Fault::rawBody(QByteArray::fromStdString(c.body), 200, c.contentType));
    }
}

// Each number form where a row's numbers are read (a required and an
// optional member, a member no reader keeps, and the members a training
// row computes with): the text reader takes it where it can, with the tree
// reader's values, and hands over the rest.
TEST_F(CandleRepliesTest, NumbersOfEveryFormReadAsTheTreeReadsThem)
{
    struct Case {
        // Kept as text so that the exact spelling reaches the readers. Written as a double,
        // "1E+2", "100.000" and "-0.0" would lose the form they are here to test.
        const char* number;
        bool taken; // by the text reader, wherever it stands
        // As a minute row's close, its change in percent is beyond the
        // doubles: both readers fail.
        bool percentOverflows = false;
        // As a minute row's vol, its average price (amount / vol) is
        // beyond the doubles: both readers fail.
        bool averageOverflows = false;
    };
    // By the rule for long numbers, 0.10000000000000001 reads as 0.1 and 0.30000000000000005 as
    // 0.30000000000000004, while 1.0000000000000002 keeps its digits. The flags follow from the
    // usual rows: a close of 1.7976931348623157e308 over a previous close of 8 is a change of
    // about 2.2e309 percent, and 9780.5 / 2.2250738585072014e-308 is about 4.4e311, both past the
    // largest double of about 1.8e308. With a vol of 1.5e-300 the average is about 6.5e303 and
    // still fits.
    const std::vector<Case> cases = {
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"0e99999", true},
        {"20.07", true},
        {"1601671.0", true},
        {"100.000", true},
        {"0.000123", true},
        {"1E+2", true},
        {"2.50e-1", true},
        {"123.456e-5", true},
        {"65535", true},
        {"65536", true},
        {"-65536.5", true},
        // 15, 16 and 17 significant digits: past 15 the value is the
        // shortest text of the nearest double.
        {"123456789012345", true},
        {"1234567890123456", true},
        {"31761135.929999996", true},
        {"-0.33999999999999986", true},
        {"0.30000000000000004", true},
        {"9007199254740993", true},
        // 16 and 17 digits that are the shortest text of their double
        // (their own digits), and near misses that are not: a shorter
        // text reads back alike, or another of their length is nearer.
        {"1.0000000000000002", true},
        {"-12345678.901234567", true},
        {"123456789012345.67", true},
        {"0.1000000000000001", true},
        {"0.10000000000000001", true},
        {"0.99999999999999989", true},
        {"0.30000000000000005", true},
        {"-31761135.929999997", true},
        {"9007199254740992.5", true},
        {"12345678901234567", true},
        {"72057594037927937", true},
        {"3.1761135929999996e7", true},
        {"-3.3999999999999986e-1", true},
        {"1.2345678901234567e-5", true},
        {"1.2345678901234567e20", true},
        {"2.2250738585072014e-308", true, false, true},
        {"4.9406564584124654e-324", true, false, true},
        {"1234567890123456789", true},
        {"12345678901234567890", true},
        {"18446744073709551616", true},
        {"-9223372036854775808", true},
        {"-9223372036854775809", true},
        {"1.00000000000000000000000001", true},
        {"1e300", true},
        {"1.5e-300", true},
        {"1e301", true},
        {"1.7976931348623157e308", true, true},
        {"1e0005", true},
        {"1e400", false},
        {"-1e400", false},
    };
    for (const Case& c : cases) {
        // "open" is required, "turnover" is optional and "x" is unknown to the readers. The
        // unknown one matters because the tree parser rejects 1e400 wherever it stands, so the
        // text reader may not skip over it unchecked.
        for (const char* member : {"open", "turnover", "x"}) {
            const std::string body =
                historyBody("[" + dailyRowText(", \"" + std::string(member) + "\": " + c.number) + "]");
            SCOPED_TRACE(std::string(c.number) + " as " + member);
            EXPECT_EQ(takenByText(Reply::history, body), c.taken);
            // expectTakenAlike insists that the text reader accepts the body, so numbers that are
            // handed over are compared through the calls alone.
            if (c.taken) {
                expectTakenAlike(Reply::history, QByteArray::fromStdString(body));
            }
            expectSameCallResults(Reply::history, Fault::rawBody(QByteArray::fromStdString(body), 200));
        }
        // A minute row's close, amount and vol also become the doubles of
        // its change and averages.
        for (const char* member : {"close", "amount", "vol"}) {
            // An ordinary row follows the one with the number under test, so an effect that
            // carries over from one row to the next would show in the comparison as well.
            const std::string body = trainingBody(
                "[" + minuteRowText("2024-01-05 09:31:00", ", \"" + std::string(member) + "\": " + c.number) + ", " +
                minuteRowText("2024-01-05 09:32:00") + "]");
            SCOPED_TRACE(std::string(c.number) + " as a minute row's " + member);
            // The overflow flags count only for the member that causes them. The largest double is
            // refused as a close but taken as an amount, where it is divided by 1200; the smallest
            // is refused as a vol but taken as a close. The names are compared as std::string
            // because comparing the pointers would not compare the text.
            const bool taken = c.taken && !(c.percentOverflows && std::string(member) == "close") &&
                !(c.averageOverflows && std::string(member) == "vol");
            EXPECT_EQ(takenByText(Reply::start, body), taken);
            if (taken) {
                expectTakenAlike(Reply::start, QByteArray::fromStdString(body));
            }
            expectSameCallResults(Reply::start, Fault::rawBody(QByteArray::fromStdString(body), 200));
        }
    }
}

} // namespace
} // namespace veldrun
