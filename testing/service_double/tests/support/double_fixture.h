#pragma once

#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "testing/service_double/tests/support/http_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace service_double::test_support {

// A running double on a free loopback port and a probe pointed at it.
class DoubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        probe = std::make_unique<HttpProbe>(server.baseUrl());
    }

    QString signInTrader()
    {
        return probe->signIn(ServiceState::traderEmail(), ServiceState::seedPassword());
    }

    ServiceDouble server;
    std::unique_ptr<HttpProbe> probe;
};

inline std::string str(const Json& j)
{
    return j.is_string() ? j.get<std::string>() : j.dump();
}

}  // namespace service_double::test_support
