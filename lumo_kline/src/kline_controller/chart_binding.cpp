#include "lumo_kline/src/kline_controller/chart_binding.h"

#include <QTimer>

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
    m_lastPriceCountDownTimer = std::make_unique<QTimer>();
    m_lastPriceCountDownTimer->setInterval(1000);
    QObject::connect(m_lastPriceCountDownTimer.get(), &QTimer::timeout, [this] { bumpChart(); });
    m_lastPriceCountDownTimer->start();
}

bool ChartBinding::isCountDownTimerRunning() const
{
    return m_lastPriceCountDownTimer && m_lastPriceCountDownTimer->isActive();
}

void ChartBinding::stopCountDownTimer()
{
    if (m_lastPriceCountDownTimer) {
        m_lastPriceCountDownTimer->stop();
        m_lastPriceCountDownTimer.reset();
    }
}

} // namespace lumo_kline
