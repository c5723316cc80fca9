/*
 * Expands the record definitions for a strategy signal and its list response.
 */
#include "veldrun_client/src/model/strategy/stock_signal_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockSignalModel)
VELDRUN_RECORD_DEFINE(StockLatestSignalsResponse)

}  // namespace veldrun
