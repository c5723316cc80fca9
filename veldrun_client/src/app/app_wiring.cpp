#include "veldrun_client/src/app/app_wiring.h"

#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"

namespace veldrun {

AppWiring AppWiring::defaults()
{
    AppWiring wiring;
    // No redirect until the authentication state exists; then only an
    // authenticated user counts as signed in.
    wiring.signedIn = [](toolkit::Scope* scope) -> std::optional<bool> {
        if (scope == nullptr || !scope->contains(authProvider)) {
            return std::nullopt;
        }
        return scope->read(authProvider).status == AuthStatus::authenticated;
    };
    wiring.createHttpClient = [](toolkit::Scope& scope, const QUrl& apiBaseUrl) {
        HttpSettings settings;
        if (!apiBaseUrl.isEmpty()) {
            settings.baseUrl = apiBaseUrl;
        }
        // A 401 reply signs out through the authentication notifier.
        installSignOutHook(initHttpClient(&scope, std::move(settings)));
    };
    wiring.loadConfiguration = [](toolkit::Scope& scope) { (void)scope.notifier(systemConfigProvider)->initConfigs(); };
    wiring.restoreSignIn = [](toolkit::Scope& scope) { scope.notifier(authProvider)->initialize(); };
    return wiring;
}

} // namespace veldrun
