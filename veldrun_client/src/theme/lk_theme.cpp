#include "veldrun_client/src/theme/lk_theme.h"

namespace veldrun {

const LightLKTheme& lkLightTheme()
{
    static const LightLKTheme theme;
    return theme;
}

const DarkLKTheme& lkDarkTheme()
{
    static const DarkLKTheme theme;
    return theme;
}

const LKTheme& lkThemeFor(Brightness brightness)
{
    if (brightness == Brightness::dark) {
        return lkDarkTheme();
    }
    return lkLightTheme();
}

} // namespace veldrun
