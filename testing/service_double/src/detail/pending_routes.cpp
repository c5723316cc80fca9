/*
 * Defines three route hooks whose empty bodies leave the router unchanged.
 */
#include "testing/service_double/src/detail/router.h"

namespace service_double::detail {

void addSupportRoutes(Router&) {}
void addMarketRoutes(Router&) {}
void addPkRoutes(Router&) {}

}  // namespace service_double::detail
