/*
 * Derives the current colour set from the chosen theme mode and, in system mode, from the
 * brightness of the platform's palette. Code holding no scope gets the same set through the root
 * navigator key.
 */
#include "veldrun_client/src/provider/theme_provider.h"

#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"

#include <QGuiApplication>
#include <QPalette>

namespace veldrun {

const toolkit::ValueHolder<Brightness> platformBrightnessProvider(
    "platformBrightnessProvider",
    std::function<Brightness(toolkit::Ref&)>([](toolkit::Ref&) { return paletteBrightness(QGuiApplication::palette()); }),
    toolkit::Lifetime::AutoRelease);

// The brightness is watched inside the conditional, so a fixed light or dark mode leaves
// platformBrightnessProvider unwatched and free to be released.
const toolkit::ValueHolder<const LKTheme*> themeProvider(
    "themeProvider", std::function<const LKTheme*(toolkit::Ref&)>([](toolkit::Ref& ref) {
        const ThemeMode mode = ref.watch(themeModeProvider);
        // Only the system mode changes with the platform.
        return &lkThemeFor(mode == ThemeMode::system ? ref.watch(platformBrightnessProvider) : brightnessOf(mode));
    }));

const LKTheme& currentLKTheme()
{
    if (toolkit::Scope* scope = globalNavigatorKey().ref()) {
        if (const LKTheme* theme = scope->read(themeProvider)) {
            return *theme;
        }
    }
    return lkThemeFor(brightnessOf(ThemeMode::system));
}

} // namespace veldrun
