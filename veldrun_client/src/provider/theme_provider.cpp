#include "veldrun_client/src/provider/theme_provider.h"

#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"

namespace veldrun {

const toolkit::ValueHolder<const LKTheme*> themeProvider(
    "themeProvider",
    std::function<const LKTheme*(toolkit::Ref&)>(
        [](toolkit::Ref& ref) { return &lkThemeFor(brightnessOf(ref.watch(themeModeProvider))); }));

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
