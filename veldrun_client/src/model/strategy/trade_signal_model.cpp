/*
 * Expands the out-of-line record definition of the trade signal model.
 */
#include "veldrun_client/src/model/strategy/trade_signal_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(TradeSignalModel)

}  // namespace veldrun
