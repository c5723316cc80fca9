/*
 * Checks the light and dark colour sets, the text styles derived from them, and the provider that
 * picks a set from the theme mode. Text sizes depend on the process-wide screen scale and system
 * mode depends on the application palette, so two small guards put these back when a test ends.
 * The provider tests use a scope of their own and read the set through a watch after each mode
 * change.
 */
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/theme/text_style_lk_theme.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun {
namespace {

// Sets the application palette's window colour for one test.
class PlatformPalette {
public:
    // The old palette is saved before the change, and only the window colour differs in the one
    // installed. Guards of this type must end in reverse order of creation, or an inner palette
    // would be restored last.
    explicit PlatformPalette(const QColor& window) : saved_(QGuiApplication::palette())
    {
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, window);
        QGuiApplication::setPalette(palette);
    }
    ~PlatformPalette() { QGuiApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Restores the process-wide scale to the design size.
struct ScaleReset {
    // Restoring in a destructor also covers a test that returns early, so later tests that expect
    // unscaled sizes still see a factor of 1.
    ~ScaleReset() { toolkit::ScreenScale::instance().setWindowSize({393, 852}); }
};

TEST(LKTheme, SetsDifferOnlyWhereTheyShould)
{
    const LKTheme& light = lkLightTheme();
    const LKTheme& dark = lkDarkTheme();
    EXPECT_EQ(light.primaryColor(), QColor(0xFF007AFFu));
    EXPECT_EQ(dark.primaryColor(), QColor(0xFF007AFFu));
    EXPECT_FALSE(light.isDark());
    EXPECT_TRUE(dark.isDark());
    // The cast proves the dynamic type of the dark set, which isDark() alone would not.
    EXPECT_NE(dynamic_cast<const DarkLKTheme*>(&dark), nullptr);
    // The second page background is the toolkit theme's scaffold background.
    EXPECT_EQ(light.pageBg2(), light.themeData().scaffoldBackground);
    EXPECT_EQ(dark.pageBg2(), dark.themeData().scaffoldBackground);
    // The addresses are compared: each set refers to the shared theme object and holds no copy of
    // it.
    EXPECT_EQ(&light.themeData(), &AppTheme::lightTheme());
    EXPECT_EQ(&dark.themeData(), &AppTheme::darkTheme());
    EXPECT_EQ(AppTheme::darkTheme().dividerColor.rgba(), 0x1AFFFFFFu);
}

TEST(LKTheme, PaletteCarriesTheThemeColours)
{
    for (const ThemeData* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
        const QPalette palette = theme->palette();
        EXPECT_EQ(palette.color(QPalette::Window), theme->scaffoldBackground);
        EXPECT_EQ(palette.color(QPalette::Base), theme->surface);
        EXPECT_EQ(palette.color(QPalette::Link), QColor(0xFF007AFFu));
        // The palette itself reads as the theme's brightness.
        EXPECT_EQ(paletteBrightness(palette), theme->brightness);
    }
}

TEST(LKTheme, TextStylesScaleWithTheWindow)
{
    ScaleReset reset;
    auto& scale = toolkit::ScreenScale::instance();
    struct Case {
        QSizeF window;
        double t1s14w400;
    };
    // 786x1704 is twice the design size and gives 28. At 1000x600 the height decides, counted as
    // 700 and not 600: 14 * 700 / 852 is about 11.5, while the width ratio would give about 35.6.
    for (const Case& c : {Case{{393, 852}, 14.0}, Case{{786, 1704}, 28.0}, Case{{1000, 600}, 14.0 * 700 / 852}}) {
        scale.setWindowSize(c.window);
        const TextStyle style = TextStyleLKTheme(lkLightTheme()).t1s14w400();
        EXPECT_DOUBLE_EQ(style.fontSize, c.t1s14w400) << c.window.width() << "x" << c.window.height();
        // A font's pixel size is an integer, so 11.5 becomes 12 here although the style keeps the
        // fraction.
        EXPECT_EQ(style.font().pixelSize(), qRound(c.t1s14w400));
    }
}

// The expected sizes are the unscaled numbers in the style names, so this test needs the screen
// scale at the design size.
TEST(LKTheme, StylesTakeTheirTierColourAndWeight)
{
    using Read = std::function<TextStyle(const TextStyleLKTheme&)>;
    struct Case {
        const char* name;
        Read read;
        QColor (LKTheme::*tier)() const;
        double size;
        int weight;
    };
    const Case cases[] = {
        {"t1s12w500", &TextStyleLKTheme::t1s12w500, &LKTheme::t1, 12, 500},
        {"t1s20w700", &TextStyleLKTheme::t1s20w700, &LKTheme::t1, 20, 700},
        {"t2s10w400", &TextStyleLKTheme::t2s10w400, &LKTheme::t2, 10, 400},
        {"t3s12w400", &TextStyleLKTheme::t3s12w400, &LKTheme::t3, 12, 400},
    };
    // The casts give both entries one pointer type, which the braced list needs to deduce its
    // element type.
    for (const LKTheme* theme : {static_cast<const LKTheme*>(&lkLightTheme()), static_cast<const LKTheme*>(&lkDarkTheme())}) {
        const TextStyleLKTheme styles(*theme);
        for (const Case& c : cases) {
            const TextStyle style = c.read(styles);
            EXPECT_EQ(style.color, (theme->*c.tier)()) << c.name;
            EXPECT_DOUBLE_EQ(style.fontSize, c.size) << c.name;
            EXPECT_EQ(style.weight, c.weight) << c.name;
            EXPECT_EQ(style.font().weight(), c.weight) << c.name;
        }
    }
}

TEST(ThemeProvider, FollowsTheThemeMode)
{
    toolkit::Scope scope;
    scope.overrideValue(themeModeProvider, ThemeMode::light);
    auto watch = scope.watch(themeProvider);
    EXPECT_EQ(watch.state(), &lkLightTheme());

    scope.notifier(themeModeProvider)->set(ThemeMode::dark);
    EXPECT_EQ(watch.state(), &lkDarkTheme());
    // Styles read afterwards take the dark tiers.
    EXPECT_EQ(TextStyleLKTheme(*watch.state()).t2s14w400().color, QColor(0xFF909090u));
}

TEST(ThemeProvider, SystemModeTakesThePlatformBrightnessWhenComputed)
{
    toolkit::Scope scope;
    scope.overrideValue(themeModeProvider, ThemeMode::light);
    auto watch = scope.watch(themeProvider);
    {
        // The dark palette must be in place before the mode is set, because the brightness is read
        // at the moment the provider computes.
        PlatformPalette darkPlatform(QColor(0xFF202020u));
        scope.notifier(themeModeProvider)->set(ThemeMode::system);
        EXPECT_EQ(watch.state(), &lkDarkTheme());
    }
    // A later platform change alone does not recompute the set.
    EXPECT_EQ(watch.state(), &lkDarkTheme());
    // Setting the same mode again would not show a recomputation, so the mode leaves system and
    // returns. By then the guard has restored the palette, and the set comes out light.
    scope.notifier(themeModeProvider)->set(ThemeMode::light);
    scope.notifier(themeModeProvider)->set(ThemeMode::system);
    EXPECT_EQ(watch.state(), &lkLightTheme());
}

} // namespace
} // namespace veldrun
