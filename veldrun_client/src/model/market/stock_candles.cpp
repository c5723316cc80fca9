// Readers of the service's candle rows: the training payload and the
// history page.
#include "veldrun_client/src/model/market/market_rows.h"
#include "veldrun_client/src/model/market/stock_api_model.h"
#include "veldrun_client/src/model/market/stock_history_model.h"
#include "veldrun_client/src/model/record_codec.h"
#include "veldrun_client/src/util/date_util.h"

namespace veldrun {
namespace {

using record::Json;

// Builds one candle from a row; any value that is not finite throws before the candle exists.
lumo_kline::CandlePtr toCandle(const MarketRow& row)
{
    using market_rows::toDecimal;
    const StockItemModel& r = row.item;
    // An average the row lacks stays empty rather than becoming 0; history rows have neither
    // average.
    const auto optionalDecimal = [](const std::optional<double>& value, const char* field) {
        return value ? std::optional<lumo_kline::Decimal>(toDecimal(*value, field)) : std::nullopt;
    };
    // The traded amount is written to both vc and vcq, and the date text becomes a millisecond
    // timestamp.
    return lumo_kline::CandleModel::create({
        .ts = DateUtil::dateToTimestampMs(r.tradeDate()),
        .o = toDecimal(r.open(), "open"),
        .h = toDecimal(r.high(), "high"),
        .l = toDecimal(r.low(), "low"),
        .c = toDecimal(r.close(), "close"),
        .v = toDecimal(r.vol(), "vol"),
        .prechange = toDecimal(r.change(), "change"),
        .perPrechange = toDecimal(r.pctChg(), "pct_chg"),
        .turnover = toDecimal(r.turnover(), "turnover"),
        .volumeRate = toDecimal(r.volRatio(), "vol_ratio"),
        .amplitude = toDecimal(r.amplitude(), "amplitude"),
        .vc = toDecimal(r.amount(), "amount"),
        .vcq = toDecimal(r.amount(), "amount"),
        .avePrice = optionalDecimal(row.avePrice, "ave_price"),
        .sumAvePrice = optionalDecimal(row.sumAvePrice, "sum_ave_price"),
    });
}

// Keeps the order of the rows and gives one candle per row. A failure is reported under the list
// key and the row's index, and the candles built so far are dropped.
lumo_kline::CandleList toCandles(const std::vector<MarketRow>& rows, const char* listKey)
{
    lumo_kline::CandleList candles;
    candles.reserve(rows.size());
    record::atKey(listKey, [&] {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            candles.push_back(record::atIndex(i, [&] { return toCandle(rows[i]); }));
        }
    });
    return candles;
}

// An integer that must be a JSON integer when present (a floating 1.0 fails).
std::int64_t strictInteger(const Json& json, const char* key, std::int64_t fallback)
{
    // Reading inside the key scope makes a type error name the key.
    return record::atKey(key, [&] {
        const Json* value = record::presentValue(json, key);
        if (value == nullptr) {
            return fallback;
        }
        // The test looks at how the number was written: 1 passes, while 1.0 is stored as floating
        // point and throws, as does the text "1".
        if (!value->is_number_integer()) {
            record::throwTypeError("an integer", *value);
        }
        return record::readInteger(*value);
    });
}

// Gives the row readers something to read in every case: a missing or null member becomes JSON
// null, which is not a list and so yields no rows.
const Json& memberOrNull(const Json& json, const char* key)
{
    // Static because a reference to it is returned and must outlive the call.
    static const Json null;
    const Json* value = record::presentValue(json, key);
    return value != nullptr ? *value : null;
}

}  // namespace

// Takes its arguments by value and moves them in, so a caller that gives up its candles avoids
// copying the list.
StockApiModel::StockApiModel(StockInfoModel stockInfo, lumo_kline::CandleList candles,
                             std::string trainStartDate, double preClose)
    : stockInfo_(std::move(stockInfo)),
      candles_(std::move(candles)),
      trainStartDate_(std::move(trainStartDate)),
      preClose_(preClose)
{
}

// Reads the training payload in a fixed order, which decides the error reported when several
// members are bad: the rows come before the stock's identity and the start date.
StockApiModel StockApiModel::fromJson(const Json& json)
{
    record::requireObject(json);
    // Comes first because the minute rows need it for their change and percentage. It stays
    // optional here so that the row reader can tell a missing close from a given one.
    const auto preClose = record::readField<std::optional<double>>(json, "pre_close", record::optional);
    const std::vector<MarketRow> rows =
        market_rows::readTrainingRows(memberOrNull(json, "data"), preClose);
    // The same key is passed as for reading, so conversion errors also have paths under "data".
    lumo_kline::CandleList candles = toCandles(rows, "data");
    StockInfoModel info = record::readField<StockInfoModel>(json, "stock_info", record::required);
    std::string start = record::readField<std::string>(json, "train_start_date", record::required);
    // The result is dropped; the call remains for its type check, so a "pre_days" of 2.5 fails the
    // whole read.
    strictInteger(json, "pre_days", 0);
    // A payload without a previous close is stored with 0, the value for which the row reader also
    // keeps a row's own change.
    return StockApiModel(std::move(info), std::move(candles), std::move(start), preClose.value_or(0.0));
}

// Reads a page's rows first and then its number; a page without "items" is valid and has no
// candles.
StockHistoryModel StockHistoryModel::fromJson(const Json& json)
{
    record::requireObject(json);
    lumo_kline::CandleList candles =
        toCandles(market_rows::readHistoryRows(memberOrNull(json, "items")), "items");
    // A reply without a page number counts as page 1.
    const std::int64_t page = strictInteger(json, "page", 1);
    // Checked for its type only; the size is not passed on to the model.
    strictInteger(json, "size", 100);
    return StockHistoryModel(page, std::move(candles));
}

}  // namespace veldrun
