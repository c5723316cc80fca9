// The app's client awaits replies with coroutines on the thread that also
// runs the double: both must make progress on the one event loop.
#include "testing/service_double/tests/support/double_fixture.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace service_double::test_support {
namespace {

// Signs in, then reads the chat reply as it streams, counting the non-empty blocks in chunks. base
// and email are copied into the coroutine's frame, but manager and chunks are not, so both must
// outlive the task.
QCoro::Task<QByteArray> signInAndStream(QNetworkAccessManager& manager, QUrl base, QString email, int* chunks)
{
    QUrl login = base;
    login.setPath(QStringLiteral("/api/v1/app/login"));
    QNetworkRequest form(login);
    form.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    std::unique_ptr<QNetworkReply> signIn(co_await manager.post(form, "username=" + QUrl::toPercentEncoding(email) + "&password=Passw0rd%21"));
    const Json tokenJson = Json::parse(signIn->readAll().toStdString());

    QUrl chat = base;
    chat.setPath(QStringLiteral("/api/v1/app/llm/chat"));
    chat.setQuery(QStringLiteral("task_type=perspective&ts_code=600101.VX"));
    QNetworkRequest streamed(chat);
    streamed.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(tokenJson["access_token"]));
    QNetworkReply* stream = manager.get(streamed);
    QByteArray text;
    // Both halves are needed: a finished reply may still hold unread bytes, and an unfinished one
    // may have none yet.
    while (!stream->isFinished() || stream->bytesAvailable() > 0) {
        const QByteArray block = co_await qCoro(stream).readAll();
        if (!block.isEmpty()) {
            ++*chunks;
            text += block;
        }
    }
    stream->deleteLater();
    co_return text;
}

TEST(CoroutineClient, AwaitsRepliesFromTheDoubleOnTheSameThread)
{
    ServiceDouble server;
    ASSERT_TRUE(server.start());
    // The pause keeps the pieces apart on the wire; without it they could arrive in one read and
    // chunks could stay at 1.
    server.state().setAiPause(20);
    QNetworkAccessManager manager;
    int chunks = 0;
    const QByteArray text =
        QCoro::waitFor(signInAndStream(manager, server.baseUrl(), ServiceState::traderEmail(), &chunks));
    EXPECT_TRUE(text.startsWith("## Perspective: Lanfeng Technology"));
    EXPECT_GT(chunks, 1);
    // One sign-in and one chat request. waitFor runs the event loop until the task ends, which is
    // what lets the double answer meanwhile.
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace service_double::test_support
