/*
 * Checks how the app's language is chosen at start and changed later. At start a stored tag is
 * parsed and wins over the platform's locale, which is reduced to plain Chinese or English. A
 * switch goes through the root scope's provider, the cache and the loaded text catalogue, and the
 * tests observe each of them separately. The cache and the catalogue are reached through static
 * accessors, so each test sets the state it relies on.
 */
#include "veldrun_client/src/config/i18n_manager.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using toolkit::Locale;

class I18nManagerTest : public testing::RootScopeFixture {
protected:
    // Waits for the write to finish, so a following init() reads the new tag.
    static void store(const QString& tag)
    {
        QCoro::waitFor(CacheUtil::instance().setString(cache_keys::locale, tag));
    }
    static std::optional<QString> stored() { return CacheUtil::instance().get<QString>(cache_keys::locale); }
};

TEST_F(I18nManagerTest, StartLocaleFromStoredTagOrPlatform)
{
    struct Case {
        std::optional<QString> stored;
        QLocale platform;
        Locale expected;
    };
    // Stored tags keep script and region, but extra subtags are dropped and the old code "iw"
    // becomes "he". Platform locales lose both parts: Hong Kong in traditional script gives plain
    // "zh", and French, being neither language, gives "en".
    const std::vector<Case> cases = {
        {"zh-Hant-TW", QLocale(QLocale::English), Locale("zh", "Hant", "TW")},
        {"en-US", QLocale(QLocale::Chinese), Locale("en", std::nullopt, "US")},
        {"en", QLocale(QLocale::Chinese), Locale("en")},
        {"zh-Hans-CN-x-extra", QLocale(QLocale::English), Locale("zh", "Hans", "CN")},
        {"iw", QLocale(QLocale::English), Locale("he")},
        {std::nullopt, QLocale(QLocale::French, QLocale::France), Locale("en")},
        {std::nullopt, QLocale(QLocale::Chinese, QLocale::Taiwan), Locale("zh")},
        {std::nullopt, QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::HongKong),
         Locale("zh")},
        {std::nullopt, QLocale(QLocale::English, QLocale::UnitedKingdom), Locale("en")},
        {QString(), QLocale(QLocale::Chinese, QLocale::China), Locale("zh")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored.value_or("<none>") + " / " + c.platform.name()).toStdString());
        if (c.stored) {
            store(*c.stored);
        } else {
            // Clears the tag left by the previous case; otherwise the platform locale would not be
            // consulted.
            QCoro::waitFor(CacheUtil::instance().remove(cache_keys::locale));
        }
        const Locale locale = I18nManager::init(c.platform);
        EXPECT_EQ(locale, c.expected);
        // The tag reads back unchanged, and starting rewrites nothing.
        EXPECT_EQ(stored(), c.stored);
    }
}

// The platform is set to the other language each time, so the text proves that the stored tag
// chose the catalogue.
TEST_F(I18nManagerTest, InitLoadsTheCatalogueOfTheStartLocale)
{
    store("zh-CN");
    I18nManager::init(QLocale(QLocale::English));
    EXPECT_EQ(S::current().canceled(), QStringLiteral("已取消"));
    store("en");
    I18nManager::init(QLocale(QLocale::Chinese));
    EXPECT_EQ(S::current().canceled(), QStringLiteral("Canceled"));
}

TEST_F(I18nManagerTest, SwitchToAnotherLocaleUpdatesStateCatalogueAndStore)
{
    root_->overrideValue(localProvider, std::optional<Locale>(Locale("en")));
    int changes = 0;
    // Registering does not itself call back, as the count of 0 in the next test shows, so a count
    // of 1 means exactly one change.
    auto watch = root_->watch(localProvider, root_.get(), [&](const std::optional<Locale>&) { ++changes; });

    QCoro::waitFor(I18nManager::switchLocale(Locale("zh", std::nullopt, "CN")));
    EXPECT_EQ(root_->read(localProvider), Locale("zh", std::nullopt, "CN"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored(), QStringLiteral("zh-CN"));
    EXPECT_EQ(S::current().canceled(), QStringLiteral("已取消"));
}

// A switch to the locale already held must stop before the store and the watchers; the stored "zh"
// surviving shows this.
TEST_F(I18nManagerTest, SwitchToTheHeldLocaleWritesNothing)
{
    root_->overrideValue(localProvider, std::optional<Locale>(Locale("en")));
    store("zh");  // differs from the held value, so a write would show
    int changes = 0;
    auto watch = root_->watch(localProvider, root_.get(), [&](const std::optional<Locale>&) { ++changes; });

    QCoro::waitFor(I18nManager::switchLocale(Locale("en")));
    EXPECT_EQ(stored(), QStringLiteral("zh"));
    EXPECT_EQ(changes, 0);
}

TEST_F(I18nManagerTest, WithoutTheRootItOnlyStores)
{
    root_->overrideValue(localProvider, std::optional<Locale>(Locale("en")));
    // With the navigator key unmounted, switchLocale() cannot reach the root scope. The choice is
    // still stored for the next start, while the provider keeps "en".
    globalNavigatorKey().unmount();
    QCoro::waitFor(I18nManager::switchLocale(Locale("zh")));
    EXPECT_EQ(stored(), QStringLiteral("zh"));
    EXPECT_EQ(root_->read(localProvider), Locale("en"));
}

// Needs no fixture, since the result depends on the language code alone. Script and region are
// ignored, upper case is accepted, and a language other than Chinese gives "en".
TEST(I18nManagerNormalizeLang, ChineseOrEnglish)
{
    EXPECT_EQ(I18nManager::normalizeLang(Locale("zh", "Hant", "TW")), "zh");
    EXPECT_EQ(I18nManager::normalizeLang(Locale("ZH")), "zh");
    EXPECT_EQ(I18nManager::normalizeLang(Locale("en", std::nullopt, "US")), "en");
    EXPECT_EQ(I18nManager::normalizeLang(Locale("fr")), "en");
}

} // namespace
} // namespace veldrun
