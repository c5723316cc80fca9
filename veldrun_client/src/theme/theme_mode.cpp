/*
 * Converts theme modes to and from their names and resolves a mode to light or dark. A fixed mode
 * decides alone; system defers to the window colour of a palette.
 */
#include "veldrun_client/src/theme/theme_mode.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace veldrun {

namespace {
// Serves both directions of the conversion, so a mode added here round-trips; its size must grow
// too.
constexpr std::array<std::pair<ThemeMode, const char*>, 3> names{{
    {ThemeMode::system, "system"},
    {ThemeMode::light, "light"},
    {ThemeMode::dark, "dark"},
}};
} // namespace

QString themeModeName(ThemeMode mode)
{
    for (const auto& [m, name] : names) {
        if (m == mode) {
            return QString::fromLatin1(name);
        }
    }
    // Reached only by a mode absent from the table.
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeFromName(const QString& name)
{
    for (const auto& [mode, text] : names) {
        if (name == QLatin1String(text)) {
            return mode;
        }
    }
    return std::nullopt;
}

Brightness paletteBrightness(const QPalette& palette)
{
    // For example, a window of #111111 has lightness of about 0.07 and counts as dark; exactly 0.5
    // counts as light.
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? Brightness::dark
                                                                                : Brightness::light;
}

Brightness brightnessOf(ThemeMode mode, const QPalette& platform)
{
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    return paletteBrightness(platform);
}

Brightness brightnessOf(ThemeMode mode)
{
    return brightnessOf(mode, QGuiApplication::palette());
}

} // namespace veldrun
