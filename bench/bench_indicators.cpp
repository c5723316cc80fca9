// Indicator precomputation of the candle store against the same maths as
// plain loops over ready std::vector<double> columns.
#include "bench/support/median_times_reporter.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/tests/support/candle_fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace lumo_kline;

namespace {

constexpr std::int64_t kMinute = 60000;

using lumo_kline::testing::randomWalkFields;

// Turns the half-open range [from, to) of an oldest-first series into new candle objects in
// newest-first order, the order in which this file hands candles to KlineData. Index 0 of the
// result is therefore the candle at to - 1.
CandleList toCandles(const std::vector<CandleFields>& oldestFirst, std::size_t from, std::size_t to)
{
    return lumo_kline::testing::newestFirst(oldestFirst, from, to);
}

// Each n has its own series of n + 4096 candles: the first n fill a store, and the 4096 after them
// are the ones stepOne feeds in. The returned reference stays valid when other sizes are added
// later, because std::map does not move its elements on insertion.
const std::vector<CandleFields>& series(int n)
{
    static std::map<int, std::vector<CandleFields>> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        it = cache.emplace(n, randomWalkFields(n + 4096, 42, 1'600'000'000'000, kMinute)).first;
    }
    return it->second;
}

// plain::all writes the same indicators and periods out as literals, and storeFloor repeats the
// list lengths (two per average, three for RSI). A change here has to be made there too, or the
// printed ratios compare different work.
PrecomputeParams defaultParams()
{
    const auto periods = [](std::initializer_list<int> counts) {
        std::vector<MaParam> out;
        for (int c : counts) {
            out.push_back({c});
        }
        return out;
    };
    return {
        {IndicatorType::ma, periods({5, 10})},
        {IndicatorType::ema, periods({5, 10})},
        {IndicatorType::volMa, periods({5, 10})},
        {IndicatorType::boll, BOLLParam {20, 2}},
        {IndicatorType::sar, SARParam {}},
        {IndicatorType::macd, MACDParam {12, 26, 9}},
        {IndicatorType::kdj, KDJParam {9, 3, 3}},
        {IndicatorType::rsi, std::vector<RsiParam> {{6}, {12}, {24}}},
    };
}

CandleReq req()
{
    return CandleReq {.instId = "BENCH", .bar = "1m", .precision = 2};
}

// Times the construction of a KlineData plus one full precompute over n candles. Building the
// candles and tearing everything down happen with the timer paused.
void precomputeAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PrecomputeParams params = defaultParams();
    for (auto _ : state) {
        // New candle objects every time: nothing cached from the last run.
        state.PauseTiming();
        CandleList candles = toCandles(series(n), 0, static_cast<std::size_t>(n));
        // The optional lets the store be constructed inside the timed part and destroyed inside a
        // paused one, which a plain local could not do.
        std::optional<KlineData> data;
        state.ResumeTiming();
        data.emplace(req());
        data->precomputeKlineData(params, candles, true);
        benchmark::DoNotOptimize(data->list().front()->kdjJ);
        // The store goes while paused too: freeing its buffers after the
        // candles makes the allocator tidy up the candles' freed memory, which
        // is no part of the computation.
        state.PauseTiming();
        data->dispose();
        data.reset();
        candles.clear();
        state.ResumeTiming();
    }
}

// Times adding one newer candle to a store that already holds history. The store grows between
// refills, so a run started at n covers sizes from n up to n + 4096; for n = 1000 that is as many
// as 5096 candles.
void stepOne(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto& fields = series(n);
    const PrecomputeParams params = defaultParams();
    const CandleList newer = toCandles(fields, static_cast<std::size_t>(n), fields.size());
    // `newer` is newest first, so counting `next` down from its size feeds the candles in time
    // order, starting with the one right after the preloaded n.
    std::size_t next = newer.size();
    KlineData data(req());
    for (auto _ : state) {
        // After 4096 steps the new candles are used up: the store is emptied and reloaded with the
        // first n, off the clock, and the feed starts over.
        if (next == 0) {
            state.PauseTiming();
            data.dispose();
            data.precomputeKlineData(params, toCandles(fields, 0, static_cast<std::size_t>(n)), true);
            next = newer.size();
            state.ResumeTiming();
        }
        // Covers the first iteration, when nothing has been loaded yet. After a refill above the
        // store already holds candles, so this is skipped.
        if (data.isEmpty()) {
            state.PauseTiming();
            data.precomputeKlineData(params, toCandles(fields, 0, static_cast<std::size_t>(n)), true);
            state.ResumeTiming();
        }
        --next;
        data.precomputeKlineData(params, {newer[next]}, false);
        benchmark::DoNotOptimize(data.list().front()->kdjJ);
    }
}

