/*
 * Builds the market data of a training session from its JSON object: the rows are read first, then
 * turned into candles, and the finished parts are moved into the model.
 */
#include "veldrun_client/src/model/training/stock_api_model.h"

#include "veldrun_client/src/model/market/market_rows.h"
#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

StockApiModel::StockApiModel(StockInfoModel stockInfo, lumo_kline::CandleList candles,
                             std::string trainStartDate, double preClose)
    : stockInfo_(std::move(stockInfo)),
      candles_(std::move(candles)),
      trainStartDate_(std::move(trainStartDate)),
      preClose_(preClose)
{
}

StockApiModel StockApiModel::fromJson(const record::Json& json)
{
    record::requireObject(json);
    // Read before the rows because their reader takes it. It stays optional until the end, so the
    // row reader can tell a missing close from 0.0.
    const auto preClose = record::readField<std::optional<double>>(json, "pre_close", record::optional);
    const std::vector<MarketRow> rows =
        market_rows::readTrainingRows(record::presentOrNull(json, "data"), preClose);
    lumo_kline::CandleList candles = market_rows::toCandles(rows, "data");
    StockInfoModel info = record::readField<StockInfoModel>(json, "stock_info", record::required);
    std::string start = record::readField<std::string>(json, "train_start_date", record::required);
    // The result is dropped on purpose; the call remains for its check, which rejects a value that
    // is not an integer.
    record::readStrictInteger(json, "pre_days", 0);
    return StockApiModel(std::move(info), std::move(candles), std::move(start), preClose.value_or(0.0));
}

}  // namespace veldrun
