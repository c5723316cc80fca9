#pragma once

#include "lumo_kline/src/model/candle_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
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

// A deterministic random walk with two-decimal prices parsed from text,
// oldest first; candle i starts at firstTs + i * stepMs.
inline std::vector<CandleFields> randomWalkFields(int count, unsigned seed, std::int64_t firstTs, std::int64_t stepMs)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-150, 150);
    std::uniform_int_distribution<int> spread(0, 80);
    std::uniform_int_distribution<int> volume(100, 1000000);
    const auto text = [](long v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld.%02ld", v / 100, v % 100);
        return std::string(buf);
    };
    std::vector<CandleFields> out;
    out.reserve(static_cast<std::size_t>(count));
    long cents = 10000;
    for (int i = 0; i < count; ++i) {
        const long open = cents;
        cents = std::max(100L, cents + step(rng));
        const long high = std::max(open, cents) + spread(rng);
        const long low = std::max(1L, std::min(open, cents) - spread(rng));
        CandleFields f;
        f.ts = firstTs + i * stepMs;
        f.o = Decimal::parse(text(open));
        f.h = Decimal::parse(text(high));
        f.l = Decimal::parse(text(low));
        f.c = Decimal::parse(text(cents));
        f.v = Decimal::parse(std::to_string(volume(rng)));
        f.vc = Decimal::parse(text(cents * 1000));
        out.push_back(std::move(f));
    }
    return out;
}

// Period parameters (MaParam, RsiParam) of the given counts.
template <class Param>
std::vector<Param> periodParams(std::initializer_list<int> counts)
{
    std::vector<Param> out;
    for (int c : counts) {
        out.push_back({c});
    }
    return out;
}

// Candles of fields[from, to), newest first.
inline CandleList newestFirst(const std::vector<CandleFields>& oldestFirst, std::size_t from, std::size_t to)
{
    CandleList out;
    for (std::size_t i = to; i-- > from;) {
        out.push_back(CandleModel::create(oldestFirst[i]));
    }
    return out;
}

} // namespace lumo_kline::testing
