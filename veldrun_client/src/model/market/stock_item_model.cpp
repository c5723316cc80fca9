/*
 * Expands the market row's field list into its member definitions, once, in this translation unit.
 */
#include "veldrun_client/src/model/market/stock_item_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockItemModel)

}  // namespace veldrun
