#pragma once
// SecretStore on the platform keychain (Secret Service, Credential Manager,
// Keychain) through QtKeychain. No plain-file fallback.

#include "veldrun_client/src/util/secret_store.h"

#include <chrono>

namespace veldrun {

class KeychainSecretStore final : public SecretStore {
public:
    // `service` names the application's entries in the keychain; a backend
    // that has not answered after `timeout` counts as unavailable.
    explicit KeychainSecretStore(QString service,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<SecretResult> read(QString key) override;
    QCoro::Task<SecretResult> write(QString key, QString value) override;
    QCoro::Task<SecretResult> remove(QString key) override;

private:
    QString service_;
    std::chrono::milliseconds timeout_;
};

} // namespace veldrun
