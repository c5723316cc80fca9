#pragma once

#include "lumo_kline/src/kline_controller/grid_binding.h"

#include <memory>

class QTimer;

namespace lumo_kline {

// The indicator layer: its repaint counter, the layout reset requested for
// its next pass and the 1-second tick that keeps the latest-price
// countdown current.
class ChartBinding : public GridBinding {
public:
    ~ChartBinding() override;

    KlineStateNotifier<int>& repaintChartNotifier() { return m_repaintChartNotifier; }

    // Bumps the counter; `reset` asks the next pass to drop the paint
    // objects' cached layout. Requests add up until a pass takes them.
    void markRepaintChart(bool reset) override;
    bool pendingReset() const { return m_pendingReset; }
    // Returns the pending reset and clears it (the pass that paints takes it).
    bool takePendingReset();
    // Replaces a running timer; bumps once now and then every second.
    void startLastPriceCountDownTimer();
    bool isCountDownTimerRunning() const;

protected:
    using GridBinding::GridBinding;

    void init() override;
    void initState() override;
    void dispose() noexcept override;

private:
    void bumpChart();
    void stopCountDownTimer();

    KlineStateNotifier<int> m_repaintChartNotifier{ 0 };
    bool m_pendingReset = false;
    std::unique_ptr<QTimer> m_lastPriceCountDownTimer;
};

} // namespace lumo_kline
