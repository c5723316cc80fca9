#pragma once
// The preferences store: texts, lists of texts and booleans per key in an INI
// file; the access token lives in a SecretStore instead.

#include "veldrun_client/src/util/secret_store.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

class QSettings;

namespace veldrun {

namespace cache_keys {
inline constexpr auto authToken = "auth_token";
inline constexpr auto locale = "cache_key_locale";
inline constexpr auto theme = "cache_key_theme";
inline constexpr auto searchHistoryStocks = "search_history_stocks";
inline constexpr auto klineConfigPrefix = "lumo_kline_config_key-";
inline constexpr auto hasSeenTrialDialog = "has_seen_trial_dialog";
} // namespace cache_keys

// A stored value read as another kind than it was written with.
class CacheTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// JSON form of what `setModel` stores: a record's toJson(), a list of them,
// or a JSON value itself.
template <class J>
    requires requires(const J& j) { j.dump(); }
const J& toModelJson(const J& json)
{
    return json;
}
template <class R>
auto toModelJson(const R& record) -> decltype(record.toJson())
{
    return record.toJson();
}
template <class R>
auto toModelJson(const std::vector<R>& list) -> std::decay_t<decltype(toModelJson(list.front()))>
{
    using Json = std::decay_t<decltype(toModelJson(list.front()))>;
    Json out = Json::array();
    for (const auto& item : list) {
        out.push_back(toModelJson(item));
    }
    return out;
}

class CacheUtil {
public:
    struct Options {
        // INI file; empty: "preferences.ini" in the platform's config folder.
        QString settingsPath;
        // Holder of "auth_token"; null: the platform keychain.
        std::shared_ptr<SecretStore> secrets;
    };

    using Value = std::variant<QString, QStringList, bool>;

    ~CacheUtil();
    CacheUtil(const CacheUtil&) = delete;
    CacheUtil& operator=(const CacheUtil&) = delete;

    // Opens the store (and reads the token) and makes it the process-wide
    // instance, replacing any earlier one.
    static QCoro::Task<void> init(Options options = {});
    // The instance; throws std::logic_error before init.
    static CacheUtil& instance();
    [[nodiscard]] static bool initialized();

    // The value under `key` as T (QString, QStringList or bool); nothing when
    // absent; CacheTypeError when it holds another kind.
    template <class T>
    std::optional<T> get(const QString& key) const
    {
        static_assert(std::same_as<T, QString> || std::same_as<T, QStringList> || std::same_as<T, bool>,
                      "the store keeps texts, lists of texts and booleans");
        const std::optional<Value> value = lookup(key);
        if (!value.has_value()) {
            return std::nullopt;
        }
        if (const T* typed = std::get_if<T>(&*value)) {
            return *typed;
        }
        throwTypeError(key, *value, kindName(Value(T{})));
    }

    // Writes are visible to reads at once; the task answers whether the
    // value reached its storage.
    QCoro::Task<bool> setString(const QString& key, const QString& value);
    QCoro::Task<bool> setStringList(const QString& key, const QStringList& value);
    QCoro::Task<bool> setBool(const QString& key, bool value);
    // Stores the JSON text of `value` with setString.
    QCoro::Task<bool> setModel(const QString& key, const nlohmann::ordered_json& value);
    template <class T>
    QCoro::Task<bool> setModel(const QString& key, const T& value)
    {
        return setModel(key, toModelJson(value));
    }
    // A text or list of texts as such, a boolean as such, anything else
    // (records, lists of them, JSON) as JSON text.
    template <class T>
    QCoro::Task<bool> set(const QString& key, const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, QString>) {
            return setString(key, value);
        } else if constexpr (std::same_as<T, QStringList>) {
            return setStringList(key, value);
        } else if constexpr (std::same_as<T, bool>) {
            return setBool(key, value);
        } else {
            return setModel(key, value);
        }
    }
    QCoro::Task<bool> remove(const QString& key);

    // The search history as records: nothing when absent, empty or unreadable
    // (logged), an empty list for JSON null.
    template <class T>
    std::optional<std::vector<T>> getModelList() const
    {
        std::vector<T> out;
        if (!readModelList([&out](const nlohmann::ordered_json& item) { out.push_back(T::fromJson(item)); })) {
            return std::nullopt;
        }
        return out;
    }

    // The file behind the store (for tests and diagnostics).
    [[nodiscard]] QString settingsPath() const;

private:
    CacheUtil(std::unique_ptr<QSettings> settings, std::shared_ptr<SecretStore> secrets);

    std::optional<Value> lookup(const QString& key) const;
    bool store(const QString& key, const Value& value);
    QCoro::Task<bool> storeToken(QString value);
    bool readModelList(const std::function<void(const nlohmann::ordered_json&)>& onItem) const;

    static const char* kindName(const Value& value);
    [[noreturn]] static void throwTypeError(const QString& key, const Value& stored, const char* asked);

    std::unique_ptr<QSettings> settings_;
    std::shared_ptr<SecretStore> secrets_;
    // The token as last read or written; kept for the run even when the
    // secret store could not keep it.
    std::optional<QString> token_;
};

} // namespace veldrun
