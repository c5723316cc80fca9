/*
 * Expands the definition macro for TrainingSessionModel in a single source file.
 */
#include "veldrun_client/src/model/training/training_session_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(TrainingSessionModel)

}  // namespace veldrun
