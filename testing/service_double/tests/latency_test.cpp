/*
 * Checks the delay that the service double puts on its replies, over real HTTP requests. The
 * fixture sends through its own network manager, so a test can watch a reply that is still on its
 * way, and pairs it with a clock. Each timed test sets the latency, sends, waits until the double
 * has recorded the request and then until the reply finishes, and compares the clock with the
 * latency less a small slack.
 */
#include "testing/service_double/tests/support/double_fixture.h"
#include "testing/test_main/wait_until.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <functional>
#include <memory>

namespace service_double::test_support {
namespace {

const QString kLatencyConfigs = QStringLiteral("/api/v1/app/configs/all");
const QString kLatencyStart = QStringLiteral("/api/v1/training/start");
const QString kLatencyChat = QStringLiteral("/api/v1/app/llm/chat");
constexpr int kLatencyHeldMs = 250;
// Timers may fire a few milliseconds short of their interval as clocks round.
constexpr int kLatencyTimerSlackMs = 10;

class LatencyTest : public DoubleTest {
protected:
    // A request on its way, with a clock started as it was sent.
    struct Sent {
        // The test body holds this as a local, so the reply is deleted before the fixture's
        // manager, which would otherwise delete it as its child.
        std::unique_ptr<QNetworkReply> reply;
        QElapsedTimer clock;
    };

    Sent send(const QByteArray& method, const QString& path, const QString& query = {})
    {
        QUrl url = server.baseUrl().resolved(QUrl(path));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        Sent sent;
        // Started before the send, so the measured time can't come out shorter than the hold
        // itself.
        sent.clock.start();
        sent.reply.reset(manager.sendCustomRequest(request, method));
        return sent;
    }

    QNetworkAccessManager manager;
    // Empty until a test signs in; the configurations still answer 200 without it.
    QString token;
};

TEST_F(LatencyTest, NoneByDefaultAndNeverBelowZero)
{
    EXPECT_EQ(server.latencyMs(), 0);
    server.setLatencyMs(-40);
    EXPECT_EQ(server.latencyMs(), 0);
    server.setLatencyMs(kLatencyHeldMs);
    EXPECT_EQ(server.latencyMs(), kLatencyHeldMs);
}

// The handler runs as the request comes (its change is there at once); the
// reply, whatever made it, leaves the latency later.
TEST_F(LatencyTest, EveryReplyIsHeldBackAfterItsRequestWasHandled)
{
    token = signInTrader();
    server.state().setAiPieces({"one ", "two"});
    server.state().setAiPause(20);
    const size_t sessionsBefore = server.state().sessionsOf(ServiceState::traderEmail()).size();
    server.setLatencyMs(kLatencyHeldMs);

    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QString query;
        // Run just before its own request, not while the table is built: the fault would otherwise
        // hit the plain reply, which asks for the same path.
        std::function<void()> script;
        int status;
        QByteArray bodyStart;
    };
    const std::vector<Case> cases{
        {"plain reply", "GET", kLatencyConfigs, {}, {}, 200, "["},
        {"state changed", "POST", kLatencyStart, QStringLiteral("train_type=random"), {}, 200, "{"},
        {"scripted failure", "GET", kLatencyConfigs, {},
         [&] { server.addFault("GET", kLatencyConfigs, Fault::withStatus(503, QStringLiteral("busy"))); }, 503,
         "{\"detail\""},
        {"unknown path", "GET", QStringLiteral("/api/v1/nothing"), {}, {}, 404, "{"},
        {"stream", "GET", kLatencyChat, QStringLiteral("task_type=perspective&ts_code=600101.VX"), {}, 200, "one two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script) {
            c.script();
        }
        // Paths repeat between cases. The configurations have been seen once when the scripted
        // failure starts, so that case must wait for a second request.
        const size_t seen = server.requestsTo(c.path).size();
        Sent sent = send(c.method, c.path, c.query);
        ASSERT_TRUE(server.waitForRequests(c.path, static_cast<int>(seen) + 1));
        ASSERT_TRUE(veldrun::testing::waitUntil([&] { return sent.reply->isFinished(); }, 5000));
        EXPECT_GE(sent.clock.elapsed(), kLatencyHeldMs - kLatencyTimerSlackMs);
        EXPECT_EQ(sent.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_TRUE(sent.reply->readAll().startsWith(c.bodyStart));
    }
    // One training start was sent, so one session is added: holding a reply back must not run its
    // handler again.
    EXPECT_EQ(server.state().sessionsOf(ServiceState::traderEmail()).size(), sessionsBefore + 1);
    EXPECT_EQ(server.openStreams(), 0);
}

TEST_F(LatencyTest, AHeldReplyWaitsItsLatencyAfterItsRelease)
{
    server.setLatencyMs(kLatencyHeldMs);
    server.addFault("GET", kLatencyConfigs, Fault::held());
    Sent sent = send("GET", kLatencyConfigs);
    ASSERT_TRUE(server.waitForRequests(kLatencyConfigs));
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return server.heldReplies() == 1; }, 5000));
    // A fresh clock, since the one in `sent` also counts the time before the release and would
    // pass even if the latency ran from the request.
    QElapsedTimer released;
    released.start();
    ASSERT_TRUE(server.releaseHeld());
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return sent.reply->isFinished(); }, 5000));
    EXPECT_GE(released.elapsed(), kLatencyHeldMs - kLatencyTimerSlackMs);
    EXPECT_EQ(sent.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

}  // namespace
}  // namespace service_double::test_support
