/*
 * Runs the server binary as a child process and checks its command line, standard output, exit
 * codes and HTTP replies from the outside. The tests that expect it to serve pass port 0, read the
 * real address from the first printed line, point an HttpProbe at it and then terminate the
 * process. The tests for bad options expect it to exit by itself with code 2.
 */
#include "testing/service_double/tests/support/http_probe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

namespace service_double::test_support {
namespace {

TEST(ServerExecutable, AnswersOnLoopbackAndStopsOnSigterm)
{
    QProcess process;
    process.start(QStringLiteral(SERVICE_DOUBLE_SERVER_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Output may arrive in chunks that cut a line, so it is gathered until two newlines prove two
    // complete lines. Each wait is capped at 200 ms so that the 10 second limit is checked again.
    while (output.count('\n') < 2 && clock.elapsed() < 10000) {
        process.waitForReadyRead(200);
        output += process.readAllStandardOutput();
    }
    const QList<QByteArray> lines = output.split('\n');
    ASSERT_GE(lines.size(), 2) << output.constData();
    ASSERT_TRUE(lines[0].startsWith("listening on http://127.0.0.1:")) << output.constData();
    EXPECT_EQ(lines[1], "demo sign-in: trader@example.invalid / Passw0rd!");
    const QUrl base(QString::fromLatin1(lines[0].mid(13).trimmed()));

    HttpProbe probe(base);
    const ProbeReply reply = probe.get(QStringLiteral("/api/v1/app/configs/all"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.json().is_array());

    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The start-up lines were already read out above, so this read sees only what was printed
    // after them.
    EXPECT_TRUE(process.readAllStandardOutput().contains("stopped"));
}

TEST(ServerExecutable, RefusesABadPort)
{
    QProcess process;
    process.start(QStringLiteral(SERVICE_DOUBLE_SERVER_PATH), {QStringLiteral("--port"), QStringLiteral("http")});
    // No terminate() is sent: the process has to give up on its own.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
}

TEST(ServerExecutable, HoldsEveryReplyBackTheLatencyAsked)
{
    constexpr int latencyMs = 250;
    QProcess process;
    process.start(QStringLiteral(SERVICE_DOUBLE_SERVER_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--latency-ms"),
                   QString::number(latencyMs)});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // With a latency set, a third line reports it, so three newlines are awaited here.
    while (output.count('\n') < 3 && clock.elapsed() < 10000) {
        process.waitForReadyRead(200);
        output += process.readAllStandardOutput();
    }
    const QList<QByteArray> lines = output.split('\n');
    ASSERT_GE(lines.size(), 3) << output.constData();
    ASSERT_TRUE(lines[0].startsWith("listening on http://127.0.0.1:")) << output.constData();
    EXPECT_EQ(lines[2], "every reply held back 250 ms");

    HttpProbe probe(QUrl(QString::fromLatin1(lines[0].mid(13).trimmed())));
    // The clock starts before the request and get() returns only once the reply is complete, so
    // the elapsed time covers the whole round trip: at least 240 ms for a latency of 250.
    QElapsedTimer sent;
    sent.start();
    EXPECT_EQ(probe.get(QStringLiteral("/api/v1/app/configs/all")).status, 200);
    // Timers may fire a few milliseconds short as clocks round.
    EXPECT_GE(sent.elapsed(), latencyMs - 10);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(ServerExecutable, RefusesALatencyThatIsNoWholeNumberOfMilliseconds)
{
    // A negative number, a word, a fraction and a number with a unit are each refused, not rounded
    // or cut to their leading digits.
    for (const char* latency : {"-1", "abc", "1.5", "400ms", ""}) {
        SCOPED_TRACE(latency);
        QProcess process;
        process.start(QStringLiteral(SERVICE_DOUBLE_SERVER_PATH),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--latency-ms"),
                       QString::fromLatin1(latency)});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains("invalid --latency-ms")) << latency;
        // The address line must be absent, because a caller that reads it takes the server to be
        // up.
        EXPECT_FALSE(process.readAllStandardOutput().contains("listening on"));
    }
}

}  // namespace
}  // namespace service_double::test_support
