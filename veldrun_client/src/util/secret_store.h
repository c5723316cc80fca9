#pragma once
// Storage for secrets (the access token) outside the preferences file.

#include <QString>

#include <qcoro/qcorotask.h>

namespace veldrun {

struct SecretResult {
    enum class Status {
        ok,          // done; for a read, `value` holds the secret
        notFound,    // nothing stored under the key
        unavailable, // no backend answered, or it refused
    };

    Status status = Status::ok;
    QString value;
    // Why the backend failed; never contains the secret.
    QString error;

    [[nodiscard]] bool ok() const { return status == Status::ok; }
};

// Asynchronous key-value store for secrets. Implementations never write a
// secret to a plain file and never log it.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<SecretResult> read(QString key) = 0;
    virtual QCoro::Task<SecretResult> write(QString key, QString value) = 0;
    // Removing an absent key answers notFound.
    virtual QCoro::Task<SecretResult> remove(QString key) = 0;
};

} // namespace veldrun
