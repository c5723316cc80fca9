/*
 * Expands the record definitions of the signal, match and watchlist models, and reads a watchlist
 * reply whose top level is a JSON array.
 */
#include "veldrun_client/src/model/stock/signal_models.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(StockSignalModel)
VELDRUN_RECORD_DEFINE(StockLatestSignalsResponse)
VELDRUN_RECORD_DEFINE(TradeSignalModel)
VELDRUN_RECORD_DEFINE(StockMatchItemModel)
VELDRUN_RECORD_DEFINE(StockMatchModel)
VELDRUN_RECORD_DEFINE(WatchlistModel)

WatchListModelParse WatchListModelParse::fromJson(const nlohmann::ordered_json& reply)
{
    // Null, an object or a scalar gives an empty list here rather than reaching the codec.
    if (!reply.is_array()) {
        return WatchListModelParse({});
    }
    return WatchListModelParse(record::Codec<std::vector<WatchlistModel>>::read(reply));
}

}  // namespace veldrun
