// Runs only under tests/support/run_with_keyring.sh, which picks the backend.
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/util/keychain_secret_store.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using namespace std::chrono_literals;

// Empty when the variable is unset, in which case both fixtures skip their tests.
QString backend()
{
    return qEnvironmentVariable("VELDRUN_SECRET_BACKEND");
}

// Runs an event loop until the task finishes, so the tests can read as plain sequential calls.
SecretResult wait(QCoro::Task<SecretResult> task)
{
    return QCoro::waitFor(std::move(task));
}

class KeychainWithKeyring : public ::testing::Test {
protected:
    // A skip in SetUp() keeps the test body from running, so a desktop user's own keyring is not
    // touched by it.
    void SetUp() override
    {
        if (backend() != QLatin1String("keyring")) {
            GTEST_SKIP() << "needs run_with_keyring.sh keyring";
        }
    }
    KeychainSecretStore store_{QStringLiteral("veldrun_client_test"), 20s};
};

TEST_F(KeychainWithKeyring, WriteReadRemove)
{
    const QString token = QStringLiteral("tok-keyring-9c1e");
    // Expects no entry under this service name at the start; the removal at the end restores that
    // state for the next run.
    EXPECT_EQ(wait(store_.read("auth_token")).status, SecretResult::Status::notFound);
    ASSERT_TRUE(wait(store_.write("auth_token", token)).ok());
    const SecretResult read = wait(store_.read("auth_token"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.value, token);
    // The keyring file is encrypted: the token is nowhere in plain text.
    EXPECT_FALSE(testing::filesContain(QDir::homePath(), token.toUtf8()));

    EXPECT_TRUE(wait(store_.remove("auth_token")).ok());
    EXPECT_EQ(wait(store_.read("auth_token")).status, SecretResult::Status::notFound);
}

TEST_F(KeychainWithKeyring, PreferencesStoreKeepsTheTokenAcrossStarts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.ini");
    auto secrets = std::make_shared<KeychainSecretStore>(QStringLiteral("veldrun_client_test"), 20s);
    QCoro::waitFor(CacheUtil::init({path, secrets}));
    ASSERT_TRUE(QCoro::waitFor(CacheUtil::instance().setString(cache_keys::authToken, "tok-across-starts")));
    // A second init() with the same file and secret store plays the part of a new program start,
    // so the token has to come from what was stored.
    QCoro::waitFor(CacheUtil::init({path, secrets}));
    EXPECT_EQ(CacheUtil::instance().get<QString>(cache_keys::authToken), QStringLiteral("tok-across-starts"));
    // The keyring outlives the temporary directory, so the entry is removed by hand.
    EXPECT_TRUE(QCoro::waitFor(CacheUtil::instance().remove(cache_keys::authToken)));
}

class KeychainWithoutBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (backend() != QLatin1String("none")) {
            GTEST_SKIP() << "needs run_with_keyring.sh none";
        }
    }
};

// No keyring: the write fails, nothing lands in a file, the token lives on in
// memory for the run.
TEST_F(KeychainWithoutBackend, TokenIsKeptInMemoryOnly)
{
    const QString token = QStringLiteral("tok-nobackend-51d2");
    KeychainSecretStore store(QStringLiteral("veldrun_client_test"), 20s);
    // A missing backend is reported as unavailable, distinct from notFound, which means the store
    // answered but had no entry.
    EXPECT_EQ(wait(store.write("auth_token", token)).status, SecretResult::Status::unavailable);

    QTemporaryDir dir;
    // Created before init() so that messages from both the start and the failed write are
    // captured.
    testing::LogCapture log;
    QCoro::waitFor(CacheUtil::init(
        {dir.filePath("preferences.ini"), std::make_shared<KeychainSecretStore>("veldrun_client_test", 20s)}));
    // False means the token was not stored for good; get() still returns it during this run.
    EXPECT_FALSE(QCoro::waitFor(CacheUtil::instance().setString(cache_keys::authToken, token)));
    EXPECT_EQ(CacheUtil::instance().get<QString>(cache_keys::authToken), token);

    EXPECT_FALSE(testing::filesContain(QDir::homePath(), token.toUtf8()));
    // The temporary directory may lie outside the home directory, so it is searched separately.
    EXPECT_FALSE(testing::filesContain(dir.path(), token.toUtf8()));
    // A failed write is likely to be logged, and the message must not carry the token.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
}

} // namespace
} // namespace veldrun
