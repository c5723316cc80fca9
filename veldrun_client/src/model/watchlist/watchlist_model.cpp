/*
 * Defines the watchlist record and reads the watchlist reply, passing a JSON list whole to the
 * vector codec.
 */
#include "veldrun_client/src/model/watchlist/watchlist_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(WatchlistModel)

WatchListModelParse WatchListModelParse::fromJson(const nlohmann::ordered_json& reply)
{
    // Also covers a null reply; callers cannot tell it from a watchlist without entries.
    if (!reply.is_array()) {
        return WatchListModelParse({});
    }
    return WatchListModelParse(record::Codec<std::vector<WatchlistModel>>::read(reply));
}

}  // namespace veldrun
