#pragma once

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/util/clipboard.h"
#include "veldrun_client/src/util/share_sheet.h"

#include <memory>

namespace veldrun {

struct SharePlatform {
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<ShareSheet> shareSheet;

    // The system clipboard and the dialog share sheet.
    static SharePlatform system();
};

// Where share links and codes go; tests override it with fakes.
extern const toolkit::ValueHolder<SharePlatform> sharePlatformProvider;

// The platform of the root scope; the system one while no root is mounted.
SharePlatform currentSharePlatform();

} // namespace veldrun
