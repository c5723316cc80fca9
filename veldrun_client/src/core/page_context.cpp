/*
 * Gives pages access to the scope, clock, router and overlay without owning them. Scope and clock
 * are references fixed at construction, while router and overlay arrive later through attach and
 * are held by guarded pointers.
 */
#include "veldrun_client/src/core/page_context.h"

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/ui_feedback.h"

#include <stdexcept>

namespace veldrun {

PageContext::PageContext(toolkit::Scope& scope, toolkit::PageClock& clock) : scope_(scope), clock_(clock) {}

void PageContext::attach(toolkit::Router& router, toolkit::OverlayService& overlay)
{
    router_ = &router;
    overlay_ = &overlay;
}

bool PageContext::attached() const
{
    // Turns false again if either object is destroyed, after which its getter throws instead of
    // returning a dangling reference.
    return !router_.isNull() && !overlay_.isNull();
}

toolkit::Router& PageContext::router() const
{
    if (router_.isNull()) {
        throw std::logic_error("page context without a router");
    }
    return *router_;
}

toolkit::OverlayService& PageContext::overlay() const
{
    if (overlay_.isNull()) {
        throw std::logic_error("page context without an overlay");
    }
    return *overlay_;
}

std::shared_ptr<UiFeedback> PageContext::feedback() const
{
    return scope_.read(uiFeedbackProvider);
}

} // namespace veldrun
