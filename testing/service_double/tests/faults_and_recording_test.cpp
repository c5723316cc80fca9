/*
 * Checks how scripted faults change what a client receives, and how the double logs the requests
 * it gets. A fault is queued for a method, a path pattern and a number of uses; matching requests
 * spend it, faults for the same path apply in the order they were added, and afterwards the real
 * handler answers again. Most tests use the probe, whose calls return once the exchange is over.
 * Those that need several requests open at once, or a query written by hand, use their own
 * QNetworkAccessManager and wait on the server's request log.
 */
#include "testing/service_double/tests/support/double_fixture.h"
#include "testing/test_main/wait_until.h"

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QTest>

#include <memory>

namespace service_double::test_support {
namespace {

// Served without a token, so tests that use it needn't sign in.
const QString kConfigs = QStringLiteral("/api/v1/app/configs/all");

using FaultsTest = DoubleTest;

TEST_F(FaultsTest, ScriptedStatusesReplaceTheReplyOnce)
{
    struct Case {
        const char* name;
        // "own reason" chains reason() onto a status fault, which replaces the standard phrase for
        // 422 and leaves status and detail as they were.
        Fault fault;
        int status;
        Json detail;  // null: no "detail" key
        QByteArray reason;
    };
    const std::vector<Case> cases{
        {"text detail", Fault::withStatus(503, QStringLiteral("Maintenance")), 503, "Maintenance", "Service Unavailable"},
        {"empty detail", Fault::withStatus(404), 404, "", "Not Found"},
        {"list detail", Fault::withListDetail(422), 422, Json::array(), "Unprocessable Entity"},
        {"no detail", Fault::withoutDetail(500), 500, nullptr, "Internal Server Error"},
        {"own reason", Fault::withListDetail(422).reason("Bad Shape"), 422, Json::array(), "Bad Shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No count is given, which means a single use; that is why the second get in each round
        // must succeed.
        server.addFault("GET", kConfigs, c.fault);
        const ProbeReply reply = probe->get(kConfigs);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.reason, c.reason);
        const Json body = reply.json();
        if (c.detail.is_null()) {
            EXPECT_FALSE(body.contains("detail"));
        } else if (c.detail.is_array()) {
            // Only the kind is compared; the empty array in the case marks "a list" and says
            // nothing of its content.
            EXPECT_TRUE(body["detail"].is_array());
        } else {
            EXPECT_EQ(body["detail"], c.detail);
        }
        // Used up: the next call is served normally.
        EXPECT_EQ(probe->get(kConfigs).status, 200);
    }
}

TEST_F(FaultsTest, FaultsMatchMethodPatternAndCount)
{
    signInTrader();
    // The last argument is the number of uses: 2 here, and -1 below for no limit. An empty method
    // matches any method. The POSTs to abc and def spend the two uses, and the GET between them
    // spends none, so the third POST reaches the handler.
    server.addFault("POST", QStringLiteral("/api/v1/pk/room/*/sync"), Fault::withStatus(409, QStringLiteral("busy")), 2);
    server.addFault("", QStringLiteral("/api/v1/app/me"), Fault::withStatus(500), -1);
    EXPECT_EQ(probe->post(QStringLiteral("/api/v1/pk/room/abc/sync")).status, 409);
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/pk/room/abc/sync")).status, 405);  // another method: no fault
    EXPECT_EQ(probe->post(QStringLiteral("/api/v1/pk/room/def/sync")).status, 409);
    // What the handler says about an unknown room doesn't matter here, only that it isn't the
    // scripted 409.
    EXPECT_NE(probe->post(QStringLiteral("/api/v1/pk/room/def/sync")).status, 409);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(probe->get(QStringLiteral("/api/v1/app/me")).status, 500);
    }
    // The spent fault has left the queue; the unlimited one counts as one however often it was
    // used.
    EXPECT_EQ(server.pendingFaults(), 1);
    server.clearFaults();
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/app/me")).status, 200);
}

TEST_F(FaultsTest, ReplacingFaultsKeepTheHandlerFromRunning)
{
    signInTrader();
    server.addFault("POST", QStringLiteral("/api/v1/training/start"), Fault::withStatus(503));
    EXPECT_EQ(probe->post(QStringLiteral("/api/v1/training/start"), {{QStringLiteral("train_type"), QStringLiteral("random")}}).status,
              503);
    // Seven is the number of sessions the trader is seeded with. An eighth would mean that the
    // handler had run although the client was told 503.
    EXPECT_EQ(server.state().sessionsOf(ServiceState::traderEmail()).size(), 7u);
}

TEST_F(FaultsTest, MalformedAndMistypedBodies)
{
    // The first body breaks off in mid-object and doesn't parse; the second is valid JSON with a
    // number where a string belongs. Both arrive with status 200, so a client can't rely on the
    // status alone.
    server.addFault("GET", kConfigs, Fault::rawBody("{\"config_key\": "));
    server.addFault("GET", kConfigs, Fault::rawBody("[{\"config_key\": 5}]"));
    const ProbeReply broken = probe->get(kConfigs);
    EXPECT_EQ(broken.status, 200);
    // json() doesn't throw on bad text; it yields nlohmann's "discarded" value, which has to be
    // asked for.
    EXPECT_TRUE(broken.json().is_discarded());
    EXPECT_EQ(probe->get(kConfigs).json()[0]["config_key"], 5);
}

TEST_F(FaultsTest, DelayOutlastsAClientTimeout)
{
    // The delay is five times the probe's timeout, so a slow machine won't blur which of the two
    // ends first.
    server.addFault("GET", kConfigs, Fault::delayed(1500));
    probe->setTimeout(300);
    // The probe gave up before the reply came.
    const ProbeReply late = probe->get(kConfigs);
    EXPECT_TRUE(late.timedOut);

    // A delay within the client's patience only slows the reply down.
    server.addFault("GET", kConfigs, Fault::delayed(200));
    probe->setTimeout(3000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(probe->get(kConfigs).status, 200);
    // 10 ms below the scripted 200, to allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 190);
}

// The real reply, the scripted keys left out, once.
TEST_F(FaultsTest, DroppedKeysLeaveTheRestOfTheRealReply)
{
    probe->setToken(signInTrader());
    const QString history = QStringLiteral("/api/v1/kline/history");
    // One request for all three calls, so that any difference between the replies comes from the
    // fault.
    const auto get = [&] { return probe->get(history, {{QStringLiteral("ts_code"), QStringLiteral("600102.VX")}}); };
    const Json whole = get().json();
    ASSERT_TRUE(whole.is_object());
    // Without this key in the real reply, erasing it below would change nothing and the comparison
    // would prove nothing.
    ASSERT_TRUE(whole.contains("page"));
    server.addFault("GET", history, Fault::withoutKeys({QStringLiteral("page")}));
    const ProbeReply reply = get();
    EXPECT_EQ(reply.status, 200);
    Json expected = whole;
    expected.erase("page");
    EXPECT_EQ(reply.json(), expected);
    // The fault is spent, and it cut the key from the one reply only, not from the data behind it.
    EXPECT_EQ(get().json(), whole);
}

// Held replies wait for the test, oldest first, and travel as scripted.
TEST_F(FaultsTest, HeldRepliesWaitUntilReleasedInTurn)
{
    EXPECT_FALSE(server.releaseHeld());
    server.addFault("GET", kConfigs, Fault::held());
    // hold() adds waiting to another fault, so this reply is both held back and a 503.
    server.addFault("GET", kConfigs, Fault::withStatus(503, QStringLiteral("busy")).hold());
    // The probe's calls wait for their reply, which a held one would never give, so the requests
    // are sent from here.
    QNetworkAccessManager manager;
    const QUrl url = server.baseUrl().resolved(QUrl(kConfigs));
    std::unique_ptr<QNetworkReply> first(manager.get(QNetworkRequest(url)));
    // The second request goes out only after the first is logged. That fixes which one gets which
    // fault: the first the plain hold, the second the 503.
    ASSERT_TRUE(server.waitForRequests(kConfigs, 1));
    std::unique_ptr<QNetworkReply> second(manager.get(QNetworkRequest(url)));
    ASSERT_TRUE(server.waitForRequests(kConfigs, 2));
    EXPECT_EQ(server.heldReplies(), 2);
    // Gives a reply that was sent too early the chance to arrive before the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());

    ASSERT_TRUE(server.releaseHeld());
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return first->isFinished(); }, 5000));
    EXPECT_EQ(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // One release frees one reply, the oldest; the second must still be waiting.
    EXPECT_FALSE(second->isFinished());
    ASSERT_TRUE(server.releaseHeld());
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return second->isFinished(); }, 5000));
    EXPECT_EQ(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    EXPECT_EQ(server.heldReplies(), 0);
    EXPECT_FALSE(server.releaseHeld());
}