// The same indicators by plain loops over ready columns of doubles (oldest
// first): no candles and no decimal conversion inside the timed loop.
namespace plain {

using Vec = std::vector<double>;
// Marks positions where an indicator has no value yet because its window is not full.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Simple moving average from a running sum, so the cost does not depend on p. With p = 5 the first
// value lands at index 4, and at index 5 x[0] leaves the sum before dividing.
Vec sma(const Vec& x, int p)
{
    Vec out(x.size(), kNone);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += x[i];
        if (i >= static_cast<std::size_t>(p)) {
            sum -= x[i - static_cast<std::size_t>(p)];
        }
        if (i + 1 >= static_cast<std::size_t>(p)) {
            out[i] = sum / p;
        }
    }
    return out;
}

// Exponential average whose seed is a linearly weighted mean of the first p values: for p = 5 the
// total is 15 and the weights run from 1/15 for the oldest to 5/15. After that, with e = 9 and x =
// 12, the next value is (2 * 12 + 9 * 4) / 6 = 10. Input shorter than p gives all kNone.
Vec ema(const Vec& x, int p)
{
    Vec out(x.size(), kNone);
    if (x.size() < static_cast<std::size_t>(p)) {
        return out;
    }
    double seed = 0;
    const double total = p * (p + 1) / 2.0;
    for (int j = 0; j < p; ++j) {
        seed += x[static_cast<std::size_t>(j)] * ((j + 1) / total);
    }
    double e = seed;
    out[static_cast<std::size_t>(p - 1)] = e;
    for (std::size_t i = static_cast<std::size_t>(p); i < x.size(); ++i) {
        e = (2 * x[i] + e * (p - 1)) / (p + 1);
        out[i] = e;
    }
    return out;
}

// One vector per output line, each as long as the input columns, with index i meaning the same
// candle throughout.
struct Result {
    std::vector<Vec> lines;
};

struct Columns {
    Vec close, high, low, vol;
};

// The columns of the first n candles of the series, converted once.
const Columns& columns(int n)
{
    // Converted once per n and kept, so the decimal conversion happens in the call before the
    // timed loop.
    static std::map<int, Columns> cache;
    auto it = cache.find(n);
    if (it == cache.end()) {
        const auto& fields = series(n);
        Columns c;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            c.close.push_back(fields[i].c.toDouble());
            c.high.push_back(fields[i].h.toDouble());
            c.low.push_back(fields[i].l.toDouble());
            c.vol.push_back(fields[i].v.toDouble());
        }
        it = cache.emplace(n, std::move(c)).first;
    }
    return it->second;
}

