/*
 * Runs the indicator pass and signals when it must be repeated. Requests from markRepaintChart and
 * the one-second tick both end in bumpChart, which raises the notifier's counter. paintChart does
 * the drawing and hands a pending layout reset to each paint object before clearing it.
 */
#include "lumo_kline/src/kline_controller/chart_binding.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/framework/chart/paint_object.h"

#include <QPainter>

namespace lumo_kline {

ChartBinding::~ChartBinding() = default;

void ChartBinding::init()
{
    GridBinding::init();
    traceStep("chart.init");
}

void ChartBinding::initState()
{
    GridBinding::initState();
    traceStep("chart.initState");
    startLastPriceCountDownTimer();
}

void ChartBinding::dispose() noexcept
{
    GridBinding::dispose();
    traceStep("chart.dispose");
    m_repaintChartNotifier.dispose();
    stopCountDownTimer();
}

void ChartBinding::markRepaintChart(bool reset)
{
    m_pendingReset = m_pendingReset || reset;
    bumpChart();
}

bool ChartBinding::takePendingReset()
{
    const bool reset = m_pendingReset;
    m_pendingReset = false;
    return reset;
}

void ChartBinding::bumpChart()
{
    m_repaintChartNotifier.setValue(m_repaintChartNotifier.value() + 1);
}

void ChartBinding::startLastPriceCountDownTimer()
{
    stopCountDownTimer();
    bumpChart();
    // The callback holds a bare this, so the ticker must not outlive the binding; dropping the
    // pointer is how stopCountDownTimer ends the tick.
    m_lastPriceCountDownTimer = m_clock->startPeriodic(1000, [this] { bumpChart(); });
}

bool ChartBinding::isCountDownTimerRunning() const
{
    return m_lastPriceCountDownTimer != nullptr;
}

void ChartBinding::stopCountDownTimer()
{
    m_lastPriceCountDownTimer.reset();
}

void ChartBinding::setClock(std::shared_ptr<KlineClock> clock)
{
    if (!clock) {
        return;
    }
    const bool running = isCountDownTimerRunning();
    // The old ticker goes before the assignment below, which may destroy the clock it was started
    // on.
    stopCountDownTimer();
    m_ownedClock = std::move(clock);
    m_clock = m_ownedClock.get();
    if (running) {
        startLastPriceCountDownTimer();
    }
}

void ChartBinding::paintChart(QPainter& canvas)
{
    KlineData& data = klineData();
    if (!data.canPaintChart()) {
        return;
    }
    ensurePaintObjectInstance();
    const bool reset = m_pendingReset;
    const auto rows = subRectIndicators();
    std::vector<Indicator*> list{ &mainIndicator() };
    for (const auto& row : rows) {
        list.push_back(row.get());
    }
    int slot = -1;
    for (Indicator* indicator : list) {
        PaintObjectBox* box = indicator->paintObject();
        if (box == nullptr) {
            continue;
        }
        // With a main chart and two sub rows, all having paint objects, the slots passed are -1, 0
        // and 1.
        box->doInitState(slot++, data.start(), data.end(), reset);
        box->doPaintChart(canvas);
    }
    // Cleared only if this pass applied it, so a reset requested while painting a pass without one
    // stays pending.
    if (reset) {
        m_pendingReset = false;
    }
}

} // namespace lumo_kline
