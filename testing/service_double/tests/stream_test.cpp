/*
 * Exercises the chat endpoint, which answers with a stream of pieces or, when it refuses, with a
 * JSON error. Most tests sign in, set the pause or the pieces on the server's state, send the
 * request through the probe and compare the pieces it recorded with the joined body. The test of
 * broken connections drives its own network manager instead, because it has to act while a reply
 * is still open.
 */
#include "testing/service_double/tests/support/double_fixture.h"
#include "testing/test_main/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTest>

#include <memory>

namespace service_double::test_support {
namespace {

const QString kChat = QStringLiteral("/api/v1/app/llm/chat");

// Judges a block on its own, with a fresh decoder that knows nothing of the block before. A block
// that opens with the tail bytes of a character cut in two therefore fails, even if the joined
// body is valid.
bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

class StreamTest : public DoubleTest {
protected:
    // Both parameters are sent even when empty, so an empty code reaches the server as "ts_code="
    // with no value.
    ProbeReply chat(const QString& task, const QString& code)
    {
        return probe->get(kChat, {{QStringLiteral("task_type"), task}, {QStringLiteral("ts_code"), code}});
    }
};

TEST_F(StreamTest, ReportArrivesInPiecesWithASplitCharacter)
{
    signInTrader();
    // The pause gives the probe time to read the pieces apart. Pieces that arrive together would
    // be read as one block, and the split would not show.
    server.state().setAiPause(60);
    const ProbeReply reply = chat(QStringLiteral("perspective"), QStringLiteral("688111.VX"));
    ASSERT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.contentType.startsWith("text/event-stream"));
    ASSERT_GT(reply.pieces.size(), 1u);
    EXPECT_TRUE(validUtf8(reply.body));
    // The body is valid as a whole, so a piece that is invalid alone shows that a character lies
    // across two pieces.
    const bool someCharacterSplit = std::any_of(reply.pieces.begin(), reply.pieces.end(),
                                                [](const QByteArray& piece) { return !validUtf8(piece); });
    EXPECT_TRUE(someCharacterSplit);

    const QString text = QString::fromUtf8(reply.body);
    EXPECT_TRUE(text.contains(QString::fromUtf8("\xe8\x93\x9d\xe5\xb2\xad\xe6\x96\xb0\xe8\x83\xbd")));  // the name
}

TEST_F(StreamTest, ScriptedPiecesComeAsWritten)
{
    signInTrader();
    const QByteArray yuan = "\xe5\x85\x83";
    // The character takes three bytes: the first travels alone in the second piece, the other two
    // open the third piece, before the newline.
    server.state().setAiPieces({"Price: 12 ", yuan.left(1), yuan.mid(1) + "\n"});
    server.state().setAiPause(80);
    const ProbeReply reply = chat(QStringLiteral("attribution"), QStringLiteral("600101.VX"));
    ASSERT_EQ(reply.pieces.size(), 3u);
    EXPECT_EQ(reply.pieces[1], yuan.left(1));
    EXPECT_EQ(QString::fromUtf8(reply.body), QString::fromUtf8("Price: 12 \xe5\x85\x83\n"));
    EXPECT_EQ(server.openStreams(), 0) << "a stream whose last piece went out has ended";
}

// A stream whose connection goes before its first piece has ended too:
// openStreams() tells a test the client dropped it.
TEST_F(StreamTest, AStreamWhoseConnectionGoesBeforeItsFirstPieceHasEnded)
{
    const QString token = signInTrader();
    struct Case {
        const char* name;
        Fault fault;
        bool clientLeaves;
    };
    // The delay has to outlast the steps up to abort(), so that the stream is still open and
    // without a piece when the client leaves.
    for (const Case& c : {Case{"the client leaves during a delay", Fault::delayed(60000), true},
                          Case{"the double drops it", Fault::dropped(), false}}) {
        SCOPED_TRACE(c.name);
        server.addFault("GET", kChat, c.fault, c.fault.drop ? 2 : 1);
        QNetworkAccessManager manager;
        QUrl url = server.baseUrl().resolved(QUrl(kChat));
        url.setQuery(QStringLiteral("task_type=perspective&ts_code=600101.VX"));
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // Declared after the manager, so the reply is destroyed first and the manager does not
        // delete it a second time as its child.
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        // The request must have reached the server before the client aborts, or there would be no
        // open stream to count.
        ASSERT_TRUE(server.waitForRequests(kChat, 1));
        if (c.clientLeaves) {
            EXPECT_EQ(server.openStreams(), 1);
            reply->abort();
        }
        EXPECT_TRUE(veldrun::testing::waitUntil([&] { return server.openStreams() == 0 && reply->isFinished(); }, 5000))
            << server.openStreams() << " open";
        // Both resets keep the cases apart: a request left in the record would satisfy the next
        // waitForRequests() at once, and a leftover fault could hit the next case.
        server.clearFaults();
        server.clearRequests();
    }
}

TEST_F(StreamTest, WatchlistScanNeedsNoStock)
{
    signInTrader();
    server.state().setAiPause(0);
    // The empty code is accepted for this task, while "inference" with an empty code gets 400 in
    // the test below.
    const ProbeReply reply = chat(QStringLiteral("watchlist"), QString());
    ASSERT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("600101.VX"));
}

TEST_F(StreamTest, RefusalsAreJsonErrors)
{
    struct Case {
        const char* name;
        bool signedIn;
        const char* task;
        const char* code;
        int status;
    };
    for (const Case& c : {Case{"no token", false, "perspective", "600101.VX", 401},
                          Case{"unknown task", true, "poem", "600101.VX", 400},
                          Case{"unknown stock", true, "inference", "000000.VX", 404},
                          Case{"stock missing", true, "inference", "", 400}}) {
        SCOPED_TRACE(c.name);
        // The token comes straight from the state, without a login call. An empty one makes the
        // probe leave out the Authorization header, which gives the 401 case.
        probe->setToken(c.signedIn ? server.state().issueToken(ServiceState::traderEmail()) : QString());
        const ProbeReply reply = chat(QString::fromLatin1(c.task), QString::fromLatin1(c.code));
        EXPECT_EQ(reply.status, c.status);
        // detail() returns text only for a JSON object with a string "detail", so this also checks
        // the form of the error.
        EXPECT_FALSE(reply.detail().empty());
    }
}

}  // namespace
}  // namespace service_double::test_support
