/*
 * Picks the clipboard and share sheet for sharing: the root scope's pair when both are set,
 * otherwise the system's.
 */
#include "veldrun_client/src/provider/share_platform_provider.h"

#include "veldrun_client/src/core/global_navigator_key.h"

namespace veldrun {

const toolkit::ValueHolder<SharePlatform> sharePlatformProvider(
    "sharePlatformProvider", [](toolkit::Ref&) { return SharePlatform::system(); });

SharePlatform currentSharePlatform()
{
    if (toolkit::Scope* scope = globalNavigatorKey().ref()) {
        SharePlatform platform = scope->read(sharePlatformProvider);
        // A half-filled pair is passed over whole, not mixed with the system's.
        if (platform.clipboard && platform.shareSheet) {
            return platform;
        }
    }
    return SharePlatform::system();
}

} // namespace veldrun
