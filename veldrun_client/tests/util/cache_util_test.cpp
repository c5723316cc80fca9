/*
 * Checks the key-value cache that keeps typed settings in an INI file and the login token in a
 * separate secret store. Values are written through the asynchronous setters and read back
 * synchronously, and reopen() then stands for a new start of the program, which separates what was
 * persisted from what was only in memory. The search history travels through the same cache as one
 * JSON text. The token tests look at the secret store, the files on disk and the log together.
 */
#include "veldrun_client/src/util/cache_util.h"

#include "testing/test_main/expect_qt_warning.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <variant>

namespace veldrun {
namespace {

using testing::LogCapture;
using Json = nlohmann::ordered_json;

// The market is fixed at SZ and the industry and area stay unset, so JSON used with this helper
// must carry "market":"SZ" and leave the other two out or null to compare equal.
StockInfoModel stock(const char* name, const char* code)
{
    return StockInfoModel({.name = name, .code = code, .symbol = name, .industry = {}, .area = {}, .market = "SZ"});
}

class CacheUtilTest : public testing::PreferencesFixture {
protected:
    static CacheUtil& cache() { return CacheUtil::instance(); }

    static bool wait(QCoro::Task<bool> task) { return QCoro::waitFor(std::move(task)); }

    // A file that cannot be opened reads as empty, so a check that something is not contained also
    // passes before any file has been written.
    QByteArray settingsFile() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Values that INI files tend to mangle come back as the kind and value written,
// in the same run and after a new start.
TEST_F(CacheUtilTest, ValuesKeepTheirKindAcrossStarts)
{
    // The awkward inputs are an empty text, a text that looks like a boolean, "@Invalid()", which
    // QSettings uses as its own marker, and lists with no entry, one entry or an empty entry. The
    // comma in "a,b" must not split the single entry in two.
    const std::vector<std::pair<QString, CacheUtil::Value>> cases = {
        {"text", QStringLiteral("zh-Hant-TW")},
        {"empty_text", QString()},
        {"json_text", QStringLiteral(R"([{"name":"a, b","code":"1"},null])")},
        {"at_text", QStringLiteral("@Invalid()")},
        {"text_true", QStringLiteral("true")},
        {"list_empty", QStringList()},
        {"list_one", QStringList{QStringLiteral("a,b")}},
        {"list_many", QStringList{QStringLiteral("x"), QString(), QStringLiteral("y z")}},
        {"flag_on", true},
        {"flag_off", false},
    };
    for (const auto& [key, value] : cases) {
        // The visitor passes the concrete alternative, so set() is called with a bool, a text or a
        // list and not with the variant. The init-capture of key is needed because C++17 lambdas
        // cannot capture a structured binding.
        std::visit([&, key = key](const auto& v) { EXPECT_TRUE(wait(cache().set(key, v))) << key.toStdString(); },
                   value);
    }
    auto check = [&](const char* when) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(std::string(when) + " " + key.toStdString());
            std::visit(
                [&, key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // T is the kind that was written, so a value stored as another kind would
                    // throw here instead of comparing equal after a conversion.
                    EXPECT_EQ(cache().get<T>(key), std::optional<T>(v));
                },
                value);
        }
    };
    check("same run");
    reopen();
    check("next start");
}

TEST_F(CacheUtilTest, ReadingAnotherKindIsATypeError)
{
    wait(cache().setString("k_text", "x"));
    wait(cache().setBool("k_flag", true));
    wait(cache().setStringList("k_list", {"a"}));
    EXPECT_THROW(cache().get<bool>("k_text"), CacheTypeError);
    EXPECT_THROW(cache().get<QString>("k_flag"), CacheTypeError);
    EXPECT_THROW(cache().get<QString>("k_list"), CacheTypeError);
    // A missing key is no type error: it gives nullopt, whatever kind is asked for.
    EXPECT_EQ(cache().get<QString>("absent"), std::nullopt);

    // Writing another kind replaces the value.
    wait(cache().setBool("k_text", false));
    EXPECT_EQ(cache().get<bool>("k_text"), false);
    EXPECT_THROW(cache().get<QString>("k_text"), CacheTypeError);
}

TEST_F(CacheUtilTest, RemoveDeletesTheKey)
{
    wait(cache().setString("k", "v"));
    EXPECT_TRUE(wait(cache().remove("k")));
    EXPECT_EQ(cache().get<QString>("k"), std::nullopt);
    // The second read after reopening shows that the removal reached the file and not just the
    // values held in memory.
    reopen();
    EXPECT_EQ(cache().get<QString>("k"), std::nullopt);
}

TEST_F(CacheUtilTest, SetStoresAListOfMapsAsOneJsonText)
{
    const std::vector<Json> history = {Json{{"name", "A"}, {"code", "1"}}, Json{{"name", "B"}, {"code", "2"}}};
    ASSERT_TRUE(wait(cache().set(cache_keys::searchHistoryStocks, history)));
    // The order of name before code is part of the expected text. It holds because Json is the
    // ordered variant; the default nlohmann type sorts keys and would put code first.
    EXPECT_EQ(cache().get<QString>(cache_keys::searchHistoryStocks),
              QStringLiteral(R"([{"name":"A","code":"1"},{"name":"B","code":"2"}])"));
    EXPECT_THROW(cache().get<QStringList>(cache_keys::searchHistoryStocks), CacheTypeError);
}

TEST_F(CacheUtilTest, RecordsRoundTripThroughTheSearchHistory)
{
    const std::vector<StockInfoModel> history = {stock("Ping An", "000001.SZ"), stock("Moutai", "600519.SH")};
    ASSERT_TRUE(wait(cache().set(cache_keys::searchHistoryStocks, history)));
    reopen();
    // getModelList() takes no key and reads the search history entry, so the records must be
    // stored under that key to be found.
    EXPECT_EQ(cache().getModelList<StockInfoModel>(), std::optional(history));
}

TEST_F(CacheUtilTest, ModelListReadsTheSearchHistory)
{
    using List = std::optional<std::vector<StockInfoModel>>;
    struct Case {
        const char* name;
        // nullopt means the key is removed before the read, which differs from storing an empty
        // text.
        std::optional<QString> stored;
        List expected;
        bool logged;
    };
    // An absent or empty entry gives no list and no log line, while the JSON null gives an empty
    // list. A single bad element discards the whole list: the valid record in front of the 3 is
    // not returned.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, std::nullopt, false},
        {"empty text", QString(), std::nullopt, false},
        {"json null", QStringLiteral("null"), List(std::vector<StockInfoModel>{}), false},
        {"two in order",
         QStringLiteral(R"([{"name":"B","code":"2","symbol":"B","market":"SZ"},)"
                        R"({"name":"A","code":"1","symbol":"A","industry":null,"market":"SZ"}])"),
         List(std::vector<StockInfoModel>{stock("B", "2"), stock("A", "1")}), false},
        {"malformed", QStringLiteral("[{\"name\":"), std::nullopt, true},
        {"not a list", QStringLiteral(R"({"name":"A","code":"1","symbol":"A"})"), std::nullopt, true},
        {"element not an object", QStringLiteral(R"([{"name":"A","code":"1","symbol":"A"},3])"), std::nullopt,
         true},
        {"required field missing", QStringLiteral(R"([{"name":"A","code":"1"}])"), std::nullopt, true},
        {"mistyped field", QStringLiteral(R"([{"name":"A","code":1,"symbol":"A"}])"), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            wait(cache().setString(cache_keys::searchHistoryStocks, *c.stored));
        } else {
            wait(cache().remove(cache_keys::searchHistoryStocks));
        }
        // The capture starts after the entry has been prepared and is new for each case, so the
        // count covers this one read.
        LogCapture log;
        EXPECT_EQ(cache().getModelList<StockInfoModel>(), c.expected);
        EXPECT_EQ(log.count("getModelList error:"), c.logged ? 1 : 0) << log.lines().join('\n').toStdString();
    }
}

