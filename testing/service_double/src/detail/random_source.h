#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace service_double::detail {

// Deterministic random numbers: the 64-bit Mersenne twister is fixed by the
// standard, and the conversions below are our own, so every build of the
// double produces the same stocks and sessions.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t next() { return engine_(); }
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    int below(int bound) { return bound <= 0 ? 0 : static_cast<int>(engine_() % static_cast<std::uint64_t>(bound)); }
    double normal()
    {
        double u1 = uniform();
        while (u1 <= 1e-300) {
            u1 = uniform();
        }
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937_64 engine_;
};

inline double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

inline double round4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

}  // namespace service_double::detail