TEST_F(FaultsTest, ConnectionFaults)
{
    // Short, because a silent server makes the probe wait out the whole timeout.
    probe->setTimeout(400);
    server.addFault("GET", kConfigs, Fault::silence());
    EXPECT_TRUE(probe->get(kConfigs).timedOut);

    probe->setTimeout(3000);
    // Two uses for one get: Qt may send a GET again when the connection closes before any reply,
    // and with a single use that retry would be served normally.
    server.addFault("GET", kConfigs, Fault::dropped(), 2);
    const ProbeReply dropped = probe->get(kConfigs);
    EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
    // No status line ever arrived, so there is no HTTP status to report.
    EXPECT_EQ(dropped.status, 0);

    // The reply ends after 10 bytes of its body; the client must see an error, not a short
    // success.
    server.addFault("GET", kConfigs, Fault::cutBody(10));
    const ProbeReply cut = probe->get(kConfigs);
    EXPECT_NE(cut.error, QNetworkReply::NoError);

    // Seven bytes, a 100 ms pause, then the rest. The pause lets the client read the first piece
    // on its own; the rest may come in more than one read, hence "at least 2".
    server.addFault("GET", kConfigs, Fault::splitBody(7, 100));
    const ProbeReply split = probe->get(kConfigs);
    EXPECT_EQ(split.status, 200);
    EXPECT_GE(split.pieces.size(), 2u);
    EXPECT_EQ(split.pieces[0].size(), 7);
    EXPECT_TRUE(split.json().is_array());
}

