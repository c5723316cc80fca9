/*
 * Defines the shared theme mode, which starts as the system mode.
 */
#include "veldrun_client/src/provider/theme_mode_provider.h"

namespace veldrun {

const toolkit::ValueHolder<ThemeMode> themeModeProvider("themeModeProvider", ThemeMode::system);

} // namespace veldrun
