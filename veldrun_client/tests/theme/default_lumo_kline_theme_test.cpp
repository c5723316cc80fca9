/*
 * Checks the chart theme built from the light and dark colour sets: its colours and key, how it
 * scales, and when the provider replaces it. The colour tests build themes directly, the scale
 * tests change the process-wide screen scale through the fixture, and the provider test switches
 * the theme mode and watches the result.
 */
#include "veldrun_client/src/theme/default_lumo_kline_theme.h"

#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/support/kline_host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veldrun {
namespace {

using KlineThemeTest = testing::KlineHostFixture;

TEST_F(KlineThemeTest, ColoursAndKeyFollowTheColourSet)
{
    struct Case {
        const char* name;
        QRgb light;
        QRgb dark;
        // A pointer to the interface's getter lets one loop read the same colour from both themes.
        QColor (lumo_kline::ILumoKlineTheme::*colour)() const;
    };
    const Case cases[] = {
        {"long", 0xFF33BD65, 0xFF33BD65, &lumo_kline::ILumoKlineTheme::long_},
        {"short", 0xFFF54346, 0xFFF54346, &lumo_kline::ILumoKlineTheme::short_},
        {"tooltipBg", 0xFFECECEC, 0xFF2F2F2F, &lumo_kline::ILumoKlineTheme::tooltipBg},
        {"crossTextBg", 0xFF111111, 0xFFFFFFFF, &lumo_kline::ILumoKlineTheme::crossTextBg},
        {"transparent", 0x00000000, 0x00000000, &lumo_kline::ILumoKlineTheme::transparent},
        {"lastPriceTextBg", 0xB3ECECEC, 0xB3111111, &lumo_kline::ILumoKlineTheme::lastPriceTextBg},
        {"gridLine", 0xFFE9E9E9, 0xFF333333, &lumo_kline::ILumoKlineTheme::gridLine},
        {"drawColor", 0xFF448AFF, 0xFF448AFF, &lumo_kline::ILumoKlineTheme::drawColor},
        {"themeColor", 0xFFFFFFFF, 0xFF000000, &lumo_kline::ILumoKlineTheme::themeColor},
        {"ticksTextColor", 0xFF949494, 0xFF909090, &lumo_kline::ILumoKlineTheme::ticksTextColor},
        {"crossTextColor", 0xFFFFFFFF, 0xFF000000, &lumo_kline::ILumoKlineTheme::crossTextColor},
    };
    const DefaultLumoKlineTheme light(lkLightTheme());
    const DefaultLumoKlineTheme dark(lkDarkTheme());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rgba() includes the alpha byte, so 0xB3ECECEC also checks an opacity of 179 out of 255.
        EXPECT_EQ((light.*c.colour)().rgba(), c.light);
        EXPECT_EQ((dark.*c.colour)().rgba(), c.dark);
    }
    EXPECT_EQ(light.key(), QStringLiteral("lumo_kline_config_key-light"));
    EXPECT_EQ(dark.key(), QStringLiteral("lumo_kline_config_key-dark"));
    // Every colour is assigned (an unassigned one throws).
    const lumo_kline::ILumoKlineTheme& any = dark;
    EXPECT_NO_THROW((void)any.tooltipTextColor());
    EXPECT_NO_THROW((void)any.countDownTextBg());
    EXPECT_NO_THROW((void)any.drawTextBg());
    EXPECT_NO_THROW((void)any.markLine());
}

TEST_F(KlineThemeTest, ScaleIsTheRadiusFactorKeptFromFirstUse)
{
    useRadiusFactor(1.2);
    const DefaultLumoKlineTheme theme(lkLightTheme());
    // This first read fixes the theme's scale at 1.2, so it has to come before the factor changes
    // below. The height of 360 is then 300 * 1.2.
    EXPECT_DOUBLE_EQ(theme.scale(), 1.2);
    EXPECT_DOUBLE_EQ(theme.setSp(10), 12);
    EXPECT_DOUBLE_EQ(theme.mainIndicatorHeight(), 360);
    useRadiusFactor(2);
    EXPECT_DOUBLE_EQ(theme.scale(), 1.2);
    // Fonts follow the screen at once.
    EXPECT_DOUBLE_EQ(theme.setSp(10), 20);
    // A theme built after the change takes the new factor, which shows that the kept value belongs
    // to one object and not to the class.
    EXPECT_DOUBLE_EQ(DefaultLumoKlineTheme(lkLightTheme()).scale(), 2);
    EXPECT_GT(theme.pixel(), 0);
}

TEST_F(KlineThemeTest, ScaleIsNotANumberWhenAFactorIsNot)
{
    // NaN compares unequal to everything, itself included, so the result is tested with std::isnan
    // and not with an equality check.
    toolkit::ScreenScale::instance().setWindowSize({std::numeric_limits<double>::quiet_NaN(), 900});
    EXPECT_TRUE(std::isnan(DefaultLumoKlineTheme(lkLightTheme()).scale()));
}

TEST_F(KlineThemeTest, ProviderMakesANewThemeOnEveryColourSetChange)
{
    int changes = 0;
    // The callback counts changes only: the first state is read through the watch and leaves the
    // counter at 0, so two mode switches give 2.
    auto watch = root_->watch(defaultKlineThemeProvider, nullptr, [&](const KlineThemePtr&) { ++changes; });
    const KlineThemePtr light = watch.state();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->isDark());
    setMode(ThemeMode::dark);
    const KlineThemePtr dark = watch.state();
    EXPECT_TRUE(dark->isDark());
    EXPECT_EQ(changes, 1);
    setMode(ThemeMode::light);
    // Returning to light yields a different object from the first light theme, so holders must not
    // expect pointer equality between themes of the same colours.
    EXPECT_NE(watch.state(), light);
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace veldrun
