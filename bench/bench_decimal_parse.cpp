// Decimals from text and from doubles, as the candle readers make them: the
// short texts of prices and volumes, the 16 and 17 digit texts of doubles
// that are not short, and texts beyond the short form (exponents, long
// integers), each read over a list of such texts.

#include "lumo_kline/src/model/decimal.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using lumo_kline::Decimal;

// `count` texts of `kind`: 0 prices with two decimals, 1 the shortest texts
// of doubles with 16 or 17 digits, 2 texts beyond the short form.
std::vector<std::string> texts(int kind, int count)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cents(100, 500'000);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char buffer[64];
        double value = 0;
        switch (kind) {
        case 0:
            value = cents(rng) / 100.0;
            break;
        case 1:
            value = cents(rng) / 100.0 * unit(rng);
            break;
        default:
            value = std::ldexp(unit(rng), 90 + i % 50);
            break;
        }
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out.emplace_back(buffer, end);
    }
    return out;
}

void BM_DecimalParse(benchmark::State& state)
{
    const std::vector<std::string> list = texts(static_cast<int>(state.range(0)), 1000);
    for (auto _ : state) {
        for (const std::string& text : list) {
            Decimal d = Decimal::parse(text);
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_DecimalParse)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

void BM_DecimalFromDouble(benchmark::State& state)
{
    std::vector<double> values;
    for (const std::string& text : texts(static_cast<int>(state.range(0)), 1000)) {
        values.push_back(std::stod(text));
    }
    for (auto _ : state) {
        for (const double value : values) {
            Decimal d = Decimal::fromDouble(value);
            benchmark::DoNotOptimize(d);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_DecimalFromDouble)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
