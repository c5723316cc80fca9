#pragma once
// In-memory SecretStore for tests; can play a desktop without a keyring.

#include "veldrun_client/src/util/secret_store.h"

#include <QHash>

namespace veldrun::testing {

class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString value) override;
    QCoro::Task<SecretResult> remove(QString key) override;

    // When set, every call answers unavailable and nothing is kept.
    bool unavailable = false;
    QHash<QString, QString> entries;
    int writes = 0;
};

} // namespace veldrun::testing
