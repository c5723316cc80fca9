#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace lumo_kline {

// Milliseconds on a monotonic clock; tests hand the recognisers their own.
using GestureClock = std::function<std::int64_t()>;

inline std::int64_t steadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace lumo_kline
