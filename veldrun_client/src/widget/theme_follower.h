#pragma once
// Views that read the colour set while painting follow its changes here.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/theme_provider.h"

#include <functional>

namespace veldrun {

using ThemeWatch = toolkit::Watch<toolkit::ValueNotifier<const LKTheme*>>;

// Calls `onChange` after each change of the colour set while `context` and
// the watch live; an empty watch while no root scope is mounted.
ThemeWatch followTheme(QObject* context, std::function<void()> onChange);

} // namespace veldrun
