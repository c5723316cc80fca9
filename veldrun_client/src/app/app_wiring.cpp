#include "veldrun_client/src/app/app_wiring.h"

namespace veldrun {

AppWiring AppWiring::defaults()
{
    AppWiring wiring;
    // Until the sign-in state exists the redirect sends nobody anywhere.
    wiring.signedIn = [](toolkit::Scope*) { return std::optional<bool>(); };
    return wiring;
}

} // namespace veldrun
