#pragma once

#include "lumo_kline/src/model/candle_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo_kline::testing {

// A candle with the given prices and volume (decimal texts) and every
// optional field present.
inline CandlePtr makeCandle(std::int64_t ts, const std::string& o, const std::string& h, const std::string& l,
    const std::string& c, const std::string& v = "100")
{
    return CandleModel::create({
        .ts = ts,
        .o = Decimal::parse(o),
        .h = Decimal::parse(h),
        .l = Decimal::parse(l),
        .c = Decimal::parse(c),
        .v = Decimal::parse(v),
        .prechange = Decimal::parse("0.1"),
        .perPrechange = Decimal::parse("0.01"),
        .turnover = Decimal::parse("0.5"),
        .volumeRate = Decimal::parse("1.2"),
        .amplitude = Decimal::parse("0.03"),
        .vc = Decimal::parse("1000"),
        .vcq = Decimal::parse("2000"),
        .confirm = "1",
        .buyNum = 0,
        .avePrice = Decimal::parse(c),
        .sumAvePrice = Decimal::parse(c),
    });
}

// A candle whose prices all equal `close`.
inline CandlePtr flatCandle(std::int64_t ts, const std::string& close, const std::string& v = "100")
{
    return makeCandle(ts, close, close, close, close, v);
}

// Candles at the given time stamps (newest first), close = ts.
inline CandleList candlesAt(const std::vector<std::int64_t>& stamps)
{
    CandleList out;
    for (const auto ts : stamps) {
        out.push_back(flatCandle(ts, std::to_string(ts)));
    }
    return out;
}

} // namespace lumo_kline::testing
