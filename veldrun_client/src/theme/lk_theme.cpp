/*
 * Maps a brightness or palette to one of two shared colour sets, built on first use and handed out
 * by reference.
 */
#include "veldrun_client/src/theme/lk_theme.h"

#include <QPalette>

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

const LKTheme& lkThemeOf(const QPalette& palette)
{
    // Qt lightness runs 0 to 255: a window colour at 127 picks dark, 128 picks light.
    return lkThemeFor(palette.color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light);
}

QColor themeColour(ThemeColour colour, const QPalette& palette)
{
    // A null member pointer leaves the palette's own text colour.
    return colour != nullptr ? (lkThemeOf(palette).*colour)() : palette.color(QPalette::WindowText);
}

QColor colourOrGrey(const QColor& colour, const QPalette& palette)
{
    return colour.isValid() ? colour : lkThemeOf(palette).grey();
}

} // namespace veldrun
