/*
 * Runs the streamed chat reply against a service double and checks the request sent, the decoding
 * of byte blocks into text, and the ways a stream can end. run() turns the asynchronous signals
 * into a plain StreamRun by spinning an event loop until the stream completes, fails or runs out
 * of time. Tests set the double's pieces, pauses and faults first, then start the stream, then
 * inspect the result and the request the double recorded. The cancelling and dropping tests drive
 * the stream directly, because they have to act while it is still under way.
 */
#include "veldrun_client/src/network/ai_text_stream.h"

#include "veldrun_client/tests/support/service_fixture.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kChat = QStringLiteral("/api/v1/app/llm/chat");

// Holds what one stream emitted and why the wait ended: completed, an error text or the time
// limit.
struct StreamRun {
    QStringList pieces;
    std::optional<QString> error;
    bool completed = false;
    bool timedOut = false;
};

// Starts the stream and runs the event loop until it ends (or `limitMs`).
StreamRun run(AiTextStream& stream, int limitMs = 5000)
{
    StreamRun result;
    QEventLoop loop;
    // The loop is the context object of these connections and of the timer below, so they end with
    // it when run() returns and cannot write into a dead result.
    QObject::connect(&stream, &AiTextStream::piece, &loop, [&](const QString& text) { result.pieces << text; });
    QObject::connect(&stream, &AiTextStream::completed, &loop, [&] {
        result.completed = true;
        loop.quit();
    });
    QObject::connect(&stream, &AiTextStream::failed, &loop, [&](const QString& error) {
        result.error = error;
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });
    // Signals are connected before the start so that none is missed. An ending must arrive once
    // exec() is running, because quit() on a loop that has not started has no effect.
    stream.start();
    loop.exec();
    return result;
}

// The double's pause between two pieces of a report.
constexpr std::chrono::milliseconds kPiecePause{60};

class AiTextStreamTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        double_.state().setAiPause(static_cast<int>(kPiecePause.count()));
    }

    QString stockCode() { return double_.state().stockCodes().front(); }
    // The temporary that owns the stream lives until the end of the full expression, so the stream
    // outlasts run().
    StreamRun chat() { return run(*requestChatSteam("perspective", stockCode())); }
};

TEST_F(AiTextStreamTest, RequestCarriesTokenAndStreamHeadersButNoLanguage)
{
    // Gives the shared client a language first, so that the missing x-lang below shows the stream
    // does not take it over.
    httpClient().addHeader("zh");
    double_.state().setAiPieces({"ok"});
    const StreamRun result = chat();
    EXPECT_TRUE(result.completed);
    const auto request = double_.lastRequestTo(kChat);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "GET");
    // The raw query is compared before decoding, so parameter order and percent-encoding both
    // count.
    EXPECT_EQ(request->rawQuery, "task_type=perspective&ts_code=" + QUrl::toPercentEncoding(stockCode()));
    EXPECT_TRUE(request->header("Authorization").value_or("").startsWith("Bearer "));
    EXPECT_EQ(request->header("Accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(request->header("Cache-Control"), QByteArray("no-cache"));
    EXPECT_EQ(request->header("x-lang"), std::nullopt);
    EXPECT_TRUE(request->body.isEmpty());
}

TEST_F(AiTextStreamTest, PiecesArriveInOrderAndSplitCharactersComeOutWhole)
{
    // "平" is E5 B9 B3; its bytes arrive in two blocks.
    double_.state().setAiPieces({"Hello ", "data: \xE5\xB9", "\xB3 world\n\n", "\xF0\x9F\x93\x88 end"});
    const StreamRun result = chat();
    ASSERT_TRUE(result.completed) << result.error.value_or("timed out").toStdString();
    // The bytes E5 B9 must be held back until B3 arrives. The "data: " prefix and the blank line
    // come through as text, so the body is not unpacked as event-stream frames.
    EXPECT_EQ(result.pieces.join(QString()), QStringLiteral("Hello data: 平 world\n\n📈 end"));
    for (const QString& piece : result.pieces) {
        EXPECT_FALSE(piece.isEmpty());
        EXPECT_FALSE(piece.contains(QChar::ReplacementCharacter)) << piece.toStdString();
    }
    // The pause after the first piece keeps it from being merged with the next block.
    EXPECT_EQ(result.pieces.first(), QStringLiteral("Hello "));
}

TEST_F(AiTextStreamTest, EndingsAndFailures)
{
    // What broke inside is logged; the user reads the catalogue's text.
    const QString kUnreadable = QStringLiteral("The service sent a reply that could not be read");
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        std::optional<Fault> fault;
        QStringList delivered;
        std::optional<QString> error; // nothing: completes
    };
    // Text decoded before a fault is still delivered: "fine " arrives, but "more", after the
    // invalid bytes, does not. A body that stops inside a character fails only at its end, after
    // "abc" has been passed on. An empty body counts as a normal completion.
    const std::vector<Case> cases = {
        {"empty body", {}, Fault::rawBody("", 200, "text/event-stream"), {}, std::nullopt},
        {"500 with detail", {}, Fault::withStatus(500, "Model overloaded"), {}, QStringLiteral("Model overloaded")},
        {"500 without detail", {}, Fault::withoutDetail(500), {}, QStringLiteral("Server internal error")},
        {"invalid utf-8", {"fine ", "\xFF\xFE", "more"}, std::nullopt, {"fine "}, kUnreadable},
        {"ends inside a character", {"abc\xE5\xB9"}, std::nullopt, {"abc"}, kUnreadable},
        {"dropped", {}, Fault::dropped(), {}, QStringLiteral("Connection error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults left from the previous case must not answer this request.
        double_.clearFaults();
        double_.state().setAiPieces(c.pieces);
        if (c.fault) {
            double_.addFault("GET", kChat, *c.fault, c.fault->drop ? 2 : 1);
        }
        const StreamRun result = chat();
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.pieces, c.delivered);
        if (c.error.has_value()) {
            ASSERT_TRUE(result.error.has_value());
            EXPECT_FALSE(result.error->isEmpty());
            if (!c.error->isEmpty()) {
                EXPECT_EQ(*result.error, *c.error);
            }
            EXPECT_FALSE(result.completed);
        } else {
            EXPECT_TRUE(result.completed) << result.error.value_or("").toStdString();
        }
    }
}

TEST_F(AiTextStreamTest, RejectedTokenSignsOut)
{
    // Replaces the valid token stored in SetUp.
    storeToken("tok-rejected");
    QStringList signedOut;
    httpClient().authInterceptor().setSignOut([&](const QString& message) { signedOut << message; });
    const StreamRun result = chat();
    ASSERT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.pieces.isEmpty());
    // Sign-out must happen exactly once, with the same text that the stream reports as its error.
    EXPECT_EQ(signedOut, QStringList{*result.error});
    EXPECT_EQ(CacheUtil::instance().get<QString>(cache_keys::authToken), std::nullopt);

    // Without a token no "Authorization" is sent.
    run(*requestChatSteam("perspective", stockCode()));
    EXPECT_EQ(double_.lastRequestTo(kChat)->header("Authorization"), std::nullopt);
}

