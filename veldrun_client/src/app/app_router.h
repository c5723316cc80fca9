#pragma once
// The application's routes: the shell of five branches, the full-screen
// pages that cover it, and the sign-in redirect.

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace toolkit {
class Scope;
}

namespace veldrun {

class PageContext;

// Paths open to everybody.
const QStringList& publicPages();
// Paths only for signed-out users.
const QStringList& visitorOnlyPages();

// Whether the user is signed in (only the authenticated status counts),
// read from the root scope; nothing while the sign-in state does not exist.
using SignInProbe = std::function<std::optional<bool>(toolkit::Scope* scope)>;

// Where the sign-in rules send `path` (without query): signed out and not
// public or visitor-only → "/login"; signed in and visitor-only → "/home".
std::optional<QString> signInRedirect(const QString& path, std::optional<bool> signedIn);

class AppRouter {
public:
    static constexpr int kRedirectLimit = 5;
    inline static const QString kHome = AppLocations::home;
    inline static const QString kLogin = AppLocations::login;

    // The shell's five branches in tab order. Builders keep a reference to
    // `context`, which must outlive the router.
    static std::vector<toolkit::Router::Branch> shellBranches(const PageContext& context);
    // The full-screen routes whose pages exist, in table order; as above.
    static std::vector<toolkit::Router::Route> routeList(const PageContext& context);

    // The platform's start route; empty or "/" (always so on the desktop) opens "/home".
    static QString initialLocation(const QString& startRoute = QStringLiteral("/"));

    // The router configuration opening `startRoute`: shell framed by
    // MainAdaptiveScaffold (following the theme mode of the context's scope),
    // the redirect reading `signedIn`.
    static toolkit::Router::Config config(const PageContext& context, SignInProbe signedIn,
                                          const QString& startRoute = QStringLiteral("/"));
};

} // namespace veldrun
