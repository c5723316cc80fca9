#pragma once

#include "lumo_kline/src/kline_controller/grid_binding.h"
#include "lumo_kline/src/utils/kline_clock.h"

#include <memory>

class QPainter;

namespace lumo_kline {

// The indicator layer: its repaint counter, the layout reset requested for
// its next pass, the indicator pass itself and the 1-second tick that keeps
// the latest-price countdown current.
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
    // Replaces a running tick; bumps once now and then every second.
    void startLastPriceCountDownTimer();
    bool isCountDownTimerRunning() const;

    // The indicator pass over the visible range (run calculateCandleDrawIndex
    // first): the main container as slot -1, then the sub rows as 0, 1, ...,
    // each computing its range and painting. Without paintable data nothing
    // is drawn and a pending reset stays pending.
    void paintChart(QPainter& canvas);

    const KlineClock& clock() const override { return *m_clock; }
    // Replaces the clock (the system clock by default); a running tick is
    // restarted on the new clock.
    void setClock(std::shared_ptr<KlineClock> clock);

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
    std::shared_ptr<KlineClock> m_ownedClock;
    KlineClock* m_clock = &KlineClock::system();
    std::unique_ptr<KlineTicker> m_lastPriceCountDownTimer;
};

} // namespace lumo_kline
