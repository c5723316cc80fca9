/*
 * Makes chart themes out of colour sets: the provider builds a new theme whenever the watched
 * colour set changes, and the two functions hand out the current theme or its light or dark
 * counterpart.
 */
#include "veldrun_client/src/provider/kline_theme_provider.h"

#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/theme_mode.h"

namespace veldrun {

const toolkit::ValueHolder<KlineThemePtr> defaultKlineThemeProvider(
    "defaultKlineThemeProvider", std::function<KlineThemePtr(toolkit::Ref&)>([](toolkit::Ref& ref) {
        const LKTheme* colours = ref.watch(themeProvider);
        // Without a colour set, the system's brightness picks one.
        return std::make_shared<const DefaultLumoKlineTheme>(colours != nullptr ? *colours : lkThemeFor(brightnessOf(ThemeMode::system)));
    }));

KlineThemePtr currentKlineTheme(const toolkit::Ref& ref)
{
    if (ref.scope() != nullptr) {
        // A null theme falls through to the one made below.
        if (KlineThemePtr theme = ref.read(defaultKlineThemeProvider)) {
            return theme;
        }
    }
    return std::make_shared<const DefaultLumoKlineTheme>(currentLKTheme());
}

KlineThemePtr otherKlineTheme(const DefaultLumoKlineTheme& theme)
{
    return std::make_shared<const DefaultLumoKlineTheme>(lkThemeFor(theme.isDark() ? Brightness::light : Brightness::dark));
}

} // namespace veldrun
