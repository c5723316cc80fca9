#pragma once

#include <QString>

#include <optional>

class QPalette;

namespace veldrun {

enum class ThemeMode { system, light, dark };

enum class Brightness { light, dark };

// "system", "light", "dark".
QString themeModeName(ThemeMode mode);
// The mode of that name, or nothing.
std::optional<ThemeMode> themeModeFromName(const QString& name);

// The platform's brightness, read from its palette: a dark window colour
// means a dark scheme.
Brightness paletteBrightness(const QPalette& palette);
// The brightness a mode shows; system follows `platform`.
Brightness brightnessOf(ThemeMode mode, const QPalette& platform);
// As above with the application's current palette.
Brightness brightnessOf(ThemeMode mode);

} // namespace veldrun