// Computes each indicator in its own block and appends its lines to the result. SAR comes last and
// has a value at every index, so the last element plainReference reads is a real number.
Result all(const Columns& columns)
{
    const Vec& close = columns.close;
    const Vec& high = columns.high;
    const Vec& low = columns.low;
    const Vec& vol = columns.vol;
    const std::size_t n = close.size();
    Result r;
    for (int p : {5, 10}) {
        r.lines.push_back(sma(close, p));
        r.lines.push_back(ema(close, p));
        r.lines.push_back(sma(vol, p));
    }
    {   // BOLL 20, 2
        Vec mb(n, kNone), up(n, kNone), dn(n, kNone);
        double sum = 0, sq = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += close[i];
            sq += close[i] * close[i];
            // Running sums of the closes and their squares over 20 candles; index 19 is the first
            // with a full window, index 20 the first to drop one.
            if (i >= 20) {
                sum -= close[i - 20];
                sq -= close[i - 20] * close[i - 20];
            }
            if (i >= 19) {
                const double m = sum / 20;
                // Variance as mean of squares minus squared mean. Ten closes of 10 and ten of 12
                // give m = 11 and sq = 2440, so (2440 - 2420) / 20 = 1 and the bands are 13 and 9.
                // Rounding can push a flat window slightly below zero, hence the check before the
                // square root.
                const double var = (sq - m * m * 20) / 20;
                const double sd = var > 0 ? std::sqrt(var) : 0;
                mb[i] = m;
                up[i] = m + 2 * sd;
                dn[i] = m - 2 * sd;
            }
        }
        r.lines.insert(r.lines.end(), {mb, up, dn});
    }
    {   // MACD 12, 26, 9
        Vec dif(n, kNone), dea(n, kNone), bar(n, kNone);
        double cs = 0, es = 0, el = 0, ds = 0, d = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // j counts candles from one. Both averages here start from a simple mean, at j = 12
            // and j = 26, unlike ema() above with its weighted seed.
            const std::size_t j = i + 1;
            cs += close[i];
            es = j == 12 ? cs / 12 : j > 12 ? (2 * close[i] + es * 11) / 13 : es;
            el = j == 26 ? cs / 26 : j > 26 ? (2 * close[i] + el * 25) / 27 : el;
            // The signal line is seeded from the nine differences of j = 27 to 35, so the
            // difference at j = 26 is left out. All three lines start together at j = 35, index
            // 34.
            if (j <= 26) {
                continue;
            }
            const double f = es - el;
            ds += f;
            if (j < 35) {
                continue;
            }
            d = j == 35 ? ds / 9 : (2 * f + d * 8) / 10;
            dif[i] = f;
            dea[i] = d;
            bar[i] = (f - d) * 2;
        }
        r.lines.insert(r.lines.end(), {dif, dea, bar});
    }
    {   // KDJ 9, 3, 3
        Vec kv(n, kNone), dv(n, kNone), jv(n, kNone);
        // k and d start at 50, before the first full window of nine candles at index 8. A first
        // rsv of 80 gives k = (80 + 100) / 3 = 60, d = (60 + 100) / 3 = 53.33 and j = 180 - 106.67
        // = 73.33.
        double k = 50, d = 50;
        for (std::size_t i = 8; i < n; ++i) {
            double hi = high[i - 8], lo = low[i - 8];
            for (std::size_t w = i - 7; w <= i; ++w) {
                hi = std::max(hi, high[w]);
                lo = std::min(lo, low[w]);
            }
            // When the window has no range, dividing by 1 instead of 0 keeps the result finite; a
            // close equal to that single price gives 0.
            const double rsv = (close[i] - lo) / (hi == lo ? 1 : hi - lo) * 100;
            k = (rsv + k * 2) / 3;
            d = (k + d * 2) / 3;
            kv[i] = k;
            dv[i] = d;
            jv[i] = 3 * k - 2 * d;
        }
        r.lines.insert(r.lines.end(), {kv, dv, jv});
    }
    // g and l hold the gains and losses of the last p price changes. Changes start at index 1, so
    // the first full window ends at index p.
    for (int p : {6, 12, 24}) {   // RSI
        Vec out(n, kNone);
        double g = 0, l = 0;
        const auto diff = [&](std::size_t i) { return close[i] - close[i - 1]; };
        for (std::size_t i = 1; i < n; ++i) {
            const double x = diff(i);
            g += x > 0 ? x : 0;
            l += x > 0 ? 0 : -x;
            if (i > static_cast<std::size_t>(p)) {
                const double y = diff(i - static_cast<std::size_t>(p));
                g -= y > 0 ? y : 0;
                l -= y > 0 ? 0 : -y;
            }
            if (i >= static_cast<std::size_t>(p)) {
                // With p = 6, g = 9 and l = 3, the ratio is 1.5 / 0.5 = 3 and the result 100 - 100
                // / 4 = 75. A window without losses would divide by zero and is set to 100.
                out[i] = l / p == 0 ? 100 : 100 - 100 / ((g / p) / (l / p) + 1);
            }
        }
        r.lines.push_back(out);
    }
    {   // SAR 0.02 / 0.02 / 0.2
        // ext is the extreme price of the current trend and `has` tells whether it is set. For a
        // first candle with low 100 and high 102, s = (100 - 0) * 0.04 = 4 lies below the high, so
        // the trend turns to rising and the value is 100.
        Vec out(n);
        bool rising = false, has = false;
        double ext = 0, af = 0.02, prev = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t b = i == 0 ? 0 : i - 1;
            double v;
            if (rising) {
                if (!has || high[i] > ext) { ext = high[i]; has = true; af = std::min(af + 0.02, 0.2); }
                const double s = (ext - prev) * af + prev;
                // Price has crossed the stop: the value jumps to the ended trend's extreme, and
                // clearing `has` makes the next candle set a new one. Without a crossing, the stop
                // is held at or below the lows of this candle and the one before.
                if (s > low[i]) { v = ext; rising = false; has = false; af = 0.02; }
                else { v = std::min({s, low[i], low[b]}); }
            } else {
                if (!has || low[i] < ext) { ext = low[i]; has = true; af = std::min(af + 0.02, 0.2); }
                const double s = (ext - prev) * af + prev;
                if (s < high[i]) { v = ext; rising = true; has = false; af = 0; }
                else { v = std::max({s, high[i], high[b]}); }
            }
            out[i] = v;
            prev = v;
        }
        r.lines.push_back(out);
    }
    return r;
}

} // namespace plain

