#pragma once

#include "veldrun_client/generated/message_registry.h"

#include <gtest/gtest.h>

namespace veldrun::test_support {

// Starts and ends each test with the catalogue as at process start: nothing
// loaded, English defaults.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override { MessageRegistry::instance().resetForTesting(); }
    void TearDown() override { MessageRegistry::instance().resetForTesting(); }
};

} // namespace veldrun::test_support
