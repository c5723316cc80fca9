#pragma once
// The chart's time and periodic ticks from a page's clock, so that a chart
// moves with the page's timers (and with a test's or a picture's clock).

#include "lumo_kline/src/utils/kline_clock.h"

namespace toolkit {
class PageClock;
}

namespace veldrun {

class PageKlineClock : public lumo_kline::KlineClock {
public:
    // `clock` must outlive this and every ticker it starts.
    explicit PageKlineClock(toolkit::PageClock& clock) : clock_(clock) { }

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<lumo_kline::KlineTicker> startPeriodic(int intervalMs,
                                                                         std::function<void()> tick) override;

private:
    toolkit::PageClock& clock_;
};

} // namespace veldrun
