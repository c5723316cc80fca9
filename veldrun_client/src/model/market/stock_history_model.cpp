/*
 * Reads a history page by passing its items through the shared row reader and candle conversion,
 * then checking the page numbers.
 */
#include "veldrun_client/src/model/market/stock_history_model.h"

#include "veldrun_client/src/model/market/market_rows.h"
#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

StockHistoryModel StockHistoryModel::fromJson(const record::Json& json)
{
    record::requireObject(json);
    // Both steps get the key "items", so reading and conversion errors have matching paths.
    lumo_kline::CandleList candles =
        market_rows::toCandles(market_rows::readHistoryRows(record::presentOrNull(json, "items")), "items");
    const std::int64_t page = record::readStrictInteger(json, "page", 1);
    // Called only so that a size of the wrong type fails the read.
    record::readStrictInteger(json, "size", 100);
    return StockHistoryModel(page, std::move(candles));
}

}  // namespace veldrun
