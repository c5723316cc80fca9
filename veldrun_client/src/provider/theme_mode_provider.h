#pragma once

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/theme/theme_mode.h"

namespace veldrun {

// The chosen theme mode; the root scope starts it with ThemeManager::init().
extern const toolkit::ValueHolder<ThemeMode> themeModeProvider;

} // namespace veldrun
