/*
 * Creates the shared overlay feedback during static initialisation, so its constructor cannot
 * count on a running application object.
 */
#include "veldrun_client/src/provider/ui_feedback_provider.h"

#include "veldrun_client/src/util/overlay_ui_feedback.h"

namespace veldrun {

const toolkit::ValueHolder<std::shared_ptr<UiFeedback>> uiFeedbackProvider(
    "uiFeedbackProvider", std::shared_ptr<UiFeedback>(std::make_shared<OverlayUiFeedback>()));

} // namespace veldrun
