#pragma once
// What the root view calls in features that live outside it. Each entry may
// be empty; an empty one does nothing.

#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/network/http_settings.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace toolkit {
class PageClock;
class Scope;
} // namespace toolkit

namespace veldrun {

class PageContext;

struct AppWiring {
    // Base address of the service, when given on the command line or in
    // VELDRUN_API_BASE_URL.
    QUrl apiBaseUrl;
    // The platform's start route (`--start-route`); "/" opens "/home".
    QString startRoute = QStringLiteral("/");
    // The pages' clock; null: the system clock.
    std::shared_ptr<toolkit::PageClock> clock;
    // Whether the user is signed in, for the redirect (empty: no sign-in state yet).
    SignInProbe signedIn;
    // The HTTP client's time-outs (tests shorten them); its base address is
    // apiBaseUrl when given.
    HttpSettings http;
    // Creates the process-wide HTTP client (before the first frame).
    std::function<void(toolkit::Scope& scope, const HttpSettings& settings)> createHttpClient;
    // Started 100 ms after the first frame, in this order, without waiting.
    std::function<void(toolkit::Scope& scope)> loadConfiguration;
    std::function<void(toolkit::Scope& scope)> restoreSignIn;
    // Then, for the run: the rooms the account holds are found after every
    // sign-in and their battles open wherever the user is.
    std::function<void(const PageContext& context)> watchHeldRooms;
    // What the window's close waits for, under a cover saying it: its text,
    // or "" when nothing waits and the window closes at once.
    std::function<QString(toolkit::Scope& scope)> closeWaitsFor;
    // Ends it, for at most MyApp::kCloseBound; answers whether the window
    // may close (false: a battle began on the way, and it opens).
    std::function<QCoro::Task<bool>(toolkit::Scope& scope)> beforeClose;
    // Routes after the app's own (tests: stand-ins for pages not built).
    std::vector<toolkit::Router::Route> standInRoutes;

    // The program's own wiring.
    static AppWiring defaults();
};

// After the service ended a signed-in user's session: remembers the page
// shown (when a signed-in user may return to it) and opens "/login".
void openSignInAfterExpiry(toolkit::Scope& scope);

} // namespace veldrun