TEST_F(FaultsTest, RequestsAreRecordedAsSent)
{
    // Not a real token: requests are logged even when the handler refuses them.
    probe->setToken(QStringLiteral("tok"));
    // The escaped slash tells the two recorded paths apart: rawPath keeps "%2F", while path has it
    // decoded to "/".
    probe->send("POST", QStringLiteral("/api/v1/tickets/a%2Fb/reply"), {}, "x=1", "text/plain");
    ASSERT_EQ(server.requests().size(), 1u);

    // A hand-made query: bare names, "+" and escapes, repeated names.
    QNetworkAccessManager manager;
    QUrl url = server.baseUrl();
    url.setPath(QStringLiteral("/api/v1/signals/recent"));
    // Strict mode takes the query as written, so the log can be compared with this very text.
    url.setQuery(QStringLiteral("limit=20&signal_type&q=a+b%2Bc&q=%E4%BD%A0"), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("x-lang", "zh");
    QNetworkReply* reply = manager.get(request);
    // Waits for the request to be logged, not for the reply, which this test never reads.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("/api/v1/signals/recent")));
    reply->deleteLater();

    const RecordedRequest first = server.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, QStringLiteral("/api/v1/tickets/a/b/reply"));
    EXPECT_EQ(first.rawPath, "/api/v1/tickets/a%2Fb/reply");
    EXPECT_EQ(first.body, "x=1");
    EXPECT_EQ(first.contentType, "text/plain");
    EXPECT_EQ(first.header("authorization"), QByteArray("Bearer tok"));
    EXPECT_FALSE(first.header("x-lang").has_value());

    const RecordedRequest second = *server.lastRequestTo(QStringLiteral("/api/v1/signals/recent"));
    EXPECT_EQ(second.method, "GET");
    EXPECT_EQ(second.rawQuery, "limit=20&signal_type&q=a+b%2Bc&q=%E4%BD%A0");
    ASSERT_EQ(second.query.size(), 4u);
    EXPECT_EQ(second.queryNames(), (std::vector<QString>{QStringLiteral("limit"), QStringLiteral("signal_type"),
                                                         QStringLiteral("q"), QStringLiteral("q")}));
    // A bare name has no value in the parsed list, yet queryValue gives an empty string for it, so
    // only the list tells "signal_type" from "signal_type=".
    EXPECT_FALSE(second.query[1].value.has_value());
    // "+" is a space and "%2B" a plus sign, so "a+b%2Bc" reads "a b+c". The order matters:
    // decoding the escape first would turn both into spaces.
    EXPECT_EQ(second.query[2].value, QStringLiteral("a b+c"));
    EXPECT_EQ(second.query[3].value, QString::fromUtf8("\xe4\xbd\xa0"));
    EXPECT_EQ(second.queryValue(QStringLiteral("signal_type")), QString());
    EXPECT_FALSE(second.hasQuery(QStringLiteral("page")));
    // Header names are matched without regard to case; this one was sent as "x-lang".
    EXPECT_EQ(second.header("X-Lang"), QByteArray("zh"));
    EXPECT_TRUE(second.body.isEmpty());
    EXPECT_TRUE(second.contentType.isEmpty());

    // A "*" segment stands for any one segment in the log's lookups.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/tickets/*/*/reply")).size(), 1u);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/*/recent")).size(), 1u);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/tickets/*/reply")).empty());
    EXPECT_EQ(server.lastRequestTo(QStringLiteral("/api/v1/signals/*"))->method, "GET");
    // Requests already in the log count, so this returns true without a new one.
    EXPECT_TRUE(server.waitForRequests(QStringLiteral("/api/v1/*/*/*/reply")));

    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FaultsTest, UnknownPathsAndMethods)
{
    // An unknown path gives 404; a known path with the wrong method gives 405.
    EXPECT_EQ(probe->get(QStringLiteral("/api/v1/nothing")).status, 404);
    EXPECT_EQ(probe->post(kConfigs).status, 405);
}

TEST_F(FaultsTest, StopClosesAndStartServesTheSameState)
{
    signInTrader();
    // Issued before the stop, so that its use afterwards shows whether accounts and tokens
    // outlived it.
    const QString token = server.state().issueToken(ServiceState::rivalEmail());
    server.stop();
    EXPECT_FALSE(server.isRunning());
    probe->setTimeout(2000);
    EXPECT_EQ(probe->get(kConfigs).error, QNetworkReply::ConnectionRefusedError);
    ASSERT_TRUE(server.start());
    // A new probe built from the address as it is after the restart, since the old one was made
    // for the earlier run.
    HttpProbe again(server.baseUrl());
    again.setToken(token);
    EXPECT_EQ(again.get(QStringLiteral("/api/v1/app/me")).json()["email"], ServiceState::rivalEmail().toStdString());
}

}  // namespace
}  // namespace service_double::test_support
