/*
 * Expands the out-of-line record definition of the stock information model.
 */
#include "veldrun_client/src/model/stock/stock_info_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockInfoModel)

}  // namespace veldrun
