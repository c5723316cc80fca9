#include "veldrun_client/src/app/app_wiring.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/sign_in_return.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/user_state.h"

#include <QPointer>
#include <QTimer>

namespace veldrun {

void openSignInAfterExpiry(toolkit::Scope& scope)
{
    toolkit::Router* router = globalNavigatorKey().router();
    if (router == nullptr) {
        return;
    }
    const QString location = router->location();
    const QString path = toolkit::Location::parse(location).path;
    if (path == AppRouter::kLogin) {
        return;
    }
    // Back there after signing in, where a signed-in user may go.
    std::optional<SignInReturn> back;
    if (!signInRedirect(path, true).has_value()) {
        back = SignInReturn{location, router->currentExtra(), scope.notifier(authProvider)->endedUserId()};
    }
    scope.notifier(signInReturnProvider)->set(back);
    // After the failed call has run its course.
    QTimer::singleShot(0, router, [router = QPointer<toolkit::Router>(router)] {
        if (!router.isNull()) {
            router->go(AppRouter::kLogin);
        }
    });
}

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
    wiring.createHttpClient = [](toolkit::Scope& scope, const HttpSettings& settings) {
        // A 401 reply ends the session through the authentication notifier;
        // a signed-in user is then asked to sign in again.
        const QPointer<toolkit::Scope> root(&scope);
        installSignOutHook(initHttpClient(&scope, settings), [root] {
            if (!root.isNull()) {
                openSignInAfterExpiry(*root);
            }
        });
    };
    wiring.loadConfiguration = [](toolkit::Scope& scope) { (void)scope.notifier(systemConfigProvider)->initConfigs(); };
    wiring.restoreSignIn = [](toolkit::Scope& scope) { scope.notifier(authProvider)->initialize(); };
    wiring.closeWaitsFor = [](toolkit::Scope& scope) { return whatWaitsAtClose(scope); };
    wiring.beforeClose = [](toolkit::Scope& scope) { return endWhatWaitsAtClose(QPointer<toolkit::Scope>(&scope)); };
    wiring.watchHeldRooms = [](const PageContext& context) {
        findHeldRoomsAfterEverySignIn(context.scope());
        openBattlesBegun(context);
    };
    return wiring;
}

} // namespace veldrun
