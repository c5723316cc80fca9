/*
 * Keeps preferences in an INI file and the access token in memory and a secret store. init must
 * finish before instance() is used: it opens the file, awaits the token and only then publishes
 * the object. Reads go through lookup, which answers the token from memory and other keys from the
 * file's kind groups. Writes go through store or, for the token key, storeToken; both change what
 * reads see before the outcome of saving is known.
 */
#include "veldrun_client/src/util/cache_util.h"

#include "veldrun_client/src/util/keychain_secret_store.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <utility>

Q_LOGGING_CATEGORY(lcCache, "veldrun.cache")

namespace veldrun {

namespace {

// INI groups, one per kind, so a value reads back as the kind it was
// written with. A key lives in one group at a time.
constexpr auto textGroup = "text/";
constexpr auto listGroup = "list/";
constexpr auto boolGroup = "bool/";

constexpr auto keychainService = "veldrun_client";

std::unique_ptr<CacheUtil>& cacheUtilInstance()
{
    static std::unique_ptr<CacheUtil> instance;
    return instance;
}

// Qt derives this folder from the application's names, so those must be set before init runs
// without an explicit path.
QString defaultSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.ini"));
}

bool isToken(const QString& key)
{
    return key == QLatin1String(cache_keys::authToken);
}

} // namespace

CacheUtil::CacheUtil(std::unique_ptr<QSettings> settings, std::shared_ptr<SecretStore> secrets)
    : settings_(std::move(settings)), secrets_(std::move(secrets))
{
}

CacheUtil::~CacheUtil() = default;

QCoro::Task<void> CacheUtil::init(Options options)
{
    const QString path = options.settingsPath.isEmpty() ? defaultSettingsPath() : options.settingsPath;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // A read failure is only logged; start-up goes on with whatever settings could be loaded.
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcCache) << "preferences store could not be read:" << path;
    }
    // The token never belongs in the plain file; drop any copy found there.
    for (const char* group : {textGroup, listGroup, boolGroup, ""}) {
        settings->remove(QLatin1String(group) + QLatin1String(cache_keys::authToken));
    }
    // Writes the removals to disk now, before the wait for the secret store.
    settings->sync();

    std::shared_ptr<SecretStore> secrets = options.secrets;
    if (!secrets) {
        secrets = std::make_shared<KeychainSecretStore>(QString::fromLatin1(keychainService));
    }
    const QString tokenKey = QString::fromLatin1(cache_keys::authToken);
    // The coroutine may suspend here. Until it resumes, instance() still answers the earlier
    // object, or throws if there is none.
    const SecretResult token = co_await secrets->read(tokenKey);

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<CacheUtil> util(new CacheUtil(std::move(settings), std::move(secrets)));
    if (token.ok()) {
        // With any other status token_ stays empty, so lookup finds no token; only an unavailable
        // store is logged.
        util->token_ = token.value;
    } else if (token.status == SecretResult::Status::unavailable) {
        qCWarning(lcCache) << "secret store unavailable, signed-out start:" << token.error;
    }
    // Destroys the earlier instance, so a reference taken from instance() before a second init
    // must not be used afterwards.
    cacheUtilInstance() = std::move(util);
}

CacheUtil& CacheUtil::instance()
{
    if (!cacheUtilInstance()) {
        throw std::logic_error("CacheUtil used before init");
    }
    return *cacheUtilInstance();
}

bool CacheUtil::initialized()
{
    return cacheUtilInstance() != nullptr;
}

QString CacheUtil::settingsPath() const
{
    return settings_->fileName();
}

// Tries the groups in a fixed order: text, list, boolean. A key present in two groups would show
// only the first kind, which is why store clears all three before writing.
std::optional<CacheUtil::Value> CacheUtil::lookup(const QString& key) const
{
    if (isToken(key)) {
        if (token_.has_value()) {
            // Answered from memory, since the secret store can only be read asynchronously.
            return Value(*token_);
        }
        return std::nullopt;
    }
    if (const QVariant text = settings_->value(textGroup + key); text.isValid()) {
        return Value(text.toString());
    }
    // An empty list is written as an invalid variant: test the key itself.
    if (settings_->contains(listGroup + key)) {
        return Value(settings_->value(listGroup + key).toStringList());
    }
    if (const QVariant flag = settings_->value(boolGroup + key); flag.isValid()) {
        // An INI file gives booleans back as text, so only the two exact spellings store writes
        // are accepted; "1" or "True" is logged and read as absent.
        const QString text = flag.toString();
        if (text == QLatin1String("true") || text == QLatin1String("false")) {
            return Value(text == QLatin1String("true"));
        }
        qCWarning(lcCache) << "ignoring a malformed boolean under" << key;
    }
    return std::nullopt;
}

