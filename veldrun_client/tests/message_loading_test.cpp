/*
 * Follows a locale from S::load() to the text a getter returns. Loading sets the registry's
 * default name and registers a message table under the name that has one, and a getter looks its
 * text up through that name, with built-in English as the last resort. The registry is a
 * process-wide singleton, so tests that share it use the fixture, and one loop resets it by hand.
 * The last two tests cover the name handling below this: canonical form, language part, and exact
 * against fallback lookup of tables.
 */
#include "toolkit/src/locale.h"
#include "veldrun_client/generated/app_localization_delegate.h"
#include "veldrun_client/generated/locale_names.h"
#include "veldrun_client/generated/message_loader.h"
#include "veldrun_client/generated/message_registry.h"
#include "veldrun_client/generated/message_tables.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/tests/support/catalogue_fixture.h"
#include "veldrun_client/tests/support/catalogue_index.h"

#include <gtest/gtest.h>

#include <optional>

namespace veldrun {
namespace {

using test_support::CatalogueFixture;
using toolkit::Locale;

// One locale to load and the state expected afterwards: the registry's default name, whether a
// table was found, and the text a getter then returns.
struct LoadCase {
    const char* label;
    Locale locale;
    const char* defaultName;
    bool hasTable;
    const char* month;
};

class LoadingTest : public CatalogueFixture {};

TEST_F(LoadingTest, LocaleDecidesNameAndTable)
{
    // A country that is present but empty differs from an absent one: the name shrinks to the bare
    // language and drops the script too, so zh, Hant and an empty country give "zh", not
    // "zh_Hant".
    const LoadCase cases[] = {
        {"en", Locale("en"), "en", true, "Month"},
        {"zh", Locale("zh"), "zh", true, "月"},
        {"zh CN", Locale("zh", std::nullopt, "CN"), "zh_CN", true, "月"},
        {"zh Hant TW", Locale("zh", "Hant", "TW"), "zh_Hant_TW", true, "月"},
        {"empty country", Locale("zh", std::nullopt, QString()), "zh", true, "月"},
        {"script, empty country", Locale("zh", "Hant", QString()), "zh", true, "月"},
        {"en GB", Locale("en", std::nullopt, "GB"), "en_GB", true, "Month"},
        {"fr", Locale("fr"), "fr", false, "Month"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without the reset, a table registered by an earlier case would keep the registry
        // initialized and hide that "fr" brings none.
        MessageRegistry::instance().resetForTesting();
        S::load(c.locale);
        EXPECT_EQ(MessageRegistry::instance().defaultLocale(), QString::fromUtf8(c.defaultName));
        // For "fr" the default name is set although nothing gets registered, so the name alone
        // does not tell whether a table is present.
        EXPECT_EQ(MessageRegistry::instance().isInitialized(), c.hasTable);
        EXPECT_EQ(S::current().month(), QString::fromUtf8(c.month));
    }
}

TEST_F(LoadingTest, ChineseWithCountryIsRegisteredUnderTheLanguage)
{
    S::load(Locale("zh", std::nullopt, "CN"));
    const auto& registry = MessageRegistry::instance();
    // The default name stays "zh_CN" while the table is filed under "zh"; lookups bridge the two
    // by falling back to the language part.
    EXPECT_TRUE(registry.isRegistered("zh"));
    EXPECT_FALSE(registry.isRegistered("zh_CN"));
    EXPECT_EQ(registry.registeredCount(), 1);
}

TEST_F(LoadingTest, UnsupportedLanguageLoadsAndEveryGetterIsEnglish)
{
    EXPECT_FALSE(initializeMessages("fr"));
    EXPECT_FALSE(MessageRegistry::instance().isInitialized());

    // Chinese is loaded first on purpose: a lookup that settled for whatever table is registered
    // would return Chinese here.
    S::load(Locale("zh"));
    S::load(Locale("fr"));
    // Chinese stays registered, but "fr" is not served by it.
    EXPECT_EQ(MessageRegistry::instance().defaultLocale(), "fr");
    const auto english = englishMessages();
    // At most two arguments can be taken from this list; a getter that needs more from its caller
    // calls for a longer sample, because first() must not exceed the span.
    const QStringList sample{"7", "8"};
    for (const auto& k : test_support::catalogueIndex()) {
        // Some getters supply leading arguments themselves. With two parameters and one fixed
        // argument, the caller passes just "7" and the table receives the fixed one followed by
        // "7".
        const auto callerArgs = std::span<const QString>(sample).first(
            std::size_t(k.parameterCount - k.fixedArguments.size()));
        const QStringList tableArgs = k.fixedArguments + QStringList(callerArgs.begin(), callerArgs.end());
        EXPECT_EQ(k.read(S::current(), callerArgs), english->evaluate(k.key, tableArgs).value_or("<none>"))
            << k.key;
    }
}

TEST_F(LoadingTest, BeforeAnyLoadGettersAreEnglish)
{
    EXPECT_FALSE(MessageRegistry::instance().isInitialized());
    // No load has happened in this test, so these texts, arguments included, come from the English
    // defaults.
    const S& s = S::current();
    EXPECT_EQ(s.month(), "Month");
    EXPECT_EQ(s.rankLevel("GOLD"), "Rank: GOLD");
    EXPECT_EQ(s.remainingDays(1), "Remaining 1 days");
    EXPECT_EQ(s.copyright(), "Copyright © 2025 Quorvane\nAll rights reserved.");
    // A stateless accessor: any instance reads the same texts.
    EXPECT_EQ(S{}.month(), "Month");
}

TEST_F(LoadingTest, SwitchingLanguagesReusesTables)
{
    S::load(Locale("en"));
    EXPECT_EQ(S::current().buy(), "Buy");
    S::load(Locale("zh"));
    // Kept to compare addresses later: a table rebuilt with the same texts would still fail the
    // test.
    const auto* chinese = chineseMessages().get();
    EXPECT_EQ(S::current().buy(), "买入");
    S::load(Locale("en"));
    EXPECT_EQ(S::current().buy(), "Buy");
    // Three loads have run by now, but returning to English reused its entry, leaving one per
    // language.
    EXPECT_EQ(MessageRegistry::instance().registeredCount(), 2);
    S::load(Locale("zh"));
    EXPECT_EQ(S::current().buy(), "买入");
    EXPECT_EQ(chineseMessages().get(), chinese);
    EXPECT_EQ(findGeneratedMessagesFor("zh_Hant_TW").get(), chinese);
}

TEST_F(LoadingTest, InjectedTableFallsBackToEnglishForMissingMessages)
{
    // A table with two messages, registered by hand instead of through S::load(), so that every
    // other key has to take the fallback.
    auto table = std::make_shared<const MessageLookup>(
        "zh", std::vector<MessageLookup::Entry>{{"month", "月份"}, {"welcomeBack", "欢迎，{0}！"}});
    auto& registry = MessageRegistry::instance();
    registry.initialize();
    // The loader captures a local by reference, so lookups that may call it have to stay inside
    // this test.
    registry.addLocale("zh", [&](const QString&) { return table; });
    registry.setDefaultLocale("zh_CN");

    const S& s = S::current();
    EXPECT_EQ(s.month(), "月份");
    EXPECT_EQ(s.welcomeBack("Ann"), "欢迎，Ann！");
    // Absent from the table: the English default, arguments in place.
    EXPECT_EQ(s.rankLevel("GOLD"), "Rank: GOLD");
    EXPECT_EQ(s.battleTarget("600519", "2020-01-02"), "Battle Target: 600519 | Start: 2020-01-02");
    EXPECT_EQ(s.buy(), "Buy");

    // A second registration under a taken name changes nothing.
    registry.addLocale("zh", [](const QString&) { return chineseMessages(); });
    // The generated Chinese table would say "月", so the unchanged "月份" proves that the first
    // registration was kept.
    EXPECT_EQ(s.month(), "月份");

    // A change of the default name, or a newly registered table, counts at
    // the next lookup.
    registry.setDefaultLocale("en");
    // No "en" table is registered yet, so this is the built-in text. Registering one then changes
    // the answer through the same accessor, without another load.
    EXPECT_EQ(s.month(), "Month");
    auto english = std::make_shared<const MessageLookup>(
        "en", std::vector<MessageLookup::Entry>{{"month", "Mo."}});
    registry.addLocale("en", [&](const QString&) { return english; });
    EXPECT_EQ(s.month(), "Mo.");
}

TEST_F(LoadingTest, EmptyDefaultNameMeansUsEnglish)
{
    auto& registry = MessageRegistry::instance();
    registry.initialize();
    registry.addLocale("en", [](const QString&) { return englishMessages(); });
    // The default name has not been set in this test; the table registered as "en" is still found,
    // although the name reads "en_US".
    EXPECT_EQ(S::current().month(), "Month");
    EXPECT_EQ(registry.defaultLocale(), "en_US");
}

TEST_F(LoadingTest, DelegateSupportsEnglishAndChineseOnly)
{
    const AppLocalizationDelegate delegate;
    const auto& supported = AppLocalizationDelegate::supportedLocales();
    ASSERT_EQ(supported.size(), 2);
    EXPECT_EQ(supported[0], Locale("en"));
    EXPECT_EQ(supported[1], Locale("zh"));

    // The language alone decides: script and country make no difference.
    const std::pair<Locale, bool> cases[] = {
        {Locale("zh", std::nullopt, "TW"), true},
        {Locale("en", std::nullopt, "GB"), true},
        {Locale("zh", "Hant", "HK"), true},
        {Locale("fr"), false},
        {Locale("iw"), false},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(delegate.isSupported(locale), expected) << locale.toString().toStdString();
    }
    EXPECT_FALSE(delegate.shouldReload(AppLocalizationDelegate{}));

    // Loading through the delegate changes what S::current() reads, just as S::load() does.
    delegate.load(Locale("zh", std::nullopt, "TW"));
    EXPECT_EQ(S::current().training(), "训练");
}

TEST(LocaleNamesTest, CanonicalFormAndLanguagePart)
{
    // The language part is empty when there is nothing after the language, as in "en", and is
    // lower-cased otherwise, as in "FIL_PH" to "fil". The canonical form turns "en-us" into
    // "en_US" but leaves "zh_Hant" and "FIL_PH" as they are.
    const struct {
        const char* name;
        const char* canonical;
        const char* language;
    } cases[] = {
        {"en", "en", ""},
        {"en-us", "en_US", "en"},
        {"zh_cn", "zh_CN", "zh"},
        {"zh-CN", "zh_CN", "zh"},
        {"zh_Hant_TW", "zh_Hant_TW", "zh"},
        {"zh_Hant", "zh_Hant", "zh"},
        {"FIL_PH", "FIL_PH", "fil"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalizedLocale(c.name), QString::fromUtf8(c.canonical)) << c.name;
        EXPECT_EQ(languagePart(c.name), QString::fromUtf8(c.language)) << c.name;
    }
    // Accepts the bare language alone, so a hit for "zh-Hant-TW" can come only from the fallback
    // to the language part.
    const auto onlyZh = [](const QString& n) { return n == u"zh"; };
    EXPECT_EQ(verifiedLocale("zh-Hant-TW", onlyZh), std::optional<QString>("zh"));
    EXPECT_EQ(verifiedLocale("en_US", onlyZh), std::nullopt);
    EXPECT_EQ(verifiedLocale("zh", onlyZh), std::optional<QString>("zh"));
}

TEST(FindExactTest, OnlyExactNamesHaveTables)
{
    // Shared pointers compare by address, so this checks for the same table object, not for equal
    // contents.
    EXPECT_EQ(findExact("en"), englishMessages());
    EXPECT_EQ(findExact("zh"), chineseMessages());
    EXPECT_EQ(findExact("zh_CN"), nullptr);
    EXPECT_FALSE(messagesExistFor("fr"));
    // Unlike findExact(), this lookup falls back to the language: "en-GB" finds the "en" table,
    // while "fr_FR" finds nothing under either name.
    EXPECT_EQ(findGeneratedMessagesFor("en-GB"), englishMessages());
    EXPECT_EQ(findGeneratedMessagesFor("fr_FR"), nullptr);
}

} // namespace
} // namespace veldrun
