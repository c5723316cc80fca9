/*
 * Runs the service double and the HTTP client around each test, and waits for replies. The double
 * starts before settings() reads its base URL; teardown goes in reverse, with the client disposed
 * before the double and the root scope it was given.
 */
#include "veldrun_client/tests/support/service_fixture.h"

#include "testing/test_main/wait_past_qt_timers.h"

#include <QCoreApplication>

namespace veldrun::testing {

void ServiceFixture::SetUp()
{
    RootScopeFixture::SetUp();
    ASSERT_TRUE(double_.start());
    initHttpClient(root_.get(), settings());
}

void ServiceFixture::TearDown()
{
    disposeHttpClient();
    double_.stop();
    RootScopeFixture::TearDown();
}

HttpSettings ServiceFixture::settings() const
{
    HttpSettings settings;
    settings.baseUrl = double_.baseUrl();
    return settings;
}

void ServiceFixture::useTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                                 std::chrono::milliseconds receive)
{
    HttpSettings s = settings();
    s.connectTimeout = connect;
    s.sendTimeout = send;
    s.receiveTimeout = receive;
    initHttpClient(root_.get(), s);
}

bool ServiceFixture::allRepliesIn(int timeoutMs)
{
    // processEvents() leaves DeferredDelete events alone, so they are sent by hand; the second
    // pass runs what the deletions queued.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return waitUntil([] { return !httpClientInitialized() || httpClient().awaitedReplies() == 0; }, timeoutMs);
}

bool ServiceFixture::allRepliesInAfter(std::chrono::milliseconds interval, int timeoutMs)
{
    // Timers come first, since one that fires may send a request. Each wait has its own
    // `timeoutMs`.
    return waitPastQtTimers(interval, timeoutMs) && allRepliesIn(timeoutMs);
}

void ServiceFixture::storeToken(const QString& token)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::authToken, token));
}

} // namespace veldrun::testing
