#pragma once

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/theme/lk_theme.h"

namespace veldrun {

// The colour set of the current theme mode; the system mode takes the
// platform brightness at the moment the mode is set.
extern const toolkit::ValueHolder<const LKTheme*> themeProvider;

// The current colour set read through the root navigator key; the system
// mode's set while no root is mounted.
const LKTheme& currentLKTheme();

} // namespace veldrun