// The token lives in the secret store only: never in the preferences file,
// never in a log line.
TEST_F(CacheUtilTest, TokenStaysOutOfFilesAndLogs)
{
    const QString token = QStringLiteral("tok-7f3a-secret");
    // One capture spans the writes, both reopenings and the removal, so the loop at the end covers
    // the log lines of the whole life of the token.
    LogCapture log;
    ASSERT_TRUE(wait(cache().setString(cache_keys::authToken, token)));
    wait(cache().setString(cache_keys::theme, "dark"));
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), token);
    EXPECT_EQ(secrets_->entries.value(cache_keys::authToken), token);
    EXPECT_FALSE(anyFileContains(token.toUtf8()));
    // The key's name must stay out of the file as well, not just its value.
    EXPECT_FALSE(settingsFile().contains(cache_keys::authToken));

    reopen();
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), token);

    ASSERT_TRUE(wait(cache().remove(cache_keys::authToken)));
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), std::nullopt);
    EXPECT_FALSE(secrets_->entries.contains(cache_keys::authToken));
    reopen();
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), std::nullopt);

    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
}

TEST_F(CacheUtilTest, WithoutASecretBackendTheTokenLastsForTheRun)
{
    const testing::ExpectQtWarning unavailable(QStringLiteral("secret store unavailable"));
    // The store is made to fail before reopening, so the cache meets the failure both when it
    // starts and when it writes.
    secrets_->unavailable = true;
    reopen();
    const QString token = QStringLiteral("tok-memory-only");
    LogCapture log;
    // False reports that the token was not persisted, yet the next read returns it from memory.
    // Callers must not take false to mean that the value was refused.
    EXPECT_FALSE(wait(cache().setString(cache_keys::authToken, token)));
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), token);
    EXPECT_TRUE(log.contains("kept for this run only"));
    EXPECT_FALSE(anyFileContains(token.toUtf8()));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }

    reopen();
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), std::nullopt);
}

