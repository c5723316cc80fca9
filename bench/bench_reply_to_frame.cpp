// From a reply body to the first frame: a page of daily rows as the service
// double writes them (JSON text), read straight into candles by the app's
// text reader, handed to a fresh chart (candle store and indicator
// precompute) and painted once into the lower layer at 1920 x 1080. Each
// stage's time and share of the whole are reported as counters; the
// indicator precompute is timed alone on a copy of the store to split it from
// the rest of the update. Beside the reader, a plain simdjson pass over the
// same body (six fields per row into a struct) is timed in the same
// iterations, with the reader's multiple of it.

#include "lumo_kline/examples/example_kline_host.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/layer_image.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/market.h"
#include "veldrun_client/src/model/market/stock_history_model.h"
#include "veldrun_client/src/network/candle_replies.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace lumo_kline;
using Clock = std::chrono::steady_clock;

constexpr QSize kCanvas(1920, 1080);
constexpr int kVisible = 120;

// `count` consecutive days of a two-decimal random walk, oldest first, in the
// double's row form, as one history page.
const std::string& replyBody(int count)
{
    static std::map<int, std::string> bodies;
    auto it = bodies.find(count);
    if (it != bodies.end()) {
        return it->second;
    }
    service_double::detail::Stock stock;
    stock.code = QStringLiteral("600000.SH");
    stock.symbol = QStringLiteral("600000");
    stock.name = QStringLiteral("Bench");
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-40, 40);
    std::uniform_int_distribution<int> spread(0, 30);
    std::uniform_int_distribution<int> volume(10'000, 5'000'000);
    const auto price = [](int cents) { return cents / 100.0; };
    int close = 2000;
    QDate date(1990, 1, 2);
    service_double::detail::Json items = service_double::detail::Json::array();
    for (int i = 0; i < count; ++i) {
        service_double::detail::DailyRow row;
        row.date = date;
        const int open = close;
        close = std::max(100, close + step(rng));
        row.open = price(open);
        row.close = price(close);
        row.high = price(std::max(open, close) + spread(rng));
        row.low = price(std::max(1, std::min(open, close) - spread(rng)));
        row.preClose = price(open);
        row.vol = volume(rng);
        row.amount = row.vol * (row.open + row.close) / 2;
        row.change = row.close - row.preClose;
        row.pctChg = std::round(row.change / row.preClose * 10000) / 100;
        row.turnover = 1.25;
        row.volRatio = 0.9;
        row.amplitude = std::round((row.high - row.low) / row.preClose * 10000) / 100;
        items.push_back(service_double::detail::dailyRowJson(stock, row));
        date = date.addDays(1);
    }
    const auto body = service_double::detail::pageJson(1, count, count, std::move(items)).dump();
    return bodies.emplace(count, body).first->second;
}

// A chart as a page holds one: MA and volume in the main chart, MACD below.
std::unique_ptr<LumoKlineController> newChart(example::ExampleKlineHost& host)
{
    auto chart = std::make_unique<LumoKlineController>(host);
    chart->initState();
    chart->addIndicatorInMain(IndicatorType::ma);
    chart->addIndicatorInMain(IndicatorType::volume);
    chart->addIndicatorInSub(IndicatorType::macd);
    chart->setMainSize(QSizeF(kCanvas.width(), kCanvas.height() - chart->subRectHeight()));
    const double slot = chart->mainChartWidth() / kVisible;
    const double spacing = chart->candleActualWidth() - chart->candleWidth();
    chart->setCandleWidth(std::max(slot - spacing, 0.1));
    return chart;
}

double millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The plain pass: the body copied into a padded buffer (as any reader of a
// reply must), then six fields of every row read into a struct.
struct PlainRow {
    std::string_view date;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double vol = 0;
};

std::size_t plainPass(simdjson::ondemand::parser& parser, std::string& padded, const std::string& body,
                      std::vector<PlainRow>& rows)
{
    padded.reserve(body.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(body);
    rows.clear();
    simdjson::ondemand::document doc =
        parser.iterate(simdjson::padded_string_view(padded.data(), padded.size(), padded.capacity()));
    for (simdjson::ondemand::object item : doc["items"]) {
        PlainRow row;
        row.date = item["trade_date"].get_string();
        row.open = item["open"].get_double();
        row.high = item["high"].get_double();
        row.low = item["low"].get_double();
        row.close = item["close"].get_double();
        row.vol = item["vol"].get_double();
        rows.push_back(row);
    }
    return rows.size();
}

void BM_ReplyToFrame(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string& body = replyBody(rows);
    example::ExampleKlineHost host{ false, QSizeF(kCanvas.width(), 700) };
    const CandleReq req{ .instId = "600000.SH", .bar = "1D", .precision = 2 };
    enum Stage { read, store, indicators, paint, stageCount };
    std::array<double, stageCount> spent{};
    double plainSpent = 0;
    std::size_t candleCount = 0;
    simdjson::ondemand::parser plainParser;
    std::string plainPadded;
    std::vector<PlainRow> plainRows;

    for (auto _ : state) {
        state.PauseTiming();
        auto chart = newChart(host);
        LayerImage lower;
        state.ResumeTiming();

        const auto t1 = Clock::now();
        const auto page = veldrun::candle_replies::historyFromText(body);
        if (!page) {
            state.SkipWithError("the text reader handed the body over");
            break;
        }
        // The page is oldest first; the chart takes newest first.
        CandleList candles(page->data.candles().rbegin(), page->data.candles().rend());
        const auto t2 = Clock::now();
        chart->switchKlineData(req);
        chart->updateKlineData(req, candles);
        const auto t3 = Clock::now();
        lower.render(kCanvas, 1,
            [&](QPainter& painter) { KlineCanvasView::paintLowerLayer(*chart, painter, QSizeF(kCanvas)); });
        benchmark::DoNotOptimize(lower.image().constBits());
        const auto t4 = Clock::now();

        state.PauseTiming();
        // The precompute alone, on a store of its own, to split the update.
        KlineData alone(req);
        const auto p0 = Clock::now();
        alone.precomputeKlineData(chart->getIndicatorCalcParams(), candles, true);
        const auto p1 = Clock::now();
        candleCount = candles.size();
        chart.reset();
        const auto r0 = Clock::now();
        benchmark::DoNotOptimize(plainPass(plainParser, plainPadded, body, plainRows));
        const auto r1 = Clock::now();
        state.ResumeTiming();

        const double precompute = millis(p1 - p0);
        plainSpent += millis(r1 - r0);
        spent[read] += millis(t2 - t1);
        spent[indicators] += precompute;
        spent[store] += std::max(0.0, millis(t3 - t2) - precompute);
        spent[paint] += millis(t4 - t3);
    }

    double total = 0;
    for (double s : spent) {
        total += s;
    }
    const char* names[stageCount] = {"read", "store", "indicators", "paint"};
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    for (int s = 0; s < stageCount; ++s) {
        state.counters[std::string(names[s]) + "_ms"] = spent[s] / n;
        state.counters[std::string(names[s]) + "_%"] = total > 0 ? 100 * spent[s] / total : 0;
    }
    state.counters["total_ms"] = total / n;
    // The text reader (parse and read in one) against the plain pass.
    state.counters["plain_simdjson_ms"] = plainSpent / n;
    state.counters["read_x_plain"] = plainSpent > 0 ? spent[read] / plainSpent : 0;
    state.counters["candles"] = static_cast<double>(candleCount);
    state.counters["body_kB"] = static_cast<double>(body.size()) / 1024;
}
BENCHMARK(BM_ReplyToFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
