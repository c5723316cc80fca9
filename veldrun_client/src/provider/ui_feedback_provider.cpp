#include "veldrun_client/src/provider/ui_feedback_provider.h"

namespace veldrun {

const toolkit::ValueHolder<std::shared_ptr<UiFeedback>> uiFeedbackProvider("uiFeedbackProvider",
                                                                            std::shared_ptr<UiFeedback>());

} // namespace veldrun
