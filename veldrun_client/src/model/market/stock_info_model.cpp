/*
 * Expands the stock identity's field list into its member definitions, once, in this translation
 * unit.
 */
#include "veldrun_client/src/model/market/stock_info_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockInfoModel)

}  // namespace veldrun
