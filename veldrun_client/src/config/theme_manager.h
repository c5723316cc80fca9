#pragma once
// The user's theme mode: restored at start, switched from the profile page.

#include "veldrun_client/src/theme/theme_mode.h"

namespace veldrun {

class ThemeManager {
public:
    // The stored mode; system when nothing or an unknown name is stored.
    static ThemeMode init();
    // Makes `mode` current and stores it (without waiting); nothing happens
    // when it already is current.
    static void swithThemeMode(ThemeMode mode);
};

} // namespace veldrun
