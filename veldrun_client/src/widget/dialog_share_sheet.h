#pragma once
// The share sheet of a platform without one: a dialog over the main window.

#include "veldrun_client/src/util/share_sheet.h"
#include "veldrun_client/src/widget/dialog_share_sheet.h"

#include <memory>

namespace veldrun {

class Clipboard;

// Stands in where the platform has no share sheet: a dialog showing the text
// with a Copy button (success) that puts it on `clipboard`; closing it
// otherwise is a dismissal, no main window makes it unavailable.
std::shared_ptr<ShareSheet> makeDialogShareSheet(std::shared_ptr<Clipboard> clipboard);

} // namespace veldrun
