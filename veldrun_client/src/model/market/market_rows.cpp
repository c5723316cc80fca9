/*
 * Turns JSON rows into chart candles in two steps: the readers produce MarketRow values, with
 * averages for training data only, and toCandles converts those to decimals. Both steps run inside
 * key and index scopes, so an error names the list, the row and, for a value that is not finite,
 * the field. The running average depends on the rows before it, so rows must be read in list
 * order.
 */
#include "veldrun_client/src/model/market/market_rows.h"

#include <cmath>
#include <string>

#include "veldrun_client/src/model/record_codec.h"
#include "veldrun_client/src/util/date_util.h"

namespace veldrun::market_rows {
namespace {

using record::Json;

// The element with the minute row's own date and, when possible, its change
// against the previous close. Non-minute rows are read as they are.
StockItemModel readRow(const Json& element, std::optional<double> preClose)
{
    // An element that is not an object is not searched for the key; it goes straight to the codec.
    const Json* fullTime = element.is_object() ? record::presentValue(element, "full_time") : nullptr;
    if (fullTime == nullptr) {
        return record::Codec<StockItemModel>::read(element);
    }
    // The changes go into a copy, because the payload belongs to the caller and is const.
    Json row = element;
    row["trade_date"] = *fullTime;
    // A close that is missing or not a number skips the calculation and is left for the record
    // reader below to deal with.
    const Json* close = record::presentValue(row, "close");
    // A previous close of 0 keeps the row's own change and percentage.
    if (preClose && *preClose != 0 && close != nullptr && close->is_number()) {
        // With a previous close of 10 and a close of 10.5, the change is 0.5 and the percentage 5.
        // Both replace what the row carried.
        const double change = close->get<double>() - *preClose;
        row["change"] = change;
        row["pct_chg"] = change / *preClose * 100;
    }
    return StockItemModel::fromJson(row);
}

// Converts one row field by field; the first value that is not finite throws, so no partly filled
// candle is returned.
lumo_kline::CandlePtr toCandle(const MarketRow& row)
{
    const StockItemModel& r = row.item;
    // A missing average stays missing on the candle instead of turning into a price of 0.
    const auto optionalDecimal = [](const std::optional<double>& value, const char* field) {
        return value ? std::optional<lumo_kline::Decimal>(toDecimal(*value, field)) : std::nullopt;
    };
    // The row's amount fills both vc and vcq.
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

}  // namespace

std::vector<MarketRow> readTrainingRows(const Json& data, std::optional<double> preClose)
{
    std::vector<MarketRow> rows;
    if (!data.is_array()) {
        return rows;
    }
    rows.reserve(data.size());
    // These sums cover the whole list and are not reset when the date changes.
    double amountSum = 0;
    double volumeSum = 0;
    // The nested scopes add "data" and the row's index to the path of an error thrown while
    // reading.
    record::atKey("data", [&] {
        for (std::size_t i = 0; i < data.size(); ++i) {
            StockItemModel item = record::atIndex(i, [&] { return readRow(data[i], preClose); });
            // Amounts 100 and 300 with volumes 10 and 20 give row averages 10 and 15, and running
            // averages 10 and then 400 / 30, about 13.33.
            const double average = item.vol() > 0 ? item.amount() / item.vol() : item.close();
            amountSum += item.amount();
            volumeSum += item.vol();
            const double running = volumeSum > 0 ? amountSum / volumeSum : item.close();
            // The item is moved from here, so both averages have to be computed before this line.
            rows.push_back(MarketRow{std::move(item), average, running});
        }
    });
    return rows;
}

std::vector<MarketRow> readHistoryRows(const Json& items)
{
    std::vector<MarketRow> rows;
    if (!items.is_array()) {
        return rows;
    }
    rows.reserve(items.size());
    record::atKey("items", [&] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Both averages stay empty, so the candles made from these rows carry none.
            rows.push_back(MarketRow{
                record::atIndex(i, [&] { return record::Codec<StockItemModel>::read(items[i]); }),
                std::nullopt, std::nullopt});
        }
    });
    return rows;
}

lumo_kline::CandleList toCandles(const std::vector<MarketRow>& rows, const char* listKey)
{
    lumo_kline::CandleList candles;
    candles.reserve(rows.size());
    // Uses the same index as the readers, so a conversion error points at the same row of the
    // payload.
    record::atKey(listKey, [&] {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            candles.push_back(record::atIndex(i, [&] { return toCandle(rows[i]); }));
        }
    });
    return candles;
}

lumo_kline::Decimal toDecimal(double value, const char* field)
{
    // Checked before the conversion; throwing inside the key scope puts the field's name into the
    // error path.
    if (!std::isfinite(value)) {
        record::atKey(field, [&] {
            record::throwFormatError("a value that is not finite cannot become a decimal");
        });
    }
    return lumo_kline::Decimal::fromDouble(value);
}

}  // namespace veldrun::market_rows
