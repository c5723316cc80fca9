/*
 * Defines the members of the match item and of the match list that holds such items.
 */
#include "veldrun_client/src/model/market/stock_match_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockMatchItemModel)
VELDRUN_RECORD_DEFINE(StockMatchModel)

}  // namespace veldrun
