#pragma once

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/theme/theme_mode.h"

namespace veldrun {

// The platform's brightness: read from its palette when the system mode
// starts watching it, then set by the root view whenever the platform's
// palette changes. Released while no mode watches it.
extern const toolkit::ValueHolder<Brightness> platformBrightnessProvider;

// The colour set of the current theme mode; the system mode follows
// platformBrightnessProvider.
extern const toolkit::ValueHolder<const LKTheme*> themeProvider;

// The current colour set read through the root navigator key; the system
// mode's set while no root is mounted.
const LKTheme& currentLKTheme();

} // namespace veldrun