TEST_F(CacheUtilTest, ATokenFoundInThePlainFileIsDropped)
{
    {
        // The block ends before reopen() because the QSettings destructor writes pending changes
        // to disk, and the cache has to find them there.
        QSettings plain(settingsPath(), QSettings::IniFormat);
        // The token is planted both in the group for texts and at the top level, and the last
        // check requires both copies to be gone from disk.
        plain.setValue(QStringLiteral("text/auth_token"), QStringLiteral("leaked"));
        plain.setValue(QStringLiteral("auth_token"), QStringLiteral("leaked"));
    }
    reopen();
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), std::nullopt);
    EXPECT_FALSE(anyFileContains("leaked"));
}

TEST_F(CacheUtilTest, OtherKindsAreRefusedForTheToken)
{
    // Unlike the failing store above, a wrong kind leaves nothing readable in memory either.
    EXPECT_FALSE(wait(cache().setBool(cache_keys::authToken, true)));
    EXPECT_FALSE(wait(cache().setStringList(cache_keys::authToken, {"x"})));
    EXPECT_EQ(cache().get<QString>(cache_keys::authToken), std::nullopt);
    EXPECT_FALSE(settingsFile().contains(cache_keys::authToken));
}

TEST_F(CacheUtilTest, AMalformedBooleanReadsAsAbsent)
{
    {
        QSettings plain(settingsPath(), QSettings::IniFormat);
        plain.setValue(QStringLiteral("bool/has_seen_trial_dialog"), QStringLiteral("maybe"));
    }
    // The expectation is created before reopening, so the warning counts whether it comes while
    // the cache opens or when the value is read.
    const testing::ExpectQtWarning malformed(QStringLiteral("ignoring a malformed boolean"));
    reopen();
    EXPECT_EQ(cache().get<bool>(cache_keys::hasSeenTrialDialog), std::nullopt);
}

} // namespace
} // namespace veldrun
