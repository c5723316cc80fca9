/*
 * Answers secret reads, writes and removals from a hash in memory, checking the unavailable flag
 * before the hash is touched.
 */
#include "veldrun_client/tests/support/memory_secret_store.h"

namespace veldrun::testing {

namespace {
SecretResult unavailableResult()
{
    return {SecretResult::Status::unavailable, {}, QStringLiteral("no backend")};
}
} // namespace

QCoro::Task<SecretResult> MemorySecretStore::read(QString key)
{
    if (unavailable) {
        co_return unavailableResult();
    }
    // Tells a missing key from one stored with an empty value.
    if (!entries.contains(key)) {
        co_return SecretResult{SecretResult::Status::notFound, {}, {}};
    }
    co_return SecretResult{SecretResult::Status::ok, entries.value(key), {}};
}

QCoro::Task<SecretResult> MemorySecretStore::write(QString key, QString value)
{
    // Counted before the check, so refused writes are in the count too.
    ++writes;
    if (unavailable) {
        co_return unavailableResult();
    }
    entries.insert(key, value);
    co_return SecretResult{};
}

QCoro::Task<SecretResult> MemorySecretStore::remove(QString key)
{
    if (unavailable) {
        co_return unavailableResult();
    }
    // Removing the same key a second time therefore answers notFound.
    if (entries.remove(key) == 0) {
        co_return SecretResult{SecretResult::Status::notFound, {}, {}};
    }
    co_return SecretResult{};
}

} // namespace veldrun::testing
