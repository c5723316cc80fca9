/*
 * Reads the stock detail reply by handing the nested stock object to its own codec and adding the
 * favorite flag.
 */
#include "veldrun_client/src/model/market/stock_detail_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

StockDetailModel StockDetailModel::fromJson(const nlohmann::ordered_json& json)
{
    using namespace record;
    requireObject(json);
    const Json* infoJson = presentValue(json, "stock_info");
    StockInfoModel info = atKey("stock_info", [&] {
        // Substituting an empty object makes the error name a field inside "stock_info" rather
        // than the member itself.
        return Codec<StockInfoModel>::read(infoJson != nullptr ? *infoJson : Json::object());
    });
    const bool favorite = readField<bool>(json, "is_favorite", defaulted(false));
    return StockDetailModel(std::move(info), favorite);
}

}  // namespace veldrun
