#include "veldrun_client/src/config/theme_manager.h"

#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/util/cache_util.h"

namespace veldrun {

ThemeMode ThemeManager::init()
{
    try {
        if (const std::optional<QString> stored = CacheUtil::instance().get<QString>(cache_keys::theme)) {
            return themeModeFromName(*stored).value_or(ThemeMode::system);
        }
    } catch (const CacheTypeError&) {
        // Not a text: as if nothing were stored.
    }
    return ThemeMode::system;
}

void ThemeManager::swithThemeMode(ThemeMode mode)
{
    toolkit::Scope* root = globalNavigatorKey().ref();
    if (root != nullptr && root->read(themeModeProvider) == mode) {
        return;
    }
    if (root != nullptr) {
        root->notifier(themeModeProvider)->set(mode);
    }
    // The write of a plain preference finishes before the task is returned.
    (void)CacheUtil::instance().setString(cache_keys::theme, themeModeName(mode));
}

} // namespace veldrun
