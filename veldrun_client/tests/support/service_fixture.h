#pragma once
// The root scope and preferences of RootScopeFixture, the service double on
// loopback, and the process-wide HTTP client pointed at it.

#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/wait_until.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <chrono>
#include <functional>

namespace veldrun::testing {

class ServiceFixture : public RootScopeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the process-wide client again with these time-outs.
    void useTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                     std::chrono::milliseconds receive);
    HttpSettings settings() const;

    void storeToken(const QString& token);

    // The tests' one wait (testing/test_main/wait_until.h), at hand in
    // every fixture.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        return testing::waitUntil(done, timeoutMs);
    }
    // Runs what is queued for now, then the event loop until every request
    // sent has its reply back and handled (a late reply has landed, a stray
    // request has come back and is in the double's log); false after
    // `timeoutMs`. The wait for something a reply must not bring; it lets no
    // timer fire that is not due yet.
    static bool allRepliesIn(int timeoutMs = 5000);
    // allRepliesIn() once every Qt timer of `interval` or less that runs now
    // has fired (waitPastQtTimers): the wait for something a poll or another
    // Qt timer must not do. A page clock's timers move with clock->advance.
    static bool allRepliesInAfter(std::chrono::milliseconds interval, int timeoutMs = 5000);

    service_double::ServiceDouble double_;
};

} // namespace veldrun::testing
