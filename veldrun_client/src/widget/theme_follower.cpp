/*
 * Runs a callback on changes of `themeProvider`, each call inside `toolkit::guard`. With a null
 * scope nothing is subscribed or retried later, so the caller has to ask again.
 */
#include "veldrun_client/src/widget/theme_follower.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/core/global_navigator_key.h"

namespace veldrun {

ThemeWatch followTheme(QObject* context, std::function<void()> onChange)
{
    toolkit::Scope* scope = globalNavigatorKey().ref();
    if (scope == nullptr) {
        return {};
    }
    return scope->watch(themeProvider, context, [onChange = std::move(onChange)](const LKTheme* const&) {
        toolkit::guard(onChange, toolkit::Dropped{"following the colour set"});
    });
}

} // namespace veldrun
