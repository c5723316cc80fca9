/*
 * Keeps guarded pointers to the root scope, router and overlay, which read as null after unmount
 * or once the object is destroyed. Router and overlay are stored as plain QObject pointers and
 * cast back to their types when asked for.
 */
#include "veldrun_client/src/core/global_navigator_key.h"

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"

namespace veldrun {

toolkit::Router* GlobalNavigatorKey::router() const
{
    return qobject_cast<toolkit::Router*>(router_.data());
}

toolkit::OverlayService* GlobalNavigatorKey::overlay() const
{
    return qobject_cast<toolkit::OverlayService*>(overlay_.data());
}

void GlobalNavigatorKey::mount(toolkit::Scope* scope, toolkit::Router* router, toolkit::OverlayService* overlay)
{
    scope_ = scope;
    router_ = router;
    overlay_ = overlay;
}

void GlobalNavigatorKey::unmount()
{
    scope_.clear();
    router_.clear();
    overlay_.clear();
}

GlobalNavigatorKey& globalNavigatorKey()
{
    // Built at the first call; callers share this one instance.
    static GlobalNavigatorKey key;
    return key;
}

} // namespace veldrun
