/*
 * Checks that a locale prints with underscores, or with hyphens as a language tag, that script and
 * country codes are left out when absent or empty, and that deprecated language codes give way to
 * current ones.
 */
#include "toolkit/src/locale.h"

#include <gtest/gtest.h>

namespace {

using toolkit::Locale;

struct LocaleCase {
    Locale locale;
    const char* text;
    const char* tag;
};

TEST(LocaleTest, TextFormsSkipAbsentAndEmptyCodes)
{
    const LocaleCase cases[] = {
        {Locale("en"), "en", "en"},
        {Locale("zh", std::nullopt, "CN"), "zh_CN", "zh-CN"},
        {Locale("zh", "Hant", "TW"), "zh_Hant_TW", "zh-Hant-TW"},
        {Locale("zh", "Hans"), "zh_Hans", "zh-Hans"},
        {Locale("en", QString(), QString()), "en", "en"},
        {Locale("zh", "Hant", QString()), "zh_Hant", "zh-Hant"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.locale.toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.locale.toLanguageTag(), QString::fromUtf8(c.tag));
    }
}

TEST(LocaleTest, DeprecatedLanguageCodesCompareEqualToCurrentOnes)
{
    EXPECT_EQ(Locale("iw"), Locale("he"));
    // The replacement shows in the code itself and not just in comparisons: "in" reads back as
    // "id".
    EXPECT_EQ(Locale("in", std::nullopt, "ID").languageCode(), "id");
    EXPECT_EQ(Locale("zh").languageCode(), "zh");
    // An empty country is not the same locale as no country.
    EXPECT_NE(Locale("en", std::nullopt, QString()), Locale("en"));
}

} // namespace
