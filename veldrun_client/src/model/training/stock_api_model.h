#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "lumo_kline/src/model/candle_model.h"
#include "veldrun_client/src/model/market/stock_info_model.h"

namespace veldrun {

// The market data of a training session ("train_data" of its replies): the
// replay as chart candles, oldest first. Built only by its reader.
class StockApiModel {
public:
    StockApiModel(StockInfoModel stockInfo, lumo_kline::CandleList candles,
                  std::string trainStartDate, double preClose);

    // Throws RecordReadError. "pre_close" may be any JSON number (0.0 when
    // absent); "pre_days" must be an integer when present and is not kept.
    static StockApiModel fromJson(const nlohmann::ordered_json& json);

    const StockInfoModel& stockInfo() const { return stockInfo_; }
    const lumo_kline::CandleList& candles() const { return candles_; }
    const std::string& trainStartDate() const { return trainStartDate_; }
    // Close of the day before the replayed minutes; 0 when not sent.
    double preClose() const { return preClose_; }

private:
    StockInfoModel stockInfo_;
    lumo_kline::CandleList candles_;
    std::string trainStartDate_;
    double preClose_;
};

}  // namespace veldrun
