/*
 * Expands the definition macro for TrainingTradeLogModel in a single source file.
 */
#include "veldrun_client/src/model/training/training_trade_log_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(TrainingTradeLogModel)

}  // namespace veldrun
