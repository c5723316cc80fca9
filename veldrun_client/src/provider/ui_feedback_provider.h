#pragma once

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/util/ui_feedback.h"

#include <memory>

namespace veldrun {

// Where the notifiers' toasts, dialogs and opened addresses go: the main
// window's overlay and the system browser. Tests override it with a
// recording double.
extern const toolkit::ValueHolder<std::shared_ptr<UiFeedback>> uiFeedbackProvider;

} // namespace veldrun
