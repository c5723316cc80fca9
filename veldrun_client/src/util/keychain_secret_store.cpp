/*
 * Runs each secret operation as a one-shot QtKeychain job. The public methods build a job and set
 * its key, then run() starts it, awaits its finished signal up to the timeout and turns the
 * outcome into a SecretResult. A missing entry stays distinct from other errors, which become
 * unavailable.
 */
#include "veldrun_client/src/util/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <type_traits>
#include <utility>

namespace veldrun {

namespace {

// Starts the job and waits for it; the job deletes itself once it finishes.
template <class Job>
QCoro::Task<SecretResult> run(Job* job, std::chrono::milliseconds timeout)
{
    // The job may be deleted while the coroutine is suspended, so this is checked before the job
    // is used again.
    QPointer<Job> guard(job);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    // A timeout does not cancel the job, so a write reported as unavailable may still take effect
    // later.
    if (!finished.has_value() || guard.isNull()) {
        co_return SecretResult{SecretResult::Status::unavailable, {}, QStringLiteral("keychain did not answer")};
    }
    switch (job->error()) {
    case QKeychain::NoError: {
        SecretResult result;
        // Only the read job yields text; the compile-time test keeps the call out of the other
        // instantiations.
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
            result.value = job->textData();
        }
        co_return result;
    }
    case QKeychain::EntryNotFound:
        co_return SecretResult{SecretResult::Status::notFound, {}, {}};
    default:
        co_return SecretResult{SecretResult::Status::unavailable, {}, job->errorString()};
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout)
{
}

QCoro::Task<SecretResult> KeychainSecretStore::read(QString key)
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    co_return co_await run(job, timeout_);
}

QCoro::Task<SecretResult> KeychainSecretStore::write(QString key, QString value)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    co_return co_await run(job, timeout_);
}

QCoro::Task<SecretResult> KeychainSecretStore::remove(QString key)
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    co_return co_await run(job, timeout_);
}

} // namespace veldrun
