// Painting the chart's two layers into a 1920 x 1080 image: the lower layer
// (grid, candles, MA, volume, MACD) at several visible candle counts, the
// lower layer at device pixel ratio 2 beside the same paint at ratio 1, and
// the upper layer (drawings, crosshair) for crosshair moves.

#include "bench/support/median_times_reporter.h"
#include "lumo_kline/examples/example_kline_host.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/layer_image.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lumo_kline;

constexpr QSize kBenchCanvas(1920, 1080);
constexpr int kBenchCandles = 5000;

// A started chart filling the canvas, `visible` candles across the main chart.
struct LayerBench {
    example::ExampleKlineHost host{ false, QSizeF(kBenchCanvas.width(), 700) };
    std::unique_ptr<LumoKlineController> chart;
    // As the view keeps them: the upper layer clears only what it painted last.
    LayerImage lower;
    LayerImage upper{ true };

    explicit LayerBench(int visible)
    {
        chart = std::make_unique<LumoKlineController>(host);
        chart->initState();
        chart->addIndicatorInMain(IndicatorType::ma);
        chart->addIndicatorInMain(IndicatorType::volume);
        chart->addIndicatorInSub(IndicatorType::macd);
        const double subHeight = chart->subRectHeight();
        chart->setMainSize(QSizeF(kBenchCanvas.width(), kBenchCanvas.height() - subHeight));
        const double slot = chart->mainChartWidth() / visible;
        const double spacing = chart->candleActualWidth() - chart->candleWidth();
        chart->setCandleWidth(std::max(slot - spacing, 0.1));
        const CandleReq req{ .instId = "BENCH", .bar = "1m", .precision = 2 };
        chart->switchKlineData(req);
        chart->updateKlineData(req, example::generateCandles(kBenchCandles, 1'700'000'000'000));
        chart->setPaintDxOffset(0);
        paintLower(); // first pass lays out the paint objects
    }

    // The lower layer of the logical canvas at `dpr` device pixels per logical one.
    void paintLower(LayerImage& layer, qreal dpr)
    {
        layer.render(kBenchCanvas * dpr, dpr,
            [&](QPainter& painter) { KlineCanvasView::paintLowerLayer(*chart, painter, QSizeF(kBenchCanvas)); });
    }

    void paintLower() { paintLower(lower, 1); }

    void paintUpper()
    {
        upper.render(kBenchCanvas, 1,
            [&](QPainter& painter) { KlineCanvasView::paintUpperLayer(*chart, painter, QSizeF(kBenchCanvas)); });
    }
};

// Arguments: visible candles, device pixels per logical pixel.
void BM_LowerLayer(benchmark::State& state)
{
    LayerBench bench(static_cast<int>(state.range(0)));
    const auto dpr = static_cast<qreal>(state.range(1));
    for (auto _ : state) {
        bench.chart->markRepaintChart(false);
        bench.paintLower(bench.lower, dpr);
        benchmark::DoNotOptimize(bench.lower.image().constBits());
    }
    state.counters["visible"] = bench.chart->curKlineData().end() - bench.chart->curKlineData().start();
}
// Ratio 2: a 3840 x 2160 image for the same 1920 x 1080 chart.
BENCHMARK(BM_LowerLayer)
    ->ArgNames({ "visible", "ratio" })
    ->Args({ 120, 1 })
    ->Args({ 500, 1 })
    ->Args({ 2000, 1 })
    ->Args({ 500, 2 })
    ->Unit(benchmark::kMillisecond);


void BM_UpperLayerCrossMove(benchmark::State& state)
{
    LayerBench bench(500);
    bench.chart->startCross(GestureData(GestureType::hover, { 600, 300 }), true);
    double x = 600;
    for (auto _ : state) {
        x = x > 1500 ? 600 : x + 7;
        bench.chart->updateCross(GestureData(GestureType::hover, { x, 300 }));
        bench.paintUpper();
        benchmark::DoNotOptimize(bench.upper.image().constBits());
    }
}
BENCHMARK(BM_UpperLayerCrossMove)->Unit(benchmark::kMillisecond);

// The crosshair swept to and fro across all 500 candles, one candle a frame:
// more new texts than the picture cache keeps, so they are mostly drawn anew.
void BM_UpperLayerCrossSweep(benchmark::State& state)
{
    LayerBench bench(500);
    const double step = bench.chart->candleActualWidth();
    const double right = bench.chart->mainChartWidth() - step / 2;
    double x = step / 2;
    double direction = 1;
    bench.chart->startCross(GestureData(GestureType::hover, { x, 300 }), true);
    for (auto _ : state) {
        if (x + direction * step > right || x + direction * step < 0) {
            direction = -direction;
        }
        x += direction * step;
        bench.chart->updateCross(GestureData(GestureType::hover, { x, 300 }));
        bench.paintUpper();
        benchmark::DoNotOptimize(bench.upper.image().constBits());
    }
}
BENCHMARK(BM_UpperLayerCrossSweep)->Unit(benchmark::kMillisecond);

} // namespace

// A QApplication on the offscreen platform, then the benchmarks.
int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    MedianTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto times = reporter.times();
    const auto one = times.find("BM_LowerLayer/visible:500/ratio:1");
    const auto two = times.find("BM_LowerLayer/visible:500/ratio:2");
    if (one != times.end() && two != times.end() && one->second > 0) {
        std::fprintf(reporter.notes(), "ratio lower layer at ratio 2 / ratio 1, 500 visible: %.2f (target <= 4)\n",
                     two->second / one->second);
    }
    benchmark::Shutdown();
    return 0;
}