bool CacheUtil::store(const QString& key, const Value& value)
{
    for (const char* group : {textGroup, listGroup, boolGroup}) {
        // Without this, saving a list over an old text would leave the text in place, and lookup
        // would keep finding the text first.
        settings_->remove(group + key);
    }
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>) {
                settings_->setValue(textGroup + key, v);
            } else if constexpr (std::is_same_v<V, QStringList>) {
                settings_->setValue(listGroup + key, v);
            } else {
                settings_->setValue(boolGroup + key, v ? QStringLiteral("true") : QStringLiteral("false"));
            }
        },
        value);
    // Forces the write now, so that the status checked next covers this value. On failure the new
    // value still stays readable in memory.
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        qCWarning(lcCache) << "could not save" << key << "to" << settings_->fileName();
        return false;
    }
    return true;
}

QCoro::Task<bool> CacheUtil::storeToken(QString value)
{
    // Set before the wait, so reads see the new token at once and keep it for this run if the
    // write fails.
    token_ = value;
    // The local copy keeps the secret store alive across the suspension even if init replaces this
    // object meanwhile. For the same reason no member is touched after the co_await.
    const std::shared_ptr<SecretStore> secrets = secrets_;
    const QString tokenKey = QString::fromLatin1(cache_keys::authToken);
    const SecretResult result = co_await secrets->write(tokenKey, value);
    if (!result.ok()) {
        qCWarning(lcCache) << "access token could not be stored, kept for this run only:" << result.error;
        co_return false;
    }
    co_return true;
}

// The reference parameters below are only read before the first suspension.
QCoro::Task<bool> CacheUtil::setString(const QString& key, const QString& value)
{
    if (isToken(key)) {
        co_return co_await storeToken(value);
    }
    co_return store(key, value);
}

QCoro::Task<bool> CacheUtil::setStringList(const QString& key, const QStringList& value)
{
    // The token is accepted as text only: its key answers false here and in setBool, and nothing
    // is written.
    co_return !isToken(key) && store(key, value);
}

QCoro::Task<bool> CacheUtil::setBool(const QString& key, bool value)
{
    co_return !isToken(key) && store(key, value);
}

QCoro::Task<bool> CacheUtil::setModel(const QString& key, const nlohmann::ordered_json& value)
{
    // The temporary text dies when this function returns, which is fine because setString uses or
    // copies it before suspending. As this is no coroutine, an exception from dump(), as on
    // invalid UTF-8, reaches the caller directly and not through the task.
    return setString(key, QString::fromStdString(value.dump()));
}

QCoro::Task<bool> CacheUtil::remove(const QString& key)
{
    if (!isToken(key)) {
        for (const char* group : {textGroup, listGroup, boolGroup}) {
            settings_->remove(group + key);
        }
        settings_->sync();
        const bool ok = settings_->status() == QSettings::NoError;
        co_return ok;
    }
    // Forgotten in memory first, so lookup reports no token even if the secret store then fails.
    token_.reset();
    const std::shared_ptr<SecretStore> secrets = secrets_;
    const QString tokenKey = QString::fromLatin1(cache_keys::authToken);
    const SecretResult result = co_await secrets->remove(tokenKey);
    // Only an unavailable store counts as failure; any other status answers true.
    if (result.status == SecretResult::Status::unavailable) {
        qCWarning(lcCache) << "access token could not be removed from the secret store:" << result.error;
        co_return false;
    }
    co_return true;
}

// Parses the saved search history and hands each object to onItem. Exceptions from the lookup, the
// parser or onItem itself end in the handlers below and give false. Items before a bad one have
// been delivered by then, so getModelList drops its partly filled vector on false.
bool CacheUtil::readModelList(const std::function<void(const nlohmann::ordered_json&)>& onItem) const
{
    try {
        const std::optional<QString> text = get<QString>(QString::fromLatin1(cache_keys::searchHistoryStocks));
        if (!text.has_value() || text->isEmpty()) {
            return false;
        }
        const auto json = nlohmann::ordered_json::parse(text->toStdString());
        if (json.is_null()) {
            return true;
        }
        if (!json.is_array()) {
            throw std::runtime_error("not a JSON list: " + json.dump());
        }
        for (const auto& item : json) {
            if (!item.is_object()) {
                throw std::runtime_error("not a JSON object: " + item.dump());
            }
            onItem(item);
        }
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcCache).noquote() << "getModelList error:" << error.what();
    } catch (...) {
        qCWarning(lcCache).noquote() << "getModelList error: unknown failure";
    }
    return false;
}

const char* CacheUtil::kindName(const Value& value)
{
    // The cases follow the order of the alternatives in Value; reordering that variant means
    // changing them too.
    switch (value.index()) {
    case 0:
        return "text";
    case 1:
        return "list of texts";
    default:
        return "boolean";
    }
}

void CacheUtil::throwTypeError(const QString& key, const Value& stored, const char* asked)
{
    // For example, get<bool> on a stored text under "k" gives: value under "k" is a text, not a
    // boolean.
    throw CacheTypeError("value under \"" + key.toStdString() + "\" is a " + kindName(stored) + ", not a " + asked);
}

} // namespace veldrun
