#pragma once
// A preferences store in a temporary folder with an in-memory secret store.

#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/support/memory_secret_store.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun::testing {

class PreferencesFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Opens the store again on the same file and secrets, as a new start does.
    void reopen();
    QString settingsPath() const;
    // Whether any file under the temporary folder contains `bytes`.
    bool anyFileContains(const QByteArray& bytes) const;

    QTemporaryDir dir_;
    std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
};

// Whether any file below `root` contains `bytes`.
bool filesContain(const QString& root, const QByteArray& bytes);

} // namespace veldrun::testing
