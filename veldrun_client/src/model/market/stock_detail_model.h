#pragma once

#include <nlohmann/json_fwd.hpp>

#include "veldrun_client/src/model/market/stock_info_model.h"

namespace veldrun {

// The reply of the stock detail request. Built only by its reader.
class StockDetailModel {
public:
    StockDetailModel(StockInfoModel stockInfo, bool isFavorite)
        : stockInfo_(std::move(stockInfo)), isFavorite_(isFavorite)
    {
    }

    // "stock_info" absent or null reads as {} (and then fails on its
    // missing "name"); "is_favorite" absent or null is false. Throws
    // RecordReadError.
    static StockDetailModel fromJson(const nlohmann::ordered_json& json);

    const StockInfoModel& stockInfo() const { return stockInfo_; }
    bool isFavorite() const { return isFavorite_; }

private:
    StockInfoModel stockInfo_;
    bool isFavorite_;
};

}  // namespace veldrun
