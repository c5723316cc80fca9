#pragma once

#include <string>

namespace lumo_kline {

// The shortest text that reads back as the same double, in the chart's
// usual number form: fixed notation for 1e-6 <= |x| < 1e21 with ".0" on
// whole values ("2.0", "0.25", "-0.0"), exponent form outside ("1e+21",
// "1.5e-7"), and "NaN", "Infinity", "-Infinity".
std::string shortestDoubleText(double value);

} // namespace lumo_kline
