#include "veldrun_client/tests/support/service_fixture.h"

#include "testing/test_main/wait_past_qt_timers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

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

bool ServiceFixture::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Checked after each pass of the loop: while an animation runs the loop
    // never runs dry, so a wait that hands it the whole time would miss the
    // moment between two polls.
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool ServiceFixture::allRepliesIn(int timeoutMs)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return waitUntil([] { return !httpClientInitialized() || httpClient().awaitedReplies() == 0; }, timeoutMs);
}

bool ServiceFixture::allRepliesInAfter(std::chrono::milliseconds interval, int timeoutMs)
{
    return waitPastQtTimers(interval, timeoutMs) && allRepliesIn(timeoutMs);
}

void ServiceFixture::storeToken(const QString& token)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::authToken, token));
}

} // namespace veldrun::testing