TEST_F(AiTextStreamTest, CancelledBeforeTheReplyDeliversNothing)
{
    // A stream that went on would not end within the test's waits.
    double_.state().setAiPause(60000);
    double_.addFault("GET", kChat, Fault::delayed(300));
    auto stream = requestChatSteam("perspective", stockCode());
    int emitted = 0;
    QObject::connect(stream.get(), &AiTextStream::piece, [&] { ++emitted; });
    QObject::connect(stream.get(), &AiTextStream::completed, [&] { ++emitted; });
    QObject::connect(stream.get(), &AiTextStream::failed, [&] { ++emitted; });
    stream->start();
    // Waiting for the request ensures that cancel() hits an open transfer, and the count of 1
    // gives the later drop to 0 its meaning.
    ASSERT_TRUE(double_.waitForRequests(kChat));
    ASSERT_EQ(double_.openStreams(), 1);
    stream->cancel();
    EXPECT_FALSE(stream->running());
    // The stream has its own network manager, which allRepliesIn() does not
    // wait for: the double sees its connection gone.
    ASSERT_TRUE(waitUntil([&] { return double_.openStreams() == 0; })) << "the stream goes on";
    // Cancelling is neither a completion nor a failure, so none of the three signals may fire.
    EXPECT_EQ(emitted, 0);
}

TEST_F(AiTextStreamTest, ListenerMayDropTheStreamFromAPiece)
{
    double_.state().setAiPieces({"one", "two", "three"});
    auto stream = requestChatSteam("perspective", stockCode());
    QEventLoop loop;
    // The handler destroys the stream while its own signal is being emitted, so AiTextStream must
    // not touch its members after emitting a piece unless it first checks that it still exists.
    QObject::connect(stream.get(), &AiTextStream::piece, &loop, [&] {
        stream.reset();
        loop.quit();
    });
    stream->start();
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // A null pointer shows that a piece arrived and the handler ran, and that the loop was not
    // ended by the timer alone.
    EXPECT_EQ(stream, nullptr);
    // Let the aborted transfer wind down without a crash: the double's next
    // piece goes out, and a reply still awaited would be in.
    ASSERT_TRUE(allRepliesInAfter(kPiecePause));
}

TEST_F(AiTextStreamTest, RefusedConnectionFails)
{
    // The double stops after SetUp has issued the token, so only the connection fails. The error
    // text is the same as for a dropped one.
    double_.stop();
    const StreamRun result = chat();
    EXPECT_EQ(result.error, QStringLiteral("Connection error"));
}

} // namespace
} // namespace veldrun
