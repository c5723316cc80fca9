/*
 * Answers a chart's requests for the time and for periodic ticks from the page clock, wrapping
 * each page timer in a ticker that the caller owns.
 */
#include "veldrun_client/src/chart/page_kline_clock.h"

#include "toolkit/src/page_clock.h"

#include <chrono>
#include <utility>

namespace veldrun {

namespace {

class PageKlineTicker : public lumo_kline::KlineTicker {
public:
    explicit PageKlineTicker(std::unique_ptr<toolkit::PageTimer> timer) : timer_(std::move(timer)) { }

private:
    // Held for its lifetime alone: destroying the ticker destroys the page timer with it.
    std::unique_ptr<toolkit::PageTimer> timer_;
};

} // namespace

QDateTime PageKlineClock::now() const
{
    return clock_.now();
}

std::unique_ptr<lumo_kline::KlineTicker> PageKlineClock::startPeriodic(int intervalMs, std::function<void()> tick)
{
    return std::make_unique<PageKlineTicker>(
        clock_.startPeriodic(std::chrono::milliseconds(intervalMs), std::move(tick)));
}

} // namespace veldrun