void plainReference(benchmark::State& state)
{
    const plain::Columns& columns = plain::columns(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = plain::all(columns);
        benchmark::DoNotOptimize(r.lines.back().back());
    }
}

// Only storing results like those precompute all stores, into new candles in
// one pass with their lines fetched ahead, no maths: the floor that the
// candles' own result fields set for precompute all.
void storeFloor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const BOLLParam boll {20, 2};
    const SARParam sar;
    for (auto _ : state) {
        state.PauseTiming();
        CandleList candles = toCandles(series(n), 0, static_cast<std::size_t>(n));
        state.ResumeTiming();
        constexpr int kAhead = 16;
        // Newest first in memory order, so counting down walks from the oldest candle to the
        // newest.
        for (int i = n - 1; i >= 0; --i) {
            if (i >= kAhead) {
                // Prefetches, for writing, the span from maList to the end of rsiList of the
                // candle 16 steps ahead, in steps of 64 bytes. This relies on the result fields
                // lying between those two members; one declared outside them would not be fetched.
                const auto* first = reinterpret_cast<const char*>(&candles[static_cast<std::size_t>(i - kAhead)]->maList);
                const auto* last = reinterpret_cast<const char*>(&candles[static_cast<std::size_t>(i - kAhead)]->rsiList + 1);
                for (const char* p = first; p < last; p += 64) {
                    __builtin_prefetch(p, 1);
                }
            }
            CandleModel& c = *candles[static_cast<std::size_t>(i)];
            const auto value = BagNum::fromNum(i);
            for (BagNumSlots* list : {&c.maList, &c.volMaList, &c.emaList}) {
                list->assign(2, value);
            }
            BollValues& b = c.bollEntry(boll);
            b.mb = value;
            b.up = value;
            b.dn = value;
            SarValues& s = c.sarEntry(sar);
            s.value = value;
            s.flag = 1;
            c.macdDif = c.macdDea = c.macdBar = value;
            c.kdjK = c.kdjD = c.kdjJ = value;
            c.rsiList.assign(3, 50.0);
        }
        benchmark::DoNotOptimize(candles.front()->kdjJ);
        state.PauseTiming();
        candles.clear();
        state.ResumeTiming();
    }
}

// main looks results up by these names followed by "/" and the argument. Renaming a benchmark or
// changing its sizes without changing main makes the matching summary lines disappear silently.
BENCHMARK(precomputeAll)->Name("precompute all")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(stepOne)->Name("step one")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainReference)->Name("plain reference")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(storeFloor)->Name("store floor")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians by benchmark name, in seconds whatever unit a benchmark displays, which is why the
    // step time below is multiplied by 1e3 to print milliseconds.
    const auto times = reporter.times();
    for (const char* n : {"1000", "10000", "100000"}) {
        const auto all = times.find(std::string("precompute all/") + n);
        const auto ref = times.find(std::string("plain reference/") + n);
        // A benchmark left out by a command-line filter has no entry, so each summary line is
        // printed just when its inputs exist and the divisor is above zero.
        if (all != times.end() && ref != times.end() && ref->second > 0) {
            std::fprintf(reporter.notes(),
                         "ratio precompute all / plain reference at %s: %.2f (target <= 3 at 10000)\n", n,
                         all->second / ref->second);
        }
        const auto floor = times.find(std::string("store floor/") + n);
        if (floor != times.end() && ref != times.end() && ref->second > 0) {
            std::fprintf(reporter.notes(), "ratio store floor / plain reference at %s: %.2f\n", n,
                         floor->second / ref->second);
        }
        const auto step = times.find(std::string("step one/") + n);
        if (step != times.end()) {
            std::fprintf(reporter.notes(), "step one at %s: %.3f ms (target < 1 ms at 10000)\n", n, step->second * 1e3);
        }
    }
    benchmark::Shutdown();
    return 0;
}
